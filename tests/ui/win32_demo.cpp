// A window laid out like the table tool's, to look at and drive by hand:
// OK and Cancel print what they see, "ファイル選択" opens the open dialog,
// "クリップボード取込" fills the grid with 100,000 rows of 12 columns.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "ui/Components.h"

using namespace ui;

namespace {

// Red sits in the low byte, then green, then blue: 192 + 56320 + 12582912 = 12639424, or 0xC0DCC0.
constexpr Integer kMoneyGreen = 192 + 220 * 256 + 192 * 65536;

// Copying char by char widens correctly only because to_string yields nothing but ASCII digits and
// a minus sign.
String Num(int n) {
  std::string s = std::to_string(n);
  return String(s.begin(), s.end());
}

// Units from 128 up are printed as hex, so 表 comes out as <8868> and the output stays plain ASCII
// whatever the console's code page. A surrogate pair gives two such groups.
void Say(const char* what, const String& text) {
  std::printf("%s:", what);
  for (char16_t ch : text) std::printf(ch < 128 ? "%c" : "<%04X>", static_cast<unsigned>(ch));
  std::printf("\n");
  // Output to a pipe or file is block buffered, so without the flush a script driving the window
  // would not see the line until much later.
  std::fflush(stdout);
}

}  // namespace

// Members are built in declaration order and destroyed in reverse, so a parent must stand above
// its children: the panels before their buttons, GroupBox1 before Label2 to Edit3.
struct DemoForm : TForm {
  TPanel Panel2{this}, Panel1{this};
  TButton Button1{&Panel2}, Button2{&Panel2};
  TLabel Label1{&Panel1}, LabelM{&Panel1};
  TButton Button3{&Panel1};
  TEdit Edit1{&Panel1};
  TButton Button4{&Panel1};
  TGroupBox GroupBox1{&Panel1};
  TLabel Label2{&GroupBox1};
  TEdit Edit2{&GroupBox1};
  TLabel Label3{&GroupBox1};
  TEdit Edit3{&GroupBox1};
  TStringGrid StringGrid1{&Panel1};
  TCheckBox CheckBox1{&Panel1};
  TMemo Memo1{&Panel1};
  TOpenDialog OpenDialog1{this};

  DemoForm() {
    SetCaption(u"q362－表作図");
    SetClientSize(478, 348);
    SetColor(kMoneyGreen);
    SetFont(u"Tahoma", 13);
    Panel2.SetBounds(0, 0, 478, 41);
    Panel2.SetAlign(TAlign::alBottom);
    Panel2.SetColor(kMoneyGreen);
    Panel2.SetTabOrder(1);
    Panel1.SetAlign(TAlign::alClient);
    Panel1.SetColor(kMoneyGreen);
    Panel1.SetTabOrder(0);
    Button1.SetBounds(4, 4, 85, 35);
    Button1.SetCaption(u"ＯＫ (&Y)");
    Button1.SetDefault(true);
    Button2.SetBounds(100, 4, 130, 35);
    Button2.SetCaption(u"キャンセル (&N)");
    Button2.SetCancel(true);
    Label1.SetBounds(0, 0, 476, 16);
    Label1.SetAlign(TAlign::alTop);
    Label1.SetCentered(true);
    Label1.SetCaption(u"◆本ソフトは、テキストファイルから表を作図するためのツールです。");
    LabelM.SetBounds(0, 0, 476, 16);
    LabelM.SetAlign(TAlign::alBottom);
    LabelM.SetCentered(true);
    LabelM.SetCaption(u"現在のレイヤグループ／レイヤ／線色／線種／線幅／文字種で作図されます");
    Button3.SetBounds(9, 25, 97, 25);
    Button3.SetCaption(u"ファイル選択");
    Button3.SetTabOrder(0);
    Edit1.SetBounds(112, 24, 361, 25);
    Edit1.SetReadOnly(true);
    Edit1.SetTabStop(false);
    Edit1.SetTabOrder(1);
    Edit1.SetText(u"C:\\data\\表.csv");
    Button4.SetBounds(8, 56, 129, 25);
    Button4.SetCaption(u"クリップボード取込");
    Button4.SetTabOrder(2);
    GroupBox1.SetBounds(143, 55, 330, 50);
    GroupBox1.SetCaption(u"マージン (図寸mm指定)");
    GroupBox1.SetTabOrder(3);
    Label2.SetBounds(16, 27, 15, 16);
    Label2.SetCaption(u"上");
    Edit2.SetBounds(37, 23, 50, 24);
    Edit2.SetMaxLength(6);
    Edit2.SetImeOff(true);
    Edit2.SetText(u"1.5");
    Label3.SetBounds(91, 27, 15, 16);
    Label3.SetCaption(u"下");
    Edit3.SetBounds(112, 23, 50, 24);
    Edit3.SetMaxLength(6);
    Edit3.SetImeOff(true);
    Edit3.SetText(u"0");
    StringGrid1.SetBounds(8, 111, 465, 146);
    StringGrid1.SetTabOrder(4);
    CheckBox1.SetBounds(8, 264, 161, 17);
    CheckBox1.SetCaption(u"数値を右寄せにする");
    CheckBox1.SetTabOrder(5);
    // This rectangle, 373 to 462 by 158 to 247, lies within StringGrid1's, 8 to 473 by 111 to 257,
    // so a visible Memo1 would overlap the grid.
    Memo1.SetBounds(373, 158, 89, 89);
    Memo1.SetVisible(false);
    Memo1.SetTabStop(false);
    OpenDialog1.SetTitle(u"テキストファイルを開く");
    OpenDialog1.SetDefaultExt(u".txt");
    // Descriptions and patterns alternate between the bars, so a new file type needs both parts.
    OpenDialog1.SetFilter(u"テキストファイル(*.txt)|*.txt|CSVファイル(*.csv)|*.csv|データファイル(*.dat)|*.dat|ALL Files (*.*)|*.*");
    OpenDialog1.SetOptions({true, true, true});

    OnShow = [this](TObject*) {
      SetPosition(50, 50);
      LabelM.SetCaption(u"");
      FillGrid(3, 4);
    };
    // The action argument is left as it came. The position is read after the wait, so both lines
    // appear about two seconds after closing starts.
    OnClose = [this](TObject*, TCloseAction&) {
      LabelM.SetCaption(u"ファイル生成中です");
      LabelM.Repaint();
      // Long work without the message loop: the label must show all the same.
      std::this_thread::sleep_for(std::chrono::seconds(2));
      Say("close left", Num(Left()));
      Say("close top", Num(Top()));
    };
    // The values are printed before Close, so these lines come ahead of the ones OnClose prints.
    Button1.OnClick = [this](TObject*) {
      Say("OK edit2", Edit2.Text());
      Say("OK edit3", Edit3.Text());
      Say("OK checked", CheckBox1.Checked() ? u"1" : u"0");
      Say("OK rows", Num(StringGrid1.RowCount()));
      Close();
    };
    Button2.OnClick = [this](TObject*) {
      Say("Cancel", u"");
      Close();
    };
    Button3.OnClick = [this](TObject*) {
      OpenDialog1.SetInitialDir(u"C:\\");
      // Edit1 changes only when Execute returns true, while the line below prints FileName in both
      // cases.
      if (OpenDialog1.Execute()) Edit1.SetText(OpenDialog1.FileName());
      Say("dialog", OpenDialog1.FileName());
    };
    Button4.OnClick = [this](TObject*) {
      FillGrid(12, 100000);
      Say("filled", Num(StringGrid1.RowCount()));
    };
  }

  // Column 0 numbers the rows from 1, the others show r * 10 + c: row 3 gives 行4, 31 and 長いセルの文字列
  // 32. Past ten columns numbers repeat, as row 0 column 11 and row 1 column 1 both hold 11.
  static String Cell(int r, int c) {
    String s = c == 0 ? u"行" : c == 2 ? u"長いセルの文字列 " : u"";
    s += Num(c == 0 ? r + 1 : r * 10 + c);
    return s;
  }

  // Cells go in row by row, so cell (r, c) is at index r * cols + c, the order SetTable is given
  // them in.
  void FillGrid(int cols, int rows) {
    std::vector<String> cells;
    cells.reserve(static_cast<size_t>(cols) * rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        cells.push_back(Cell(r, c));
    // The clock starts once the texts exist, so the printed time covers SetTable alone and not the
    // building of 1,200,000 strings for Button4.
    auto start = std::chrono::steady_clock::now();
    StringGrid1.SetTable(cols, rows, std::move(cells));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    Say("table ms", Num(static_cast<int>(ms.count())));
  }
};

// The form is declared after the application and so destroyed before it. "ended" appears only if
// Run returns, which tells a normal end from a crash or a hang.
int main() {
  TApplication app;
  app.Initialize();
  app.SetMainFormOnTaskBar(true);
  app.SetTitle(u"q362－表作図");
  DemoForm form;
  app.Run(form);
  std::printf("ended\n");
  return 0;
}
