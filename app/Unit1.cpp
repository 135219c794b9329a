#include "app/Unit1.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "app/DatFile.h"
#include "table/ClipboardImport.h"
#include "table/TableLayout.h"
#include "table/TableReplace.h"
#include "table/TableSplit.h"
#include "table/WorkbookImport.h"
#include "platform/Platform.h"
#include "util/Messages.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"
#include "util/TypedNumber.h"

TForm1* Form1 = nullptr;
String ExeDir;

namespace {

constexpr Integer kMoneyGreen = 192 + 220 * 256 + 192 * 65536;  // RGB (192, 220, 192)

bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }

// Folder part of a path, trailing separator included; empty without a folder.
String ExtractFilePath(const String& path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return path.substr(0, i);
  }
  return String();
}

String ExtractFileName(const String& path) {
  return path.substr(ExtractFilePath(path).size());
}

// The path with its extension (if any, in the file-name part) replaced.
String ChangeFileExt(const String& path, const String& ext) {
  const size_t nameStart = ExtractFilePath(path).size();
  const size_t dot = path.rfind(u'.');
  if (dot != String::npos && dot >= nameStart) return path.substr(0, dot) + ext;
  return path + ext;
}

}  // namespace

TForm1::TForm1(const String& exePath)
    : Panel2(this),
      Button1(&Panel2),
      Button2(&Panel2),
      Panel1(this),
      Label1(&Panel1),
      LabelM(&Panel1),
      Button3(&Panel1),
      Edit1(&Panel1),
      Button4(&Panel1),
      GroupBox1(&Panel1),
      Label2(&GroupBox1),
      Edit2(&GroupBox1),
      Label3(&GroupBox1),
      Edit3(&GroupBox1),
      Label4(&GroupBox1),
      Edit4(&GroupBox1),
      Label5(&GroupBox1),
      Edit5(&GroupBox1),
      StringGrid1(&Panel1),
      CheckBox1(&Panel1),
      Memo1(&Panel1),
      OpenDialog1(this),
      CheckBox2(&Panel1),
      CheckBox3(&Panel1),
      GroupBox2(&Panel2),
      Label6(&GroupBox2),
      Edit6(&GroupBox2),
      Label7(&GroupBox2),
      Edit7(&GroupBox2),
      Label8(&GroupBox2),
      Edit8(&GroupBox2),
      Label9(&GroupBox2),
      Edit9(&GroupBox2),
      exePath_(exePath) {
  SetCaption(u"q362－表作図");
  SetClientSize(478, 348);
  SetColor(kMoneyGreen);
  SetFont(u"Tahoma", 13);
  OnShow = [this](ui::TObject* s) { FormShow(s); };
  OnClose = [this](ui::TObject* s, ui::TCloseAction& a) { FormClose(s, a); };

  Panel2.SetBounds(0, 307, 478, 41);
  Panel2.SetAlign(ui::TAlign::alBottom);
  Panel2.SetColor(kMoneyGreen);
  Panel2.SetTabOrder(1);

  Button1.SetBounds(4, 4, 85, 35);
  Button1.SetCaption(u"ＯＫ (&Y)");
  Button1.SetDefault(true);
  Button1.SetTabOrder(1);
  Button1.OnClick = [this](ui::TObject* s) { Button1Click(s); };

  Button2.SetBounds(100, 4, 130, 35);
  Button2.SetCaption(u"キャンセル (&N)");
  Button2.SetCancel(true);
  Button2.SetTabOrder(2);
  Button2.OnClick = [this](ui::TObject* s) { Button2Click(s); };

  Panel1.SetBounds(0, 0, 478, 307);
  Panel1.SetAlign(ui::TAlign::alClient);
  Panel1.SetColor(kMoneyGreen);
  Panel1.SetTabOrder(0);

  Label1.SetBounds(1, 1, 476, 16);
  Label1.SetAlign(ui::TAlign::alTop);
  Label1.SetCentered(true);
  Label1.SetCaption(u"◆本ソフトは、テキストファイルから表を作図するためのツールです。");

  LabelM.SetBounds(1, 290, 476, 16);
  LabelM.SetAlign(ui::TAlign::alBottom);
  LabelM.SetCentered(true);
  LabelM.SetCaption(u"現在のレイヤグループ／レイヤ／線色／線種／線幅／文字種で作図されます");

  Button3.SetBounds(9, 25, 97, 25);
  Button3.SetCaption(u"ファイル選択");
  Button3.SetTabOrder(0);
  Button3.OnClick = [this](ui::TObject* s) { Button3Click(s); };

  Edit1.SetBounds(112, 24, 361, 25);
  Edit1.SetReadOnly(true);
  Edit1.SetTabStop(false);
  Edit1.SetText(u"Edit1");
  Edit1.SetTabOrder(1);

  Button4.SetBounds(8, 56, 129, 25);
  Button4.SetCaption(u"クリップボード取込");
  Button4.SetTabOrder(2);
  Button4.OnClick = [this](ui::TObject* s) { Button4Click(s); };

  GroupBox1.SetBounds(143, 55, 330, 50);
  GroupBox1.SetCaption(u"マージン (図寸mm指定)");
  GroupBox1.SetTabOrder(3);

  struct MarginRow { ui::TLabel& label; const char16_t* caption; Integer labelLeft;
                     ui::TEdit& edit; Integer editLeft; };
  const MarginRow rows[] = {{Label2, u"上", 16, Edit2, 37},
                            {Label3, u"下", 91, Edit3, 112},
                            {Label4, u"左", 171, Edit4, 192},
                            {Label5, u"右", 248, Edit5, 269}};
  Integer tab = 0;
  for (const MarginRow& row : rows) {
    row.label.SetBounds(row.labelLeft, 27, 15, 16);
    row.label.SetCaption(row.caption);
    row.edit.SetBounds(row.editLeft, 23, 50, 24);
    row.edit.SetMaxLength(6);
    row.edit.SetImeOff(true);
    row.edit.SetTabOrder(tab++);
  }

  StringGrid1.SetBounds(8, 111, 465, 146);
  StringGrid1.SetTabOrder(4);

  CheckBox1.SetBounds(8, 264, 161, 17);
  CheckBox1.SetCaption(u"数値を右寄せにする");
  CheckBox1.SetTabOrder(5);

  Memo1.SetBounds(373, 158, 89, 89);
  Memo1.SetVisible(false);
  Memo1.SetTabStop(false);
  Memo1.SetTabOrder(6);
  Memo1.Lines() = {u"Memo1"};

  OpenDialog1.SetTitle(u"テキストファイルを開く");
  OpenDialog1.SetDefaultExt(u".txt");
  OpenDialog1.SetFilter(
      u"テキストファイル(*.txt)|*.txt|CSVファイル(*.csv)|*.csv|"
      u"データファイル(*.dat)|*.dat|ALL Files (*.*)|*.*|"
      u"Excel ブック (*.xlsx;*.xlsm)|*.xlsx;*.xlsm|"
      u"OpenDocument スプレッドシート (*.ods)|*.ods");
  OpenDialog1.SetFilterIndex(1);
  ui::TOpenOptions options;
  options.hideReadOnly = true;
  options.fileMustExist = true;
  options.enableSizing = true;
  OpenDialog1.SetOptions(options);

  // In the free room beside CheckBox1 and beside the buttons; after every
  // designed control in the tab order.
  CheckBox2.SetBounds(176, 264, 168, 17);
  CheckBox2.SetCaption(u"選択した表を置き換える");
  CheckBox2.SetTabOrder(7);
  CheckBox3.SetBounds(350, 264, 120, 17);
  CheckBox3.SetCaption(u"列幅を保つ");
  CheckBox3.SetTabOrder(8);

  // Right of Cancel in the bottom panel, whose lowest few pixels the frame
  // covers: boxes just tall enough for a number, labels wide enough for
  // their captions, and the last box inside the group's right edge.
  GroupBox2.SetBounds(234, 0, 242, 40);
  GroupBox2.SetCaption(u"分割 (0 は分割しない)");
  // Before OK, so that OK and Cancel stay the last two tab stops and
  // Shift+Tab from the first control still lands on Cancel.
  GroupBox2.SetTabOrder(0);
  struct SplitRow { ui::TLabel& label; const char16_t* caption; Integer labelLeft, labelWidth;
                    ui::TEdit& edit; Integer editLeft, editWidth; };
  const SplitRow splitRows[] = {{Label6, u"行数", 4, 26, Edit6, 31, 28},
                                {Label7, u"高さ", 62, 26, Edit7, 89, 32},
                                {Label8, u"見出し", 124, 40, Edit8, 165, 18},
                                {Label9, u"間隔", 186, 26, Edit9, 213, 24}};
  tab = 0;
  for (const SplitRow& row : splitRows) {
    row.label.SetBounds(row.labelLeft, 17, row.labelWidth, 16);
    row.label.SetCaption(row.caption);
    row.edit.SetBounds(row.editLeft, 14, row.editWidth, 19);
    row.edit.SetMaxLength(6);
    row.edit.SetImeOff(true);
    row.edit.SetTabOrder(tab++);
  }
}

TForm1::~TForm1() = default;

void TForm1::FormShow(ui::TObject*) {
  const String exe = exePath_.empty() ? platform::ExecutablePath() : exePath_;
  ExeDir = ExtractFilePath(exe);
  DatFile = ChangeFileExt(exe, u".dat");
  OpenDatFile();
  LabelM.SetCaption(String());
  OKflag = false;
  ReadExchangeFile();
  Edit1.SetText(TeFile);
  Edit2.SetText(FloatToText(mg1));
  Edit3.SetText(FloatToText(mg2));
  Edit4.SetText(FloatToText(mg3));
  Edit5.SetText(FloatToText(mg4));
  CheckBox1.SetChecked(false);
  if (numr != 0) CheckBox1.SetChecked(true);
  Memo1.Clear();
  // Replacing is a deliberate act: never ticked at the start.
  CheckBox2.SetChecked(false);
  CheckBox3.SetChecked(false);
  Edit6.SetText(IntToText(splitRows));
  Edit7.SetText(FloatToText(splitHeight));
  Edit8.SetText(IntToText(headerRows));
  Edit9.SetText(FloatToText(splitGap));
  place_.reset();
  notesShown_.clear();
}

void TForm1::FormClose(ui::TObject*, ui::TCloseAction&) {
  if (OKflag && JG) {
    // Nothing is painted while the table is laid out: show each step at once.
    auto status = [this](const String& text) {
      LabelM.SetCaption(text);
      LabelM.Repaint();
    };
    try {
      // Margins too large for the host's text size would give infinite
      // coordinates, which the host cannot read: its file stays as it was.
      const TableMargins margins{mg1, mg2, mg3, mg4};
      const bool drawn = place_ ? DrawTable(*JG, Grid, margins, numr, *place_, status)
                                : DrawTable(*JG, Grid, margins, numr, status);
      if (drawn) {
        status(u"ファイル生成中です");
        JG->SaveTempFile(ExeDir + u"JWC_TEMP.TXT");
      } else {
        status(msg::Text("window.margins_too_large"));
      }
    } catch (const std::bad_alloc&) {
      // The file is written in one step at the very end: it is as it was.
      status(msg::Text("window.out_of_memory_drawing"));
    }
  }
  JG.reset();
  SaveDatFile();
}

bool TForm1::ReadExchangeFile() {
  JG = std::make_unique<TJGdata>();
  platform::FileError error;
  const bool read = JG->OpenTempFile(ExeDir + u"JWC_TEMP.TXT", &error);
  exchangeReadError_.clear();
  if (!read && error.kind != platform::FileError::Kind::NotFound) {
    // Drawing over a file we could not read would lose every entity the host
    // passed: remember why, and keep the file out of reach of OK.
    exchangeReadError_ = Utf8ToUtf16(error.Text());
    if (exchangeReadError_.empty()) exchangeReadError_ = u"?";
  }
  JG->S_Init();
  return exchangeReadError_.empty();
}

void TForm1::Button1Click(ui::TObject*) {
  if (StringGrid1.RowCount() == 1 && StringGrid1.ColCount() == 1) return;
  // The host's file could not be read at show; another program may have let
  // go of it since. If it still cannot be read, OK draws nothing and says so.
  if (!exchangeReadError_.empty() && !ReadExchangeFile()) {
    LabelM.SetCaption(msg::Text("window.exchange_unreadable", {exchangeReadError_}));
    LabelM.Repaint();
    return;
  }
  TeFile = Edit1.Text();
  // An input method gives full-width digits, point and minus as readily as
  // ASCII ones; anything else that is not a number still gives 0.
  mg1 = StrToFloatSafe(HalfWidthNumberChars(Edit2.Text()));
  mg2 = StrToFloatSafe(HalfWidthNumberChars(Edit3.Text()));
  mg3 = StrToFloatSafe(HalfWidthNumberChars(Edit4.Text()));
  mg4 = StrToFloatSafe(HalfWidthNumberChars(Edit5.Text()));
  numr = CheckBox1.Checked() ? 1 : 0;
  // Negative counts and lengths mean no split, as 0 does.
  splitRows = std::max<Integer>(0, StrToIntSafe(Edit6.Text()));
  splitHeight = std::max<Double>(0.0, StrToFloatSafe(Edit7.Text()));
  headerRows = std::max<Integer>(0, StrToIntSafe(Edit8.Text()));
  splitGap = std::max<Double>(0.0, StrToFloatSafe(Edit9.Text()));
  if (!PlaceTable()) return;
  OKflag = true;
  Close();
}

bool TForm1::PlaceTable() {
  place_.reset();
  TableSplitLimits limits;
  limits.MaxRows = splitRows;
  limits.MaxHeight = std::isfinite(splitHeight) ? splitHeight : 0.0;
  limits.HeaderRows = headerRows;
  limits.Gap = std::isfinite(splitGap) ? splitGap : 0.0;
  if (!CheckBox2.Checked() && !limits.Splits()) {
    notesShown_.clear();
    return true;
  }
  const TableMargins margins{mg1, mg2, mg3, mg4};
  const TablePlan plan =
      PlanTable(*JG, Grid, margins, CheckBox2.Checked(), CheckBox3.Checked(), limits);
  String refusal;
  if (plan.NoTable) refusal = msg::Text("replace.window_no_table");
  else if (!plan.Problem.Key.empty()) refusal = plan.Problem.Message();
  if (!refusal.empty()) {
    notesShown_.clear();
    LabelM.SetCaption(refusal);
    LabelM.Repaint();
    return false;
  }
  // What the user should know before the drawing changes (another table
  // than they may think is replaced, a part over the limit): said once in
  // the status label with the window kept open; OK again goes ahead.
  String notes;
  for (const String& note : plan.Notes) notes += (notes.empty() ? u"" : u" / ") + note;
  if (!notes.empty() && notes != notesShown_) {
    notesShown_ = notes;
    LabelM.SetCaption(msg::Text("replace.window_ok_again", {notes}));
    LabelM.Repaint();
    return false;
  }
  notesShown_.clear();
  ApplyTablePlan(*JG, plan);
  place_ = plan.Place;
  return true;
}

void TForm1::Button2Click(ui::TObject*) {
  OKflag = false;
  Close();
}

void TForm1::Button3Click(ui::TObject*) {
  const String current = Edit1.Text();
  OpenDialog1.SetInitialDir(current.empty() ? ExeDir : ExtractFilePath(current));
  OpenDialog1.SetFileName(ExtractFileName(current));
  if (!OpenDialog1.Execute()) return;
  Edit1.SetText(OpenDialog1.FileName());
  try {
    // A workbook, known by its content: its first visible sheet. One that
    // cannot be read says why and leaves the table as it was.
    if (IsWorkbookFile(OpenDialog1.FileName())) {
      const WorkbookLoad load = LoadWorkbookFile(OpenDialog1.FileName(), u"", Grid);
      if (!load.Ok) {
        LabelM.SetCaption(load.Error);
        return;
      }
      Memo1.Clear();
      ShowGrid();
      String warnings;
      for (const String& w : load.Warnings) warnings += (warnings.empty() ? u"" : u" / ") + w;
      LabelM.SetCaption(warnings);
      return;
    }
    Memo1.Clear();
    // A file that cannot be read leaves Memo1 empty: the grid becomes one empty cell.
    TableImportNotes notes;
    Memo1.Lines() = ReadTableFileLines(OpenDialog1.FileName(), nullptr, &notes);
    MemoToGrid(&notes);
    ShowImportNotes(notes);
  } catch (const std::bad_alloc&) {
    TableTooBig();
  }
}

void TForm1::TableTooBig() {
  Memo1.Clear();
  Grid.Clear();
  ShowGrid();
  LabelM.SetCaption(msg::Text("window.table_too_big"));
}

void TForm1::Button4Click(ui::TObject*) {
  try {
    // A spreadsheet's own format keeps merged cells, line breaks and the
    // numbers as shown; the plain text is the last resort.
    ClipboardTable clip = ReadClipboardTable();
    if (clip.kind == ClipboardTable::Kind::None && !clip.note.empty()) {
      ShowNoteLines({clip.note});  // nothing usable: the table stays
      return;
    }
    Memo1.Clear();
    std::vector<String> lines;
    if (!clip.note.empty()) lines.push_back(std::move(clip.note));
    if (clip.kind == ClipboardTable::Kind::Sheet) {
      SheetToGrid(clip.sheet, Grid, lines);
      lines.insert(lines.end(), clip.sheet.Warnings.begin(), clip.sheet.Warnings.end());
      ShowGrid();
      ShowNoteLines(lines);
      return;
    }
    TableImportNotes notes;
    Memo1.Lines() = SplitClipboardText(clip.text, &notes);
    MemoToGrid(&notes);
    if (lines.empty()) {
      ShowImportNotes(notes);
    } else {
      for (String& line : DescribeImportNotes(notes)) lines.push_back(std::move(line));
      ShowNoteLines(lines);
    }
  } catch (const std::bad_alloc&) {
    TableTooBig();
  }
}

void TForm1::ShowNoteLines(const std::vector<String>& lines) {
  if (lines.empty()) {
    if (showingNotes_) LabelM.SetCaption(captionBeforeNotes_);
    showingNotes_ = false;
    return;
  }
  if (!showingNotes_) captionBeforeNotes_ = LabelM.Caption();
  showingNotes_ = true;
  String caption;
  for (const String& line : lines) caption += (caption.empty() ? u"" : u" / ") + line;
  LabelM.SetCaption(caption);
}

void TForm1::ShowImportNotes(const TableImportNotes& notes) {
  if (notes.Empty()) {
    ShowNoteLines({});
    return;
  }
  // One line of the label: the first note, and how many more there are.
  const std::vector<String> lines = DescribeImportNotes(notes);
  Integer total = 0;
  for (Integer n : notes.counts) total += n;
  ShowNoteLines({total > 1 ? msg::Text("import.status.more", {lines.front(), IntToText(total - 1)})
                           : lines.front()});
}

void TForm1::MemoToGrid(TableImportNotes* notes) {
  MemoToGridLines(Memo1.Lines(), Grid, notes);
  ShowGrid();
}

void TForm1::ShowGrid() {
  // The grid control reads the cells where the table keeps them.
  StringGrid1.SetCells(Grid.ColCount, Grid.RowCount,
                       [this](Integer c, Integer r) { return Grid.Cell(c, r); });
  if (!Grid.Spans.empty()) {
    std::vector<ui::TStringGrid::Merged> merged;
    merged.reserve(Grid.Spans.size());
    for (const CellSpan& s : Grid.Spans) merged.push_back({s.Col, s.Row, s.Cols, s.Rows});
    StringGrid1.SetMerged(std::move(merged));
  }
}

void TForm1::OpenDatFile() {
  const TDatSettings s = ReadDatFile(DatFile);
  SetPosition(s.left, s.top);
  TeFile = s.teFile;
  mg1 = s.mg1;
  mg2 = s.mg2;
  mg3 = s.mg3;
  mg4 = s.mg4;
  numr = s.numr;
  splitRows = s.splitRows;
  splitHeight = s.splitHeight;
  headerRows = s.headerRows;
  splitGap = s.splitGap;
}

void TForm1::SaveDatFile() {
  TDatSettings s;
  s.left = Left();
  s.top = Top();
  s.teFile = TeFile;
  s.mg1 = mg1;
  s.mg2 = mg2;
  s.mg3 = mg3;
  s.mg4 = mg4;
  s.numr = numr;
  s.splitRows = splitRows;
  s.splitHeight = splitHeight;
  s.headerRows = headerRows;
  s.splitGap = splitGap;
  WriteDatFile(DatFile, s);
}
