// Table layout: column widths, row pitch, rules, cell texts and anchors, the
// attributes they are drawn in, and the command lines that come out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "table/TableImport.h"
#include "table/TableLayout.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

struct Style {
  Double W = 3, H = 3, D = 0;
};

// An exchange object as the host leaves it: text style 1 sized by `s`, the
// first picked point at (x0, y0).
void SetHost(TJGdata& jg, Style s, Double x0 = 0, Double y0 = 0, bool picked = true) {
  jg.S_Init();
  jg.CurMjs = 1;
  jg.Mojisyu[1] = {s.W, s.H, s.D, 2};
  if (picked) {
    jg.IPoints[1].flg = true;
    jg.IPoints[1].x = x0;
    jg.IPoints[1].y = y0;
  }
}

TableGrid Grid(const std::vector<String>& lines) {
  TableGrid g;
  MemoToGridLines(lines, g);
  return g;
}

std::vector<TJwwEntLine> Lines(const TJGdata& jg) {
  return {jg.EntLine.begin(), jg.EntLine.begin() + jg.EntLineN};
}
std::vector<TJwwEntText> Texts(const TJGdata& jg) {
  return {jg.EntText.begin(), jg.EntText.begin() + jg.EntTextN};
}

struct WidthCase {
  const char* name;
  Style style;
  TableMargins m;
  std::vector<String> lines;
  std::vector<Double> colWidths;  // w[c] + L + R, the distance between rules
  Double pitch;
};

TEST(TableLayout, ColumnWidthsAndPitch) {
  const WidthCase cases[] = {
      {"half-width and full-width cells", {3, 3, 0}, {1, 1, 1, 1},
       {u"ab,あい", u"a,"}, {5, 8}, 5},
      {"spacing after the last character counts", {3, 3, 1}, {0, 0, 0, 0},
       {u"abc,x"}, {6, 2}, 3},
      {"widest cell of the column wins", {2, 4, 0}, {0, 0, 0, 0},
       {u"a,b", u"abcd,b", u"ab,b"}, {4, 1}, 4},
      {"empty column is L + R wide", {3, 3, 0}, {0.5, 0.5, 1, 2},
       {u"a,,b"}, {4.5, 3, 4.5}, 4},
      {"empty column without margins has zero width", {3, 3, 0}, {0, 0, 0, 0},
       {u"a,,b"}, {1.5, 0, 1.5}, 3},
      {"negative margins are taken as typed", {3, 3, 0}, {-1, -1, -2, -1},
       {u"a,ab"}, {-1.5, 0}, 1},
      {"surrogate pair is one full-width character", {2, 2, 0}, {0, 0, 0, 0},
       {u"\U00020BB7,ｱｲ"}, {2, 2}, 2},
      {"half-width katakana", {4, 4, 0}, {0, 0, 0, 0}, {u"ｱ,ア"}, {2, 4}, 4},
  };
  for (const WidthCase& c : cases) {
    TJGdata jg;
    SetHost(jg, c.style, 10, 20);
    const TableGrid grid = Grid(c.lines);
    AddTableEntities(jg, grid, c.m, 0);
    const auto lines = Lines(jg);
    const size_t rows = static_cast<size_t>(grid.RowCount);
    const size_t cols = static_cast<size_t>(grid.ColCount);
    ASSERT_EQ(lines.size(), rows + 1 + cols + 1) << c.name;
    // Vertical rules follow the horizontal ones, left to right.
    Double x = 10;
    for (size_t k = 0; k <= cols; ++k) {
      const TJwwEntLine& v = lines[rows + 1 + k];
      EXPECT_DOUBLE_EQ(v.x1, x) << c.name << " rule " << k;
      EXPECT_DOUBLE_EQ(v.x2, x) << c.name << " rule " << k;
      if (k < cols) x += c.colWidths[k];
    }
    EXPECT_DOUBLE_EQ(lines[0].x2 - lines[0].x1, x - 10) << c.name << " total width";
    EXPECT_DOUBLE_EQ(lines[0].y1 - lines[1].y1, c.pitch) << c.name;
  }
}

TEST(TableLayout, PitchIsSummedInOrder) {
  TJGdata jg;
  SetHost(jg, {1, 0.1, 0});
  const TableMargins m{0.2, 0.3, 0, 0};
  const TableMetrics t = MeasureTable(jg, Grid({u"a", u"b"}), m);
  const volatile Double h = 0.1;  // (H + T) + B differs from H + (T + B) here
  EXPECT_EQ(t.h, (h + 0.2) + 0.3);
  EXPECT_NE(t.h, 0.1 + (0.2 + 0.3));
}

struct RuleCase {
  std::vector<String> lines;
  int horizontal, vertical;
};

TEST(TableLayout, RuleCounts) {
  const RuleCase cases[] = {
      {{u"a,b,c"}, 2, 4},
      {{u"a", u"b"}, 3, 2},
      {{u"a,b", u"", u"c"}, 4, 3},  // a blank row still gets its rules
      {{u"a,,b"}, 2, 4},            // coinciding rules of an empty column are both added
  };
  for (const RuleCase& c : cases) {
    TJGdata jg;
    SetHost(jg, {3, 3, 0});
    AddTableEntities(jg, Grid(c.lines), {}, 0);
    int h = 0, v = 0;
    for (const auto& l : Lines(jg)) (l.y1 == l.y2 ? h : v)++;
    EXPECT_EQ(h, c.horizontal) << Utf16ToUtf8(c.lines[0]);
    EXPECT_EQ(v, c.vertical) << Utf16ToUtf8(c.lines[0]);
  }
}

TEST(TableLayout, ZeroWidthTableDropsHorizontalRules) {
  // Only empty cells and no margins: every horizontal rule has zero length.
  TJGdata jg;
  SetHost(jg, {3, 3, 0});
  TableGrid grid = Grid({u"\"\",\"\""});
  AddTableEntities(jg, grid, {}, 0);
  EXPECT_EQ(jg.EntLineN, 3);  // the three vertical rules
  EXPECT_EQ(jg.EntTextN, 0);
}

struct AlignCase {
  const char* cell;
  Integer numr;
  Integer anchor;
};

TEST(TableLayout, NumbersRightAligned) {
  const AlignCase cases[] = {
      {"123", 1, 2},  {"-4.5", 1, 2}, {"1,000", 1, 2}, {"１２３", 1, 2},
      {"+5", 1, 0},   {"12円", 1, 0}, {"1e3", 1, 0},   {"abc", 1, 0},
      {"123", 0, 0},  {"123", 2, 0},  // only 1 switches the option on
  };
  for (const AlignCase& c : cases) {
    TJGdata jg;
    SetHost(jg, {2, 3, 0}, 100, 50);
    // Column 0 is six half-width cells wide; the case sits in row 1.
    const String quoted = u"\"" + Utf8ToUtf16(c.cell) + u"\"";  // keeps «1,000» one cell
    AddTableEntities(jg, Grid({u"abcdef", quoted}), {1, 0.5, 2, 3}, c.numr);
    const auto texts = Texts(jg);
    ASSERT_EQ(texts.size(), 2u) << c.cell;
    const TJwwEntText& t = texts[1];
    EXPECT_EQ(t.st, Utf8ToUtf16(c.cell));
    EXPECT_EQ(t.cc, c.anchor) << c.cell << " numr " << c.numr;
    // w = 6; h = 3 + 1 + 0.5 = 4.5; the text stands on the bottom margin.
    EXPECT_DOUBLE_EQ(t.x1, c.anchor == 2 ? 100 + 2 + 6 : 100 + 2) << c.cell;
    EXPECT_DOUBLE_EQ(t.y1, 50 - 2 * 4.5 + 0.5) << c.cell;
    EXPECT_EQ(t.no, 0);
    EXPECT_DOUBLE_EQ(t.x2, 10);
    EXPECT_DOUBLE_EQ(t.y2, 0);
    EXPECT_EQ(texts[0].cc, 0);
  }
}

TEST(TableLayout, EmptyCellsAndBlankRowsAddNoText) {
  TJGdata jg;
  SetHost(jg, {3, 3, 0});
  AddTableEntities(jg, Grid({u"1,,3", u"", u" , x"}), {}, 1);
  std::vector<String> st;
  for (const auto& t : Texts(jg)) st.emplace_back(t.st);
  EXPECT_EQ(st, (std::vector<String>{u"1", u"3", u"x"}));
}

TEST(TableLayout, TextPositionsRowByRow) {
  TJGdata jg;
  SetHost(jg, {3, 3, 0}, 5, 7);
  AddTableEntities(jg, Grid({u"ab,あい", u"c,d"}), {1, 1, 1, 1}, 0);
  const auto texts = Texts(jg);
  ASSERT_EQ(texts.size(), 4u);
  const Double expect[4][2] = {{6, 3}, {11, 3}, {6, -2}, {11, -2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(texts[i].x1, expect[i][0]) << i;
    EXPECT_DOUBLE_EQ(texts[i].y1, expect[i][1]) << i;
  }
}

struct StyleCase {
  const char* name;
  Integer curMjs;
  Double expectW, expectH, expectD;
  Integer expectCol;
};

TEST(TableLayout, TextStyleFromHost) {
  const StyleCase cases[] = {
      {"numbered style", 4, 3.5, 3.6, 0.5, 3},
      {"free size", 0, 2.5, 2.7, 0.25, 6},
      {"style outside 1..10 uses the free size", 11, 2.5, 2.7, 0.25, 6},
  };
  for (const StyleCase& c : cases) {
    TJGdata jg;
    jg.S_Init();
    jg.Mojisyu[4] = {3.5, 3.6, 0.5, 3};
    jg.CurMjs = c.curMjs;
    jg.CurMjsW = 2.5;
    jg.CurMjsH = 2.7;
    jg.CurMjsD = 0.25;
    jg.CurMjsC = 6;
    AddTableEntities(jg, Grid({u"ab", u"c"}), {}, 0);
    const auto texts = Texts(jg);
    ASSERT_EQ(texts.size(), 2u) << c.name;
    EXPECT_DOUBLE_EQ(texts[0].mw, c.expectW) << c.name;
    EXPECT_DOUBLE_EQ(texts[0].mh, c.expectH) << c.name;
    EXPECT_DOUBLE_EQ(texts[0].md, c.expectD) << c.name;
    EXPECT_EQ(jg.Att(texts[0].att).Col, c.expectCol) << c.name;
    // The layout measures with the same sizes: w = 2 × (W/2 + D/2), h = H.
    EXPECT_DOUBLE_EQ(jg.EntLine[0].x2 - jg.EntLine[0].x1, c.expectW + c.expectD) << c.name;
    EXPECT_DOUBLE_EQ(jg.EntLine[0].y1 - jg.EntLine[1].y1, c.expectH) << c.name;
  }
}

TEST(TableLayout, DrawnInHostCurrentAttributes) {
  TJGdata jg;
  SetHost(jg, {3, 3, 0});
  jg.CurLGrp = 3;
  jg.CurLay = 5;
  jg.CurCol = 4;
  jg.CurLtp = 2;
  jg.CurWid = 1;
  jg.CurFont = u"<ＭＳ 明朝>";
  AddTableEntities(jg, Grid({u"a,b"}), {}, 0);
  for (const auto& l : Lines(jg)) {
    EXPECT_EQ(jg.Att(l.att).LGrp, 3);
    EXPECT_EQ(jg.Att(l.att).Lay, 5);
    EXPECT_EQ(jg.Att(l.att).Col, 4);
    EXPECT_EQ(jg.Att(l.att).Ltp, 2);
    EXPECT_EQ(jg.Att(l.att).Wid, 1);
    EXPECT_EQ(jg.Att(l.att).Attr, 0);
    EXPECT_EQ(l.CrvNo, 0);
  }
  for (const auto& t : Texts(jg)) {
    EXPECT_EQ(jg.Att(t.att).LGrp, 3);
    EXPECT_EQ(jg.Att(t.att).Lay, 5);
    EXPECT_EQ(jg.Att(t.att).Col, 2);  // the text style's colour
    EXPECT_EQ(t.cn, 1);
    EXPECT_EQ(t.fo, u"<ＭＳ 明朝>");
  }
}

TEST(TableLayout, NoPickedPointStartsAtOrigin) {
  TJGdata jg;
  SetHost(jg, {3, 3, 0}, 0, 0, /*picked=*/false);
  AddTableEntities(jg, Grid({u"a,b"}), {}, 0);
  EXPECT_DOUBLE_EQ(jg.EntLine[0].x1, 0);
  EXPECT_DOUBLE_EQ(jg.EntLine[0].y1, 0);
}

TEST(TableLayout, DrawTableWritesCommandLines) {
  // Worked by hand: style 1 is 3 × 3 with no spacing, margins 1, corner
  // (0, 0); columns "a"/"1" (1.5 + 2 = 3.5 wide) and "bb"/"22" (3 + 2 = 5);
  // rows 5 high; numbers right-aligned.
  TJGdata jg;
  SetHost(jg, {3, 3, 0});
  String status;
  DrawTable(jg, Grid({u"a,bb", u"1,22"}), {1, 1, 1, 1}, 1,
            [&](const String& s) { status = s; });
  EXPECT_EQ(status, u"処理中です");
  const std::vector<String> expected = {
      u"lg0", u"ly0", u"lc1", u"lt1",
      u"0 0 8.5 0", u"0 -5 8.5 -5", u"0 -10 8.5 -10",
      u"0 0 0 -10", u"3.5 0 3.5 -10", u"8.5 0 8.5 -10",
      u"cn1", u"cc0", u"cn\"$", u"ch 1 -4 10 0 \"a", u"ch 4.5 -4 10 0 \"bb",
      u"cc2", u"ch 2.5 -9 10 0 \"1", u"ch 7.5 -9 10 0 \"22",
  };
  std::vector<String> got;
  for (Integer k = 0; k < jg.t_MemN; ++k) got.push_back(jg.t_Mem[static_cast<size_t>(k)]);
  EXPECT_EQ(got, expected);
}

TEST(TableLayout, LargeTableMeasuresPerColumn) {
  std::vector<String> lines;
  for (int r = 0; r < 2000; ++r) lines.push_back(u"1,22,333,あ");
  lines.push_back(u"long");
  TJGdata jg;
  SetHost(jg, {2, 2, 0});
  const TableMetrics t = MeasureTable(jg, Grid(lines), {});
  EXPECT_EQ(t.n, (std::vector<Integer>{4, 2, 3, 2}));
  EXPECT_DOUBLE_EQ(t.TH, 2.0 * 2001);
}

// ---------------------------------------------------------------------------
// The streamed draw against adding the whole table and then writing it.

struct EscOff {
  ~EscOff() { platform::testing::SetEscState({}); }
};

// The host's realistic drawing: entities of many kinds and attributes before
// the table, so the attribute set written carries into the table's lines.
void OpenHost(TJGdata& jg, bool zusun) {
  ASSERT_TRUE(jg.OpenTempFile(Utf8ToUtf16(Q362_FIXTURES "exchange/host_realistic.txt")));
  jg.S_Init();
  jg.Zusun = zusun;
}

std::vector<std::string> OutputBytes(const TJGdata& jg) {
  std::vector<std::string> out;
  for (Integer k = 0; k < jg.t_MemN; ++k)
    out.emplace_back(jg.t_Mem[static_cast<size_t>(k)].bytes());
  return out;
}

// Numbers, words, empty cells, a blank row now and then: rows x cols cells.
std::vector<String> MixedLines(int rows, int cols) {
  std::vector<String> lines;
  for (int r = 0; r < rows; ++r) {
    String line;
    for (int c = 0; c < cols && r % 13 != 5; ++c) {
      if (c) line += u',';
      switch ((r * 7 + c) % 5) {
        case 0: line += IntToText(r * 31 + c); break;
        case 1: line += u"部材" + IntToText(r); break;
        case 2: break;
        case 3: line += u"-12.5"; break;
        default: line += u"x"; break;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

struct StreamCase {
  const char* name;
  int rows, cols;
  TableMargins m;
  Integer numr;
  bool zusun;
  int escAtPoll;  // the Esc key is down from this poll on (1 = the first); 0 never
  // No host file, but a line written before the table: the anchor pending
  // when the writing starts then decides whether the first text needs "cc".
  bool lineBefore = false;
};

// The parts are about a thousand entities: 400 rows of 7 columns cross the
// text parts, 2,500 rows of one column the parts of horizontal rules too.
TEST(TableLayout, StreamedDrawWritesTheSameLines) {
  const StreamCase cases[] = {
      {"wide, right-aligned", 400, 7, {1, 0.5, 1.5, 1.5}, 1, false, 0},
      {"wide, left-aligned, bz", 400, 7, {0.1, 0.2, 0.3, 0.4}, 0, true, 0},
      {"tall", 2500, 1, {1, 1, 1, 1}, 1, false, 0},
      {"Esc down at the start", 400, 7, {1, 1, 1, 1}, 1, true, 1},
      {"Esc down among the texts", 400, 7, {1, 1, 1, 1}, 1, false, 20},
      {"Esc down among the rules", 2500, 1, {1, 1, 1, 1}, 1, false, 12},
      {"a line written before, last cell a number", 402, 7, {1, 1, 1, 1}, 1, false, 0, true},
  };
  EscOff escOff;
  for (const StreamCase& c : cases) {
    const TableGrid grid = Grid(MixedLines(c.rows, c.cols));
    // t_MemN at every poll of the key, and whether the key was down.
    auto open = [&](TJGdata& jg) {
      if (!c.lineBefore) return OpenHost(jg, c.zusun);
      SetHost(jg, {3, 3, 0});
      jg.S_Mbs(0);
    };
    auto run = [&](TJGdata& jg, std::vector<Integer>& polls, auto&& draw) {
      open(jg);
      platform::testing::SetEscState([&] {
        polls.push_back(jg.t_MemN);
        return c.escAtPoll > 0 && static_cast<int>(polls.size()) >= c.escAtPoll;
      });
      draw();
      platform::testing::SetEscState({});
    };
    TJGdata whole, streamed;
    std::vector<Integer> wholePolls, streamedPolls;
    run(whole, wholePolls, [&] {
      AddTableEntities(whole, grid, c.m, c.numr);
      WriteTableOutput(whole);
    });
    TJGdata host;
    open(host);
    bool drawn = false;
    run(streamed, streamedPolls, [&] { drawn = DrawTable(streamed, grid, c.m, c.numr); });
    EXPECT_TRUE(drawn) << c.name;
    EXPECT_EQ(OutputBytes(streamed), OutputBytes(whole)) << c.name;
    EXPECT_EQ(streamedPolls, wholePolls) << c.name;
    // Giving the grid's rows back as they are drawn changes nothing written.
    TJGdata consumed;
    std::vector<Integer> consumedPolls;
    TableGrid given = Grid(MixedLines(c.rows, c.cols));
    run(consumed, consumedPolls, [&] { DrawTable(consumed, std::move(given), c.m, c.numr); });
    EXPECT_EQ(OutputBytes(consumed), OutputBytes(whole)) << c.name;
    EXPECT_EQ(consumedPolls, wholePolls) << c.name;
    EXPECT_TRUE(given.IsSingleCell()) << c.name;
    if (c.escAtPoll == 0) {
      EXPECT_GT(whole.t_MemN, c.rows) << c.name;
    }
    // The table's records are gone from the lists again.
    EXPECT_EQ(streamed.EntN, host.EntN) << c.name;
    EXPECT_EQ(streamed.EntLineN, host.EntLineN) << c.name;
    EXPECT_EQ(streamed.EntTextN, host.EntTextN) << c.name;
  }
}

// A coordinate that would not be finite refuses the table even when it comes
// in a late part, after earlier parts were written, and with the Esc key down.
TEST(TableLayout, StreamedDrawRefusesAnInfiniteCoordinateInALatePart) {
  // Rules at x = 3e307; the texts stand a left margin of 1.5e308 further
  // right, beyond the largest finite number. Only the last row has texts.
  std::vector<String> lines(1500, u"");
  lines.push_back(u"a,b");
  const TableGrid grid = Grid(lines);
  const TableMargins m{0, 0, 1.5e308, -1.5e308};
  EscOff escOff;
  for (const bool esc : {false, true}) {
    TJGdata jg;
    SetHost(jg, {3, 3, 0}, 3e307, 0);
    jg.A_Line(0, 0, 1, 1);  // a host entity written before the table
    const Integer entities = jg.EntN;
    platform::testing::SetEscState([esc] { return esc; });
    EXPECT_FALSE(DrawTable(jg, grid, m, 0)) << esc;
    EXPECT_EQ(jg.t_MemN, 0) << esc;
    EXPECT_EQ(jg.EntN, entities) << esc;

    TJGdata whole;
    SetHost(whole, {3, 3, 0}, 3e307, 0);
    AddTableEntities(whole, grid, m, 0);
    ASSERT_EQ(whole.EntTextN, 2);
    EXPECT_TRUE(std::isfinite(whole.EntLine[0].x1));
    EXPECT_FALSE(std::isfinite(whole.EntText[0].x1));
  }
}

}  // namespace
