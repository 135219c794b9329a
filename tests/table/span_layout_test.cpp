// Layout of tables with merged ranges, line breaks and alignment: rules that
// stop at merged ranges, stacked lines, row heights, text positions, widened
// columns, the streamed draw, and a part of a table drawn at its own corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "table/SpanLayout.h"
#include "table/TableImport.h"
#include "table/TableLayout.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

// Text style 1 of width W, height H and spacing D at the picked point (x0, y0).
void SetHost(TJGdata& jg, Double W, Double H, Double D, Double x0 = 0, Double y0 = 0) {
  jg.S_Init();
  jg.CurMjs = 1;
  jg.Mojisyu[1] = {W, H, D, 2};
  jg.IPoints[1].flg = true;
  jg.IPoints[1].x = x0;
  jg.IPoints[1].y = y0;
}

// A grid from rows of cells, with merged ranges.
TableGrid GridOf(const std::vector<std::vector<String>>& rows, std::vector<CellSpan> spans = {}) {
  TableGrid g;
  for (size_t r = 0; r < rows.size(); ++r)
    g.SetRow(static_cast<Integer>(r), rows[r].data(), static_cast<Integer>(rows[r].size()));
  g.Spans = std::move(spans);
  return g;
}

std::vector<TJwwEntLine> Lines(const TJGdata& jg) {
  return {jg.EntLine.begin(), jg.EntLine.begin() + jg.EntLineN};
}
std::vector<TJwwEntText> Texts(const TJGdata& jg) {
  return {jg.EntText.begin(), jg.EntText.begin() + jg.EntTextN};
}
std::vector<std::string> OutputBytes(const TJGdata& jg) {
  std::vector<std::string> out;
  for (Integer k = 0; k < jg.t_MemN; ++k) out.emplace_back(jg.t_Mem[static_cast<size_t>(k)].bytes());
  return out;
}

// ---------------------------------------------------------------------------
// Rules: every side between two cells of different ranges, and the outline,
// is drawn exactly once; no side inside a merged range is drawn; segments on
// one rule neither overlap nor touch (each runs as far as it can).

struct RuleCase {
  const char* name;
  Integer cols, rows;
  std::vector<CellSpan> spans;
  size_t segments;  // horizontal and vertical pieces together
};

TEST(SpanLayout, RulesStopAtMergedRanges) {
  const RuleCase cases[] = {
      {"header over all columns", 3, 3, {{0, 0, 3, 1}}, 4 + 4},
      {"two rows in the first column", 3, 3, {{0, 0, 1, 2}}, 4 + 4},
      {"block in the middle", 4, 4, {{1, 1, 2, 2}}, 6 + 6},
      {"ranges side by side", 4, 2, {{0, 0, 2, 1}, {2, 0, 2, 1}}, 3 + 5},
      {"range touching the corner", 3, 3, {{1, 1, 2, 2}}, 4 + 4},
      {"whole table one range", 2, 2, {{0, 0, 2, 2}}, 2 + 2},
      {"ranges stacked in one column", 2, 4, {{0, 0, 1, 2}, {0, 2, 1, 2}}, 5 + 3},
      {"staircase", 3, 3, {{0, 0, 2, 1}, {1, 1, 2, 1}, {0, 1, 1, 2}}, 4 + 5},
  };
  for (const RuleCase& c : cases) {
    std::vector<std::vector<String>> rows(static_cast<size_t>(c.rows),
                                          std::vector<String>(static_cast<size_t>(c.cols), u"x"));
    const TableGrid grid = GridOf(rows, c.spans);
    TJGdata jg;
    SetHost(jg, 2, 1, 0);
    const TableMargins m{0.5, 0.5, 0.5, 0.5};
    AddTableEntities(jg, grid, m, 0);
    // Where the rules between columns and rows stand.
    const SpanMetrics t = MeasureSpanTable(jg, grid, m);
    std::vector<Double> xs{0}, ys{0};
    for (Double w : t.w) xs.push_back(xs.back() + w + 1);
    for (Double h : t.rowH) ys.push_back(ys.back() - h);
    auto at = [&](const std::vector<Double>& edges, Double v) {
      const auto it = std::find_if(edges.begin(), edges.end(),
                                   [v](Double e) { return std::abs(e - v) < 1e-9; });
      EXPECT_NE(it, edges.end()) << c.name << " a rule ends between cells at " << v;
      return static_cast<Integer>(it - edges.begin());
    };
    // Which range holds each cell (its index, or a number of its own).
    auto owner = [&](Integer col, Integer row) {
      for (size_t i = 0; i < c.spans.size(); ++i) {
        const CellSpan& s = c.spans[i];
        if (s.Col <= col && col < s.Col + s.Cols && s.Row <= row && row < s.Row + s.Rows)
          return static_cast<Integer>(i);
      }
      return 1000 + row * c.cols + col;
    };
    // Unit sides: horizontal (boundary row, column), vertical (boundary column, row).
    std::map<std::tuple<char, Integer, Integer>, int> drawn;
    std::map<std::tuple<char, Integer, Integer>, std::vector<std::pair<Integer, Integer>>> pieces;
    for (const TJwwEntLine& l : Lines(jg)) {
      if (l.y1 == l.y2) {
        const Integer k = at(ys, l.y1);
        const Integer a = at(xs, std::min(l.x1, l.x2)), b = at(xs, std::max(l.x1, l.x2));
        for (Integer i = a; i < b; ++i) ++drawn[{'h', k, i}];
        pieces[{'h', k, 0}].push_back({a, b});
      } else {
        ASSERT_EQ(l.x1, l.x2) << c.name;
        const Integer k = at(xs, l.x1);
        const Integer a = at(ys, std::max(l.y1, l.y2)), b = at(ys, std::min(l.y1, l.y2));
        for (Integer i = a; i < b; ++i) ++drawn[{'v', k, i}];
        pieces[{'v', k, 0}].push_back({a, b});
      }
    }
    for (Integer k = 0; k <= c.rows; ++k) {
      for (Integer col = 0; col < c.cols; ++col) {
        const bool side = k == 0 || k == c.rows || owner(col, k - 1) != owner(col, k);
        EXPECT_EQ((drawn[{'h', k, col}]), side ? 1 : 0) << c.name << " row rule " << k << " col " << col;
      }
    }
    for (Integer k = 0; k <= c.cols; ++k) {
      for (Integer row = 0; row < c.rows; ++row) {
        const bool side = k == 0 || k == c.cols || owner(k - 1, row) != owner(k, row);
        EXPECT_EQ((drawn[{'v', k, row}]), side ? 1 : 0) << c.name << " column rule " << k << " row " << row;
      }
    }
    for (auto& [key, list] : pieces) {
      std::sort(list.begin(), list.end());
      for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1].second, list[i].first) << c.name << " pieces that touch";
    }
    EXPECT_EQ(Lines(jg).size(), c.segments) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Lines in a cell, row heights and text positions.

struct PlaceCase {
  const char* name;
  String text;
  HAlign h;
  VAlign v;
  Integer numr;
  // Expected texts of cell (1, 0), the cell right of a one-line "abcd".
  std::vector<std::tuple<std::u16string, Double, Double, Integer>> texts;  // text, x, y, anchor
};

// W = 2, H = 2, D = 0; margins T 1, B 0.5, L 1, R 1. Column 0 holds "abcd"
// (4 wide, 6 with margins); column 1 is as wide as its widest line. The line
// pitch is 3: a cell of k lines is 3.5 + 3 (k - 1) tall.
TEST(SpanLayout, LinesAndAlignment) {
  const PlaceCase cases[] = {
      {"one line, no alignment", u"ab", HAlign::None, VAlign::None, 0, {{u"ab", 7, -3, 0}}},
      {"number right-aligned when asked", u"12", HAlign::None, VAlign::None, 1,
       {{u"12", 9, -3, 2}}},
      {"two lines stacked on the bottom margin", u"ab\ncdef", HAlign::None, VAlign::None, 0,
       {{u"ab", 7, -3, 0}, {u"cdef", 7, -6, 0}}},
      {"CR LF is one break", u"ab\r\ncd", HAlign::None, VAlign::None, 0,
       {{u"ab", 7, -3, 0}, {u"cd", 7, -6, 0}}},
      {"an empty line keeps its place", u"ab\n\ncd", HAlign::None, VAlign::None, 0,
       {{u"ab", 7, -3, 0}, {u"cd", 7, -9, 0}}},
      {"right", u"ab\ncdef", HAlign::Right, VAlign::Bottom, 1,
       {{u"ab", 11, -3, 2}, {u"cdef", 11, -6, 2}}},
      {"centre", u"ab\ncdef", HAlign::Center, VAlign::Top, 0,
       {{u"ab", 9, -3, 1}, {u"cdef", 9, -6, 1}}},
      {"left beats the number rule", u"12", HAlign::Left, VAlign::None, 1, {{u"12", 7, -3, 0}}},
  };
  for (const PlaceCase& c : cases) {
    TableGrid grid = GridOf({{u"abcd", c.text}, {u"x", u"y"}});
    if (c.h != HAlign::None || c.v != VAlign::None) grid.SetAlign(1, 0, c.h, c.v);
    TJGdata jg;
    SetHost(jg, 2, 2, 0);
    const TableMargins m{1, 0.5, 1, 1};
    AddTableEntities(jg, grid, m, c.numr);
    std::vector<TJwwEntText> texts = Texts(jg);
    ASSERT_EQ(texts.size(), c.texts.size() + 3) << c.name;
    const Integer k = static_cast<Integer>(c.texts.size());
    const Double rowH = 3.5 + 3 * (k - 1) + (c.text == u"ab\n\ncd" ? 3 : 0);
    for (size_t i = 0; i < c.texts.size(); ++i) {
      const auto& [text, x, y, anchor] = c.texts[i];
      const TJwwEntText& t = texts[1 + i];
      EXPECT_EQ(t.st.view(), text) << c.name;
      EXPECT_DOUBLE_EQ(t.x1, x) << c.name << " " << i;
      EXPECT_DOUBLE_EQ(t.y1, y) << c.name << " " << i;
      EXPECT_EQ(t.cc, anchor) << c.name << " " << i;
    }
    // The first cell stands on the bottom margin of the taller row; the next
    // row starts below it.
    EXPECT_DOUBLE_EQ(texts[0].y1, -rowH + 0.5) << c.name;
    EXPECT_DOUBLE_EQ(texts[c.texts.size() + 1].y1, -rowH - 3.5 + 0.5) << c.name;
  }
}

// Vertical alignment in a row made tall by a three-line neighbour (9.5).
TEST(SpanLayout, VerticalAlignmentInATallRow) {
  const std::tuple<VAlign, Double> cases[] = {
      {VAlign::None, -9.5 + 0.5},
      {VAlign::Bottom, -9.5 + 0.5},
      {VAlign::Top, -1 - 2},
      // text area from -9 to -1, the line (2 high) centred in it
      {VAlign::Center, -5 - 1},
  };
  for (const auto& [v, y] : cases) {
    TableGrid grid = GridOf({{u"a\nb\nc", u"x"}, {u"p", u"q"}});
    grid.SetAlign(1, 0, HAlign::None, v);
    TJGdata jg;
    SetHost(jg, 2, 2, 0);
    AddTableEntities(jg, grid, {1, 0.5, 1, 1}, 0);
    const std::vector<TJwwEntText> texts = Texts(jg);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[3].st.view(), u"x");
    EXPECT_DOUBLE_EQ(texts[3].y1, y) << static_cast<int>(v);
  }
}

// ---------------------------------------------------------------------------
// Merged ranges wider or taller than their cells.

TEST(SpanLayout, WideRangeWidensItsLastColumn) {
  // W = 2, D = 0, no margins: a half-width character is 1 wide.
  struct Case {
    const char* name;
    std::vector<std::vector<String>> rows;
    std::vector<CellSpan> spans;
    std::vector<Double> w;
  };
  const Case cases[] = {
      {"text fits: widths as the columns have them", {{u"abc", u"", u""}, {u"ab", u"c", u"de"}},
       {{0, 0, 3, 1}}, {2, 1, 2}},
      {"too wide: the last column grows", {{u"abcdefgh", u"", u""}, {u"ab", u"c", u"de"}},
       {{0, 0, 3, 1}}, {2, 1, 5}},
      {"widest line of a two-line range", {{u"ab\nabcdefg", u""}, {u"a", u"b"}},
       {{0, 0, 2, 1}}, {1, 6}},
      {"narrow range first, then the wide one over it",
       {{u"abcdefghij", u"", u""}, {u"a", u"bcdef", u""}},
       {{0, 0, 3, 1}, {1, 1, 2, 1}}, {1, 0, 9}},
      {"one column over two rows counts for its column", {{u"abcdef", u"x"}, {u"", u"y"}},
       {{0, 0, 1, 2}}, {6, 1}},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    SetHost(jg, 2, 2, 0);
    const SpanMetrics t = MeasureSpanTable(jg, GridOf(c.rows, c.spans), {0, 0, 0, 0});
    EXPECT_EQ(t.w, c.w) << c.name;
  }
}

TEST(SpanLayout, TallRangeGrowsItsLastRow) {
  // H = 2, T = B = 0.5: one line is 3 tall, the pitch 3.
  struct Case {
    const char* name;
    std::vector<std::vector<String>> rows;
    std::vector<CellSpan> spans;
    std::vector<Double> h;
  };
  const Case cases[] = {
      {"two lines fit two rows", {{u"a\nb", u"x"}, {u"", u"y"}}, {{0, 0, 1, 2}}, {3, 3}},
      {"four lines: the last row grows", {{u"a\nb\nc\nd", u"x"}, {u"", u"y"}, {u"p", u"q"}},
       {{0, 0, 1, 2}}, {3, 9, 3}},
      {"a tall neighbour row is counted first", {{u"a\nb\nc", u"x\ny"}, {u"", u"z"}},
       {{0, 0, 1, 2}}, {6, 3}},
      {"a wide range of one row is as tall as its lines", {{u"a\nb", u""}, {u"c", u"d"}},
       {{0, 0, 2, 1}}, {6, 3}},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    SetHost(jg, 2, 2, 0);
    const SpanMetrics t = MeasureSpanTable(jg, GridOf(c.rows, c.spans), {0.5, 0.5, 0, 0});
    EXPECT_EQ(t.rowH, c.h) << c.name;
  }
}

// The text of a merged range is placed in the whole range; covered cells
// show nothing even when they hold text.
TEST(SpanLayout, RangeTextPlacedInTheWholeRange) {
  TableGrid grid = GridOf({{u"head", u"hidden", u"z"}, {u"", u"", u"w"}, {u"a", u"bb", u"c"}},
                          {{0, 0, 2, 2}});
  grid.SetAlign(0, 0, HAlign::Center, VAlign::Center);
  TJGdata jg;
  SetHost(jg, 2, 2, 0, 100, 50);
  AddTableEntities(jg, grid, {0.5, 0.5, 1, 1}, 0);
  const std::vector<TJwwEntText> texts = Texts(jg);
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0].st.view(), u"head");
  // Columns 1 + 2 + 2 wide plus margins: 3 and 4 between rules; the range's
  // text area is 7 - 2 = 5 wide, its centre at 100 + 1 + 2.5.
  EXPECT_DOUBLE_EQ(texts[0].x1, 103.5);
  EXPECT_EQ(texts[0].cc, 1);
  // Rows 3 tall; the area runs from 50 - 6 + 0.5 to 50 - 0.5; the line sits
  // in its middle.
  EXPECT_DOUBLE_EQ(texts[0].y1, 50 - 3 - 1);
  EXPECT_EQ(texts[1].st.view(), u"z");
  EXPECT_EQ(texts[2].st.view(), u"w");
}

// ---------------------------------------------------------------------------
// A table without extras comes out of the span layout exactly as from the
// plain one: same rules, texts, coordinates and command lines.

TEST(SpanLayout, PlainTableSameAsPlainLayout) {
  std::mt19937 rng(7);
  const String words[] = {u"", u"a", u"123", u"-4.5", u"部材", u"ｱｲｳ", u"1,000", u"abc def"};
  for (int round = 0; round < 40; ++round) {
    const int cols = 1 + static_cast<int>(rng() % 6), rows = 1 + static_cast<int>(rng() % 9);
    std::vector<std::vector<String>> cells(static_cast<size_t>(rows));
    for (auto& row : cells) {
      const int n = static_cast<int>(rng() % (cols + 1));
      for (int c = 0; c < n; ++c) row.push_back(words[rng() % 8]);
    }
    const TableGrid grid = GridOf(cells);
    ASSERT_FALSE(grid.HasLayoutExtras());
    const TableMargins m{0.1 * (rng() % 20), 0.3, 0.7 * (rng() % 3), 0.25};
    const Integer numr = static_cast<Integer>(rng() % 2);
    TJGdata plain, spans;
    SetHost(plain, 2.5, 3.1, 0.3, 12.34, -56.7);
    SetHost(spans, 2.5, 3.1, 0.3, 12.34, -56.7);
    AddTableEntities(plain, grid, m, numr);
    WriteTableOutput(plain);
    AddSpanTableEntities(spans, grid, m, numr);
    WriteTableOutput(spans);
    ASSERT_EQ(OutputBytes(spans), OutputBytes(plain)) << round;
  }
}

// ---------------------------------------------------------------------------
// The streamed draw writes what adding the whole table and writing it does,
// over many parts, also when the grid's rows are given back as drawn.

TEST(SpanLayout, StreamedDrawWritesTheSameLines) {
  auto make = [] {
    std::vector<std::vector<String>> rows;
    rows.push_back({u"見出し", u"", u"", u"", u""});
    rows.push_back({u"", u"", u"", u"", u""});
    for (int r = 0; r < 900; ++r)
      rows.push_back({IntToText(r), u"部材\n" + IntToText(r * 3), u"x", r % 7 ? u"" : u"12.5", u"y"});
    std::vector<CellSpan> spans{{0, 0, 5, 2}};
    for (int r = 10; r < 900; r += 50) spans.push_back({2, r, 2, 3});
    TableGrid g = GridOf(rows, spans);
    g.SetAlign(0, 0, HAlign::Center, VAlign::Center);
    g.SetAlign(3, 30, HAlign::Right, VAlign::Top);
    return g;
  };
  const TableGrid grid = make();
  const TableMargins m{1, 0.5, 1, 1.5};
  TJGdata whole, streamed, consumed;
  for (TJGdata* jg : {&whole, &streamed, &consumed}) {
    SetHost(*jg, 3, 3, 0.5, 10, 20);
    jg->A_Line(0, 0, 5, 5);  // a host entity before the table
  }
  AddTableEntities(whole, grid, m, 1);
  WriteTableOutput(whole);
  EXPECT_TRUE(DrawTable(streamed, grid, m, 1));
  TableGrid given = make();
  EXPECT_TRUE(DrawTable(consumed, std::move(given), m, 1));
  EXPECT_GT(whole.t_MemN, 3000);
  EXPECT_EQ(OutputBytes(streamed), OutputBytes(whole));
  EXPECT_EQ(OutputBytes(consumed), OutputBytes(whole));
  EXPECT_EQ(streamed.EntN, 1);
  EXPECT_TRUE(given.IsSingleCell());
}

TEST(SpanLayout, StreamedDrawRefusesAnInfiniteCoordinate) {
  std::vector<std::vector<String>> rows(1500, std::vector<String>{u"", u""});
  rows.push_back({u"a\nb", u"c"});
  const TableGrid grid = GridOf(rows);
  TJGdata jg;
  SetHost(jg, 3, 3, 0, 3e307, 0);
  EXPECT_FALSE(DrawTable(jg, grid, {0, 0, 1.5e308, -1.5e308}, 0));
  EXPECT_EQ(jg.t_MemN, 0);
}

// ---------------------------------------------------------------------------
// A row range at a corner of its own: what a table split into parts draws.

TEST(SpanLayout, RowRangeAtItsOwnCorner) {
  const TableGrid grid =
      GridOf({{u"h", u"", u""}, {u"a", u"b\nb", u"c"}, {u"d", u"e", u""}, {u"f", u"g", u"h"}},
             {{0, 0, 3, 1}, {1, 2, 2, 2}});
  EXPECT_FALSE(SpanCrossesRowBoundary(grid, 1));
  EXPECT_FALSE(SpanCrossesRowBoundary(grid, 2));
  EXPECT_TRUE(SpanCrossesRowBoundary(grid, 3));
  TJGdata jg;
  SetHost(jg, 2, 2, 0);
  const TableMargins m{0.5, 0.5, 0.5, 0.5};
  const SpanMetrics t = MeasureSpanTable(jg, grid, m);
  // The whole table, and rows 1 .. 3 of it drawn 100 further right with the
  // top of row 1 where it stands in the whole table.
  TJGdata whole, part;
  SetHost(whole, 2, 2, 0);
  SetHost(part, 2, 2, 0);
  AddSpanTableEntities(whole, grid, m, 0);
  SpanTableAdder adder(part, grid, t, m, 0, {1, 4, 100, -t.rowH[0]});
  while (adder.AddNext(SIZE_MAX)) {
  }
  std::vector<std::tuple<std::u16string, Double, Double>> want, got;
  for (const TJwwEntText& x : Texts(whole))
    if (x.y1 < -3) want.emplace_back(String(x.st.view()), x.x1 + 100, x.y1);
  for (const TJwwEntText& x : Texts(part)) got.emplace_back(String(x.st.view()), x.x1, x.y1);
  EXPECT_EQ(got, want);
  // 4 horizontal rules (one cut short by the range), 4 vertical ones (one cut).
  EXPECT_EQ(adder.RuleCount(), 4u + 4u);
  EXPECT_EQ(Lines(part).size(), adder.RuleCount());
}

}  // namespace
