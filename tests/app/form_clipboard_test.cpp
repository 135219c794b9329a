// The window's clipboard import: a spreadsheet's own formats before the plain
// text, the richest one that can be read.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/Unit1.h"
#include "base/Utf.h"
#include "platform/Platform.h"
#include "table/ClipboardImport.h"
#include "tests/support/ScratchDir.h"
#include "util/Messages.h"

namespace {

// The table as the window holds it: cells split by '|', rows by a line end,
// a line break in a cell as '~', then the merged ranges.
std::string Cells(const TableGrid& g) {
  // A span is appended as its column, row, then columns x rows: " +0,0 2x1" is the first two cells
  // of the top row merged. Cells a range covers still appear, as empty text between the bars.
  std::string out;
  for (Integer r = 0; r < g.RowCount; ++r) {
    if (r > 0) out += '\n';
    for (Integer c = 0; c < g.ColCount; ++c) {
      if (c > 0) out += '|';
      // Going byte by byte is enough, since in UTF-8 a line feed byte is never part of a longer
      // character.
      for (char ch : Utf16ToUtf8(String(g.Cell(c, r)))) out += ch == '\n' ? '~' : ch;
    }
  }
  for (const CellSpan& s : g.Spans)
    out += " +" + std::to_string(s.Col) + "," + std::to_string(s.Row) + " " +
           std::to_string(s.Cols) + "x" + std::to_string(s.Rows);
  return out;
}

// MergeAcross counts the extra columns, so 1 makes a range two wide. The escaped &#10; has to
// arrive as a line break in the cell, and the number format has to turn 1250000 into 1,250,000.
const std::string kXml =
    "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
    "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Styles><Style ss:ID=\"s1\">"
    "<NumberFormat ss:Format=\"#,##0\"/></Style></Styles><Worksheet ss:Name=\"S\"><Table>"
    "<Row><Cell ss:MergeAcross=\"1\"><Data ss:Type=\"String\">xml&#10;head</Data></Cell></Row>"
    "<Row><Cell ss:StyleID=\"s1\"><Data ss:Type=\"Number\">1250000</Data></Cell>"
    "<Cell><Data ss:Type=\"String\">PAC 280</Data></Cell></Row></Table></Worksheet></Workbook>";
// The offsets are all -1, so the table has to be found without them. The first cell spans two
// rows, which pushes "c" into the second column: the second row reads "|c".
const std::string kHtml =
    "Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:-1\r\nEndFragment:-1\r\n"
    "<table><tr><td rowspan=2>html</td><td>a<br>b</td></tr><tr><td>c</td></tr></table>";

class ClipboardImport : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // The tests look for English words in the label, such as "damaged".
    msg::SetLanguage(msg::Lang::En);
  }
  void TearDown() override {
    // Without this the made-up clipboard would still be in place for tests that run later.
    platform::testing::UseRealClipboard();
    ScratchDirTest::TearDown();
  }
  // Fills the clipboard as a spreadsheet does: the text, then its own formats.
  static void Fill(std::optional<String> text, std::optional<std::string> xml,
                   std::optional<std::string> html) {
    // All three are set on every call, with nullopt for one that is absent, so that no format of
    // an earlier case stays behind.
    platform::testing::SetClipboard(std::move(text));
    platform::testing::SetClipboardFormat(kClipXmlSpreadsheet, std::move(xml));
    platform::testing::SetClipboardFormat(kClipHtml, std::move(html));
  }
};

TEST_F(ClipboardImport, TheRichestFormatWins) {
  struct Case {
    const char* what;
    std::optional<String> text;
    std::optional<std::string> xml, html;
    const char* cells;
    const char* note;  // part of the status label; "" for an empty one
  };
  // "PAC 280" shows which format was read: from the XML it stays one cell, while plain text is
  // split at the blank as well as at the tab. The damaged XML is cut at 200 characters, before its
  // first row, so nothing of it could be shown and the HTML has to fill in.
  const Case cases[] = {
      {"all three: the cells with their values", u"t1\tt2", kXml, kHtml,
       "xml~head|\n1,250,000|PAC 280 +0,0 2x1", ""},
      {"HTML and text: the shown cells", u"t1\tt2", std::nullopt, kHtml,
       "html|a~b\n|c +0,0 1x2", ""},
      {"text only: today's rules", u"PAC 280\tx", std::nullopt, std::nullopt, "PAC|280|x", ""},
      {"a damaged XML is passed over, and the label says so", u"t", kXml.substr(0, 200), kHtml,
       "html|a~b\n|c +0,0 1x2", "damaged"},
      {"HTML without a table is no table", u"t1,t2", std::nullopt,
       std::string("<p>copied words</p>"), "t1|t2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new form for each case, so that neither a table nor a label from the one before can
    // satisfy the checks.
    TForm1 f((dir_ / "q362.exe").u16string());
    f.Show();
    Fill(c.text, c.xml, c.html);
    f.Button4Click(nullptr);
    EXPECT_EQ(Cells(f.Table()), c.cells);
    // The grid on screen has to take the size of the table behind it, not only the table itself.
    EXPECT_EQ(f.StringGrid1.ColCount(), f.Table().ColCount);
    EXPECT_EQ(f.StringGrid1.RowCount(), f.Table().RowCount);
    const std::string label = Utf16ToUtf8(f.LabelM.Caption());
    // An empty note demands an empty label, so a warning that nobody expected fails the case too.
    if (*c.note) EXPECT_NE(label.find(c.note), std::string::npos) << label;
    else EXPECT_EQ(label, "");
  }
}

TEST_F(ClipboardImport, NothingUsableKeepsTheTable) {
  TForm1 f((dir_ / "q362.exe").u16string());
  f.Show();
  Fill(u"a,b", std::nullopt, std::nullopt);
  f.Button4Click(nullptr);
  // This table is what the second import must leave alone, so the test stops here if it did not
  // arrive.
  ASSERT_EQ(Cells(f.Table()), "a|b");
  // Only a format that breaks a cap, no text beside it.
  Fill(std::nullopt,
       "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet><Table>"
       "<Row><Cell ss:Index=\"20000\" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
       "<Data ss:Type=\"String\">far</Data></Cell></Row></Table></Worksheet></Workbook>",
       std::nullopt);
  // The only cell asks for column 20000, past the 16384 allowed, and there is no HTML or text to
  // fall back on. The table must stay, and the label must name the limit.
  f.Button4Click(nullptr);
  EXPECT_EQ(Cells(f.Table()), "a|b");
  EXPECT_NE(Utf16ToUtf8(f.LabelM.Caption()).find("16384"), std::string::npos)
      << Utf16ToUtf8(f.LabelM.Caption());
}

}  // namespace
