// The main window on the in-memory toolkit: start-up from the settings file,
// OK / Cancel and what each leaves in the exchange file and settings file,
// and the two ways of importing a table.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/DatFile.h"
#include "table/TableFind.h"
#include "table/TableLayout.h"
#include "app/Unit1.h"
#include "platform/Platform.h"
#include "ui/headless/Headless.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Text.h"
#include "util/Messages.h"
#include "util/TextDecode.h"

namespace fs = std::filesystem;

namespace {

// A folder that plays the tool's own folder: q362.exe (not really there),
// the host's exchange file and the settings file q362.dat.
class Window : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    host_ = Get(fs::path(Q362_FIXTURES) / "exchange" / "host_realistic.txt");
    ASSERT_FALSE(host_.empty());
    Put(Exchange(), host_);
    platform::testing::SetClipboard(std::nullopt);
    ui::headless::SetDialogAnswer(nullptr);
  }
  void TearDown() override {
    platform::testing::UseRealClipboard();
    platform::testing::FailReads(0);
    ui::headless::SetDialogAnswer(nullptr);
    ScratchDirTest::TearDown();
  }
  fs::path Exe() const { return dir_ / "q362.exe"; }
  fs::path Exchange() const { return dir_ / "JWC_TEMP.TXT"; }
  fs::path Dat() const { return dir_ / "q362.dat"; }

  // The exchange file that laying out `lines` with these settings must give.
  std::string Expected(const std::vector<String>& lines, TableMargins m, Integer numr) {
    const fs::path ref = dir_ / "reference.txt";
    Put(ref, host_);
    TableGrid grid;
    MemoToGridLines(lines, grid);
    TJGdata jg;
    jg.OpenTempFile(ref.u16string());
    jg.S_Init();
    DrawTable(jg, grid, m, numr);
    jg.SaveTempFile(ref.u16string());
    return Get(ref);
  }
  void Clipboard(const String& text) { platform::testing::SetClipboard(text); }

  std::string host_;
};

TEST_F(Window, DesignedStateBeforeShow) {
  TForm1 f(Exe().u16string());
  EXPECT_EQ(f.Caption(), u"q362－表作図");
  EXPECT_EQ(f.ClientWidth(), 478);
  EXPECT_EQ(f.ClientHeight(), 348);
  EXPECT_EQ(f.Color(), 192 + 220 * 256 + 192 * 65536);
  EXPECT_EQ(f.FontName(), u"Tahoma");
  EXPECT_EQ(f.FontHeight(), 13);
  EXPECT_TRUE(f.Button1.Default());
  EXPECT_TRUE(f.Button2.Cancel());
  EXPECT_EQ(f.Button1.Caption(), u"ＯＫ (&Y)");
  EXPECT_EQ(f.Button2.Caption(), u"キャンセル (&N)");
  EXPECT_TRUE(f.Edit1.ReadOnly());
  EXPECT_FALSE(f.Edit1.TabStop());
  EXPECT_FALSE(f.Memo1.Visible());
  for (ui::TEdit* e : {&f.Edit2, &f.Edit3, &f.Edit4, &f.Edit5}) {
    EXPECT_EQ(e->MaxLength(), 6);
    EXPECT_TRUE(e->ImeOff());
  }
  // Tab order within each parent, as the user moves with Tab.
  auto ordered = [](const ui::TWinControl& parent) {
    std::vector<ui::TControl*> list;
    for (ui::TControl* c : parent.TabOrdered()) {
      if (!dynamic_cast<ui::TLabel*>(c)) list.push_back(c);
    }
    return list;
  };
  EXPECT_EQ(ordered(f), (std::vector<ui::TControl*>{&f.Panel1, &f.Panel2}));
  // The split group comes before OK: OK and Cancel stay the last tab stops.
  EXPECT_EQ(ordered(f.Panel2),
            (std::vector<ui::TControl*>{&f.GroupBox2, &f.Button1, &f.Button2}));
  EXPECT_EQ(ordered(f.Panel1),
            (std::vector<ui::TControl*>{&f.Button3, &f.Edit1, &f.Button4, &f.GroupBox1,
                                        &f.StringGrid1, &f.CheckBox1, &f.Memo1, &f.CheckBox2,
                                        &f.CheckBox3}));
  EXPECT_EQ(ordered(f.GroupBox2),
            (std::vector<ui::TControl*>{&f.Edit6, &f.Edit7, &f.Edit8, &f.Edit9}));
  EXPECT_EQ(ordered(f.GroupBox1),
            (std::vector<ui::TControl*>{&f.Edit2, &f.Edit3, &f.Edit4, &f.Edit5}));
  EXPECT_EQ(f.StringGrid1.ColCount(), 1);
  EXPECT_EQ(f.StringGrid1.RowCount(), 1);
}

TEST_F(Window, ShowWithoutSettingsFile) {
  TForm1 f(Exe().u16string());
  f.Show();
  EXPECT_EQ(ExeDir, dir_.u16string() + String(1, fs::path::preferred_separator));
  EXPECT_EQ(f.Left(), 50);
  EXPECT_EQ(f.Top(), 50);
  EXPECT_EQ(f.Edit1.Text(), u"");
  for (ui::TEdit* e : {&f.Edit2, &f.Edit3, &f.Edit4, &f.Edit5}) EXPECT_EQ(e->Text(), u"0");
  EXPECT_FALSE(f.CheckBox1.Checked());
  EXPECT_EQ(f.LabelM.Caption(), u"");
  EXPECT_TRUE(f.Memo1.Lines().empty());
  ASSERT_NE(f.JG, nullptr);
  EXPECT_EQ(f.JG->IPointN, 2);  // the host's picked points were read
}

TEST_F(Window, ShowWithSettingsFile) {
  Put(Dat(), "\xEF\xBB\xBF" "120\r\n-30\r\nC:\\tables\\部品表.csv\r\n1.5\r\n2\r\n0.25\r\nabc\r\n5\r\n");
  TForm1 f(Exe().u16string());
  f.Show();
  EXPECT_EQ(f.Left(), 120);
  EXPECT_EQ(f.Top(), -30);
  EXPECT_EQ(f.Edit1.Text(), u"C:\\tables\\部品表.csv");
  EXPECT_EQ(f.Edit2.Text(), u"1.5");
  EXPECT_EQ(f.Edit3.Text(), u"2");
  EXPECT_EQ(f.Edit4.Text(), u"0.25");
  EXPECT_EQ(f.Edit5.Text(), u"0");
  EXPECT_TRUE(f.CheckBox1.Checked());  // any non-zero option ticks it
}

TEST_F(Window, OkRefusedForOneCell) {
  for (const char16_t* clip : {u"", u"alone", u"  \r\n\r\n"}) {
    SCOPED_TRACE(Printable(clip));
    TForm1 f(Exe().u16string());
    f.Show();
    Clipboard(clip);
    f.Button4Click(nullptr);
    f.Button1.Click();
    EXPECT_FALSE(f.Closed());
    EXPECT_NE(f.JG, nullptr);
    EXPECT_FALSE(fs::exists(Dat()));
    EXPECT_EQ(Get(Exchange()), host_);
  }
}

// Replacing: a table in the selection is replaced at its corner; without
// one the window says so and stays open. The box is off at every start.
TEST_F(Window, ReplaceTheSelectedTable) {
  const std::string noTable = "hp1 0 0\nch 0 0 10 0 \"note\n";
  const std::string table =
      "hp1 100 100\nlc2\n0 20 40 20\n0 10 40 10\n0 0 40 0\n0 20 0 0\n20 20 20 0\n40 20 40 0\n"
      "ch 1 13 10 0 \"old1\nch 21 3 10 0 \"old2\n";
  Put(Exchange(), noTable);
  {
    TForm1 f(Exe().u16string());
    f.Show();
    EXPECT_FALSE(f.CheckBox2.Checked());
    Clipboard(u"x,y,z\r\n1,2,3");
    f.Button4Click(nullptr);
    f.CheckBox2.SetChecked(true);
    f.Button1.Click();
    EXPECT_FALSE(f.Closed());
    EXPECT_EQ(f.LabelM.Caption(), msg::Text("replace.window_no_table"));
    EXPECT_EQ(Get(Exchange()), noTable);

    // With a table in the file (the host started again with one selected).
    Put(Exchange(), table);
    f.Button2.Click();
  }
  TForm1 f(Exe().u16string());
  f.Show();
  EXPECT_FALSE(f.CheckBox2.Checked());  // not remembered
  Clipboard(u"x,y,z\r\n1,2,3");
  f.Button4Click(nullptr);
  f.CheckBox2.SetChecked(true);
  f.Button1.Click();
  ASSERT_TRUE(f.Closed());
  const std::string written = Get(Exchange());
  EXPECT_EQ(written.find("old1"), std::string::npos);
  TJGdata jg;
  jg.OpenTempFile(Exchange().u16string());
  const TableSearch found = FindTables(jg);
  ASSERT_EQ(found.Tables.size(), 1u);
  EXPECT_EQ(found.Tables[0].ColCount, 3);
  EXPECT_DOUBLE_EQ(found.Tables[0].ColX.front(), 0);
  EXPECT_DOUBLE_EQ(found.Tables[0].RowY.front(), 20);
}

// What the command line says as a note, the window says in its status label
// before it changes anything: the first OK shows it and keeps the window
// open, a second OK goes ahead.
TEST_F(Window, NotesBeforeGoingAhead) {
  // A table of 2 x 2 cells and a smaller one of 1 x 2 above it.
  const std::string drawing =
      "hp1 100 100\nlc2\n0 20 40 20\n0 10 40 10\n0 0 40 0\n0 20 0 0\n20 20 20 0\n40 20 40 0\n"
      "0 60 40 60\n0 50 40 50\n0 60 0 50\n20 60 20 50\n40 60 40 50\n"
      "ch 1 13 10 0 \"old1\nch 1 53 10 0 \"small\n";
  Put(Exchange(), drawing);
  TForm1 f(Exe().u16string());
  f.Show();
  Clipboard(u"x,y,z\r\n1,2,3");
  f.Button4Click(nullptr);
  f.CheckBox2.SetChecked(true);
  f.Button1.Click();
  EXPECT_FALSE(f.Closed());
  const String note = msg::Text("replace.several", {u"2", u"2", u"2"});
  EXPECT_EQ(f.LabelM.Caption(), msg::Text("replace.window_ok_again", {note}));
  EXPECT_EQ(Get(Exchange()), drawing);
  f.Button1.Click();
  ASSERT_TRUE(f.Closed());
  const std::string written = Get(Exchange());
  EXPECT_EQ(written.find("old1"), std::string::npos);
  EXPECT_NE(written.find("small"), std::string::npos);
}

// The split group: parts drawn on OK, the settings kept on lines 9 to 12,
// which a reader of the eight lines alone does not see.
TEST_F(Window, SplitSettings) {
  fs::remove(Dat());
  Put(Exchange(), "hp1 0 0\n");
  {
    TForm1 f(Exe().u16string());
    f.Show();
    EXPECT_EQ(f.Edit6.Text(), u"0");
    Clipboard(u"h1,h2\r\n1,a\r\n2,b\r\n3,c\r\n4,d\r\n5,e");
    f.Button4Click(nullptr);
    f.Edit6.SetText(u"2");
    f.Edit8.SetText(u"1");
    f.Edit9.SetText(u"5");
    f.Button1.Click();
    ASSERT_TRUE(f.Closed());
  }
  TJGdata jg;
  jg.OpenTempFile(Exchange().u16string());
  const TableSearch found = FindTables(jg);
  ASSERT_EQ(found.Tables.size(), 3u);
  for (const FoundTable& t : found.Tables) EXPECT_EQ(t.Cell(0, 0), u"h1");

  const std::string dat = Get(Dat());
  const std::vector<String> lines = SplitTextLines(DecodeByBom(dat));
  ASSERT_EQ(lines.size(), 12u);
  TDatSettings eight, twelve;
  ApplyDatLines(std::vector<String>(lines.begin(), lines.begin() + 8), eight);
  ApplyDatLines(lines, twelve);
  EXPECT_EQ(DatFileBytes(eight), DatFileBytes(twelve));
  TForm1 f(Exe().u16string());
  f.Show();
  EXPECT_EQ(f.Edit6.Text(), u"2");
  EXPECT_EQ(f.Edit7.Text(), u"0");
  EXPECT_EQ(f.Edit8.Text(), u"1");
  EXPECT_EQ(f.Edit9.Text(), u"5");
}

TEST_F(Window, OkDrawsTheTableIntoTheExchangeFile) {
  struct Case {
    const char* what;
    String clip;
    std::vector<String> lines;
  };
  const std::vector<Case> cases = {
      {"one row, two columns", u"品名,数量", {u"品名,数量"}},
      {"two rows, one column", u"見出し\r\n12.5", {u"見出し", u"12.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(Exchange(), host_);
    fs::remove(Dat());
    TForm1 f(Exe().u16string());
    f.Show();
    Clipboard(c.clip);
    f.Button4Click(nullptr);
    f.Edit2.SetText(u"1");
    f.Edit3.SetText(u"0.5");
    f.Edit4.SetText(u"2");
    f.Edit5.SetText(u"1.25");
    f.CheckBox1.SetChecked(true);
    f.Button1.Click();
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(f.JG, nullptr);
    const std::string written = Get(Exchange());
    EXPECT_NE(written, host_);
    EXPECT_EQ(written, Expected(c.lines, {1, 0.5, 2, 1.25}, 1));
    EXPECT_EQ(f.LabelM.Caption(), u"ファイル生成中です");
    const TDatSettings s = ReadDatFile(Dat().u16string());
    EXPECT_EQ(s.teFile, u"");  // a clipboard import names no file
    EXPECT_EQ(s.mg1, 1);
    EXPECT_EQ(s.mg2, 0.5);
    EXPECT_EQ(s.mg3, 2);
    EXPECT_EQ(s.mg4, 1.25);
    EXPECT_EQ(s.numr, 1);
  }
}

TEST_F(Window, MarginTextsOnOk) {
  TForm1 f(Exe().u16string());
  f.Show();
  Clipboard(u"a b");
  f.Button4Click(nullptr);
  f.Edit2.SetText(u"abc");
  f.Edit3.SetText(u"1,5");
  f.Edit4.SetText(u"");
  f.Edit5.SetText(u"-2");
  f.Button1.Click();
  ASSERT_TRUE(f.Closed());
  EXPECT_EQ(Get(Exchange()), Expected({u"a b"}, {0, 0, 0, -2}, 0));
  const TDatSettings s = ReadDatFile(Dat().u16string());
  EXPECT_EQ(s.mg1, 0);
  EXPECT_EQ(s.mg2, 0);
  EXPECT_EQ(s.mg3, 0);
  EXPECT_EQ(s.mg4, -2);
  EXPECT_EQ(s.numr, 0);
}

// The status line after an import says what it dropped or guessed, and
// forgets it on the next clean import; full-width margins are numbers.
TEST_F(Window, ImportNotesAndFullWidthMargins) {
  msg::SetLanguage(msg::Lang::En);
  TForm1 f(Exe().u16string());
  f.Show();
  const String before = f.LabelM.Caption();
  Clipboard(u"a,b\n\"c,d\n\"e,f\n");
  f.Button4Click(nullptr);
  EXPECT_EQ(f.LabelM.Caption(),
            u"line 2: a quote (\") is not closed, so the cell runs to the end of the line "
            u"(and 1 more notes)");
  Clipboard(u"a,b\nc,d");
  f.Button4Click(nullptr);
  EXPECT_EQ(f.LabelM.Caption(), before);
  f.Edit2.SetText(u"１．５");
  f.Edit3.SetText(u"－２");
  f.Button1.Click();
  ASSERT_TRUE(f.Closed());
  const TDatSettings s = ReadDatFile(Dat().u16string());
  EXPECT_EQ(s.mg1, 1.5);
  EXPECT_EQ(s.mg2, -2);
}

// Cancel and every other way of closing: the host's file stays as it was and
// the settings file gets back the values loaded at show.
TEST_F(Window, CancelOrCloseKeepsTheExchangeFile) {
  const std::string loaded =
      "\xEF\xBB\xBF" "10\r\n20\r\nC:\\t\\old.csv\r\n1\r\n2\r\n3\r\n4\r\n7\r\n";
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "Cancel" : "close box");
    Put(Dat(), loaded);
    TForm1 f(Exe().u16string());
    f.Show();
    Clipboard(u"a,b\r\nc,d");
    f.Button4Click(nullptr);
    f.Edit2.SetText(u"9");
    f.CheckBox1.SetChecked(false);
    f.SetPosition(300, 400);  // the user moved the window
    if (way == 0) f.Button2.Click(); else f.Close();
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(f.JG, nullptr);
    EXPECT_EQ(Get(Exchange()), host_);
    EXPECT_EQ(Get(Dat()),
              "\xEF\xBB\xBF" "300\r\n400\r\nC:\\t\\old.csv\r\n1\r\n2\r\n3\r\n4\r\n7\r\n");
  }
}

TEST_F(Window, MissingExchangeFileStillWrittenOnOk) {
  fs::remove(Exchange());
  TForm1 f(Exe().u16string());
  f.Show();
  Clipboard(u"a,b");
  f.Button4Click(nullptr);
  f.Button1.Click();
  ASSERT_TRUE(f.Closed());
  EXPECT_TRUE(fs::exists(Exchange()));
  EXPECT_TRUE(fs::exists(Dat()));
}

// A host file that exists but cannot be read (held by another program) is
// never drawn over: OK says so in the status label and the window stays, until
// a later OK finds the file readable again.
TEST_F(Window, UnreadableExchangeFileIsLeftAlone) {
  constexpr int kEveryAttempt = 1000;
  platform::testing::FailReads(kEveryAttempt);
  TForm1 f(Exe().u16string());
  f.Show();
  Clipboard(u"a,b");
  f.Button4Click(nullptr);
  f.Button1.Click();
  EXPECT_FALSE(f.Closed());
  EXPECT_EQ(Get(Exchange()), host_);
  const String why = f.LabelM.Caption();
  EXPECT_EQ(why.rfind(msg::Text("window.exchange_unreadable", {u""}), 0), 0u) << Utf16ToUtf8(why);
  EXPECT_NE(why.find(u"held open by another program"), String::npos);
  f.Button1.Click();  // still held: still nothing
  EXPECT_FALSE(f.Closed());
  EXPECT_EQ(Get(Exchange()), host_);

  platform::testing::FailReads(0);  // the other program let go
  f.Button1.Click();
  ASSERT_TRUE(f.Closed());
  EXPECT_EQ(Get(Exchange()), Expected({u"a,b"}, {0, 0, 0, 0}, 0));
}

// Margins that would put the table at infinite coordinates: the host's file
// stays as it was rather than receive numbers it cannot read.
TEST_F(Window, MarginsBeyondTheNumbersLeaveTheFile) {
  for (const char16_t* margin : {u"1e308", u"-1e308"}) {
    TForm1 f(Exe().u16string());
    f.Show();
    Clipboard(u"a,b\r\nc,d");
    f.Button4Click(nullptr);
    f.Edit4.SetText(margin);
    f.Edit5.SetText(margin);
    f.Button1.Click();
    ASSERT_TRUE(f.Closed());
    EXPECT_EQ(Get(Exchange()), host_);
  }
}

TEST_F(Window, FailedSettingsWriteLeavesNoFile) {
  Put(Dat(), "\xEF\xBB\xBF" "10\r\n20\r\n");
  TForm1 f(Exe().u16string());
  f.Show();
  platform::testing::FailWritesAfter(5);
  f.Button2.Click();
  EXPECT_FALSE(fs::exists(Dat()));
  EXPECT_EQ(Get(Exchange()), host_);
}

TEST_F(Window, ImportByFile) {
  const fs::path table = dir_ / "sub" / fs::path(u"表.csv");
  fs::create_directories(table.parent_path());
  Put(table, "\xEF\xBB\xBF" "a,b\r\n1,2,3\r\n");
  TForm1 f(Exe().u16string());
  f.Show();
  String initialDir, fileName;
  ui::headless::SetDialogAnswer([&](const ui::TOpenDialog& d) -> std::optional<String> {
    initialDir = d.InitialDir();
    fileName = d.FileName();
    return table.u16string();
  });
  f.Button3.Click();
  EXPECT_EQ(initialDir, ExeDir);  // nothing chosen yet: the tool's folder
  EXPECT_EQ(fileName, u"");
  EXPECT_EQ(f.Edit1.Text(), table.u16string());
  ASSERT_EQ(f.StringGrid1.ColCount(), 3);
  ASSERT_EQ(f.StringGrid1.RowCount(), 2);
  const std::vector<String> cells = {u"a", u"b", u"", u"1", u"2", u"3"};
  for (Integer i = 0; i < 6; ++i) EXPECT_EQ(f.StringGrid1.Cell(i % 3, i / 3), cells[i]) << i;

  // The next dialog starts at the chosen file.
  f.Button3.Click();
  EXPECT_EQ(initialDir + fileName, table.u16string());
  EXPECT_EQ(fileName, u"表.csv");

  f.Button1.Click();
  ASSERT_TRUE(f.Closed());
  EXPECT_EQ(ReadDatFile(Dat().u16string()).teFile, table.u16string());
  EXPECT_EQ(Get(Exchange()), Expected({u"a,b", u"1,2,3"}, {}, 0));
}

TEST_F(Window, CancelledDialogChangesNothing) {
  TForm1 f(Exe().u16string());
  f.Show();
  Clipboard(u"x,y\r\nz");
  f.Button4Click(nullptr);
  f.Edit1.SetText(u"C:\\somewhere\\t.txt");
  bool asked = false;
  ui::headless::SetDialogAnswer([&](const ui::TOpenDialog& d) -> std::optional<String> {
    asked = true;
    EXPECT_EQ(d.InitialDir(), u"C:\\somewhere\\");
    EXPECT_EQ(d.FileName(), u"t.txt");
    return std::nullopt;
  });
  f.Button3.Click();
  EXPECT_TRUE(asked);
  EXPECT_EQ(f.Edit1.Text(), u"C:\\somewhere\\t.txt");
  EXPECT_EQ(f.Memo1.Lines(), (std::vector<String>{u"x,y", u"z"}));
  EXPECT_EQ(f.StringGrid1.ColCount(), 2);
  EXPECT_EQ(f.StringGrid1.RowCount(), 2);
  EXPECT_EQ(f.StringGrid1.Cell(0, 1), u"z");
}

TEST_F(Window, UnreadableFileGivesTheEmptyGrid) {
  TForm1 f(Exe().u16string());
  f.Show();
  Clipboard(u"x,y");
  f.Button4Click(nullptr);
  const String missing = (dir_ / "gone.csv").u16string();
  ui::headless::SetDialogAnswer([&](const ui::TOpenDialog&) { return std::optional(missing); });
  f.Button3.Click();
  EXPECT_EQ(f.Edit1.Text(), missing);  // the choice is kept even so
  EXPECT_EQ(f.StringGrid1.ColCount(), 1);
  EXPECT_EQ(f.StringGrid1.RowCount(), 1);
  EXPECT_EQ(f.StringGrid1.Cell(0, 0), u"");
  f.Button1.Click();
  EXPECT_FALSE(f.Closed());
}

TEST_F(Window, ClipboardImportReplacesTheTable) {
  TForm1 f(Exe().u16string());
  f.Show();
  f.Edit1.SetText(u"C:\\keep.csv");
  Clipboard(u"1,2\r\n3,4\r\n5,6");
  f.Button4Click(nullptr);
  ASSERT_EQ(f.StringGrid1.RowCount(), 3);
  Clipboard(u"p,q\r\n\r\nr,s\r\n");
  f.Button4.Click();
  EXPECT_EQ(f.Edit1.Text(), u"C:\\keep.csv");
  ASSERT_EQ(f.StringGrid1.ColCount(), 2);
  ASSERT_EQ(f.StringGrid1.RowCount(), 3);
  const std::vector<String> cells = {u"p", u"q", u"", u"", u"r", u"s"};
  for (Integer i = 0; i < 6; ++i) EXPECT_EQ(f.StringGrid1.Cell(i % 2, i / 2), cells[i]) << i;
  // Tabs, blanks and lone line breaks split the same way.
  Clipboard(u"a\tb\rc d\ne,\"f g\"");
  f.Button4Click(nullptr);
  ASSERT_EQ(f.StringGrid1.RowCount(), 3);
  EXPECT_EQ(f.StringGrid1.Cell(1, 0), u"b");
  EXPECT_EQ(f.StringGrid1.Cell(1, 1), u"d");
  EXPECT_EQ(f.StringGrid1.Cell(1, 2), u"f g");
  // No text on the clipboard: the single empty cell.
  platform::testing::SetClipboard(std::nullopt);
  f.Button4Click(nullptr);
  EXPECT_EQ(f.StringGrid1.ColCount(), 1);
  EXPECT_EQ(f.StringGrid1.RowCount(), 1);
  EXPECT_EQ(f.StringGrid1.Cell(0, 0), u"");
}

TEST_F(Window, WorkbookByItsContent) {
  // A workbook under a text file's name is still read as a workbook.
  const fs::path book = dir_ / "schedule.txt";
  fs::copy_file(fs::path(Q362_FIXTURES "workbook/libreoffice.ods"), book);
  const fs::path broken = dir_ / "broken.xlsx";
  Put(broken, std::string("PK\x03\x04", 4) + "cut short");
  TForm1 f(Exe().u16string());
  f.Show();
  String filter;
  fs::path answer = book;
  ui::headless::SetDialogAnswer([&](const ui::TOpenDialog& d) -> std::optional<String> {
    filter = d.Filter();
    return answer.u16string();
  });
  f.Button3.Click();
  EXPECT_NE(filter.find(u"|Excel ブック (*.xlsx;*.xlsm)|*.xlsx;*.xlsm|"), String::npos);
  EXPECT_NE(filter.find(u"|OpenDocument スプレッドシート (*.ods)|*.ods"), String::npos);
  ASSERT_EQ(f.StringGrid1.ColCount(), 4);
  ASSERT_EQ(f.StringGrid1.RowCount(), 6);
  EXPECT_EQ(f.StringGrid1.Cell(3, 2), u"鉄筋 D13\n型枠あり");
  EXPECT_EQ(f.Table().Spans.size(), 3u);

  // A damaged one says why in the status line and keeps the table.
  answer = broken;
  f.Button3.Click();
  EXPECT_EQ(f.LabelM.Caption(), msg::Text("workbook.damaged", {u"ZIP"}));
  EXPECT_EQ(f.StringGrid1.ColCount(), 4);
  EXPECT_EQ(f.StringGrid1.Cell(3, 2), u"鉄筋 D13\n型枠あり");
}

}  // namespace
