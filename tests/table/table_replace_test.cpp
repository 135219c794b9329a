// Replacing a drawn table and drawing a long one in parts, through the
// exchange file as the host passes it: a drawing with a table among other
// entities, the table replaced, and what comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "table/FoundGrid.h"
#include "table/SpanLayout.h"
#include "table/TableFind.h"
#include "table/TableImport.h"
#include "table/TableLayout.h"
#include "table/TableParts.h"
#include "table/TableReplace.h"
#include "table/TableSplit.h"
#include "exchange/JwwGaibu.h"
#include "tests/support/ScratchDir.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

TableGrid Grid(const std::vector<String>& lines) {
  TableGrid g;
  MemoToGridLines(lines, g);
  return g;
}

// The lines of a text, each with its line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    out.push_back(text.substr(from, end - from));
    from = end;
  }
  return out;
}

class Replace : public ScratchDirTest {
 protected:
  // The sample drawing: a header with the host's state, a frame, a title
  // block and texts, drawn in other layers and colours than the table.
  static std::string Sample() { return Get(std::string(Q362_FIXTURES) + "../../examples/JWC_TEMP.TXT"); }
  // The header lines the host writes first (they start with 'h').
  static std::string Header(const std::string& file) {
    std::string out;
    for (const std::string& l : Lines(file)) {
      if (l.empty() || l[0] != 'h') break;
      out += l;
    }
    return out;
  }

  // The lines after the header that set the host's current attributes.
  static std::string HostState(const std::string& file) {
    std::string out;
    bool header = true;
    for (const std::string& l : Lines(file)) {
      if (header && !l.empty() && l[0] == 'h') continue;
      header = false;
      if (l.empty() || (l[0] >= '0' && l[0] <= '9') || l.rfind("ch", 0) == 0) break;
      out += l;
    }
    return out;
  }

  // What the tool writes back for `exchange` and `grid`: drawn at the picked
  // point, or replacing, or at a placement that `plan` makes.
  std::string Run(const std::string& exchange, const TableGrid& grid, const TableMargins& m,
                  bool replace, bool keepWidths = false,
                  const TableSplitLimits& limits = {}) {
    Put(dir_ / "JWC_TEMP.TXT", exchange);
    TJGdata jg;
    EXPECT_TRUE(jg.OpenTempFile(Path("JWC_TEMP.TXT")));
    jg.S_Init();
    TablePlacement place = HostPlacement(jg);
    if (replace) {
      const ReplaceTarget target = FindReplaceTarget(jg);
      EXPECT_TRUE(target.Found()) << target.WhyNone;
      LeaveOutOfOutput(jg, target);
      place = ReplacePlacement(target, m, keepWidths);
    }
    if (limits.Splits()) {
      TableSplitProblem problem;
      EXPECT_TRUE(PlanTableSplit(jg, grid, m, limits, place, problem)) << problem.Key;
    }
    EXPECT_TRUE(DrawTable(jg, grid, m, 1, place));
    EXPECT_TRUE(jg.SaveTempFile(Path("out.txt")));
    return Get(dir_ / "out.txt");
  }

  TableSearch Find(const std::string& exchange) {
    Put(dir_ / "find.txt", exchange);
    TJGdata jg;
    jg.OpenTempFile(Path("find.txt"));
    return FindTables(jg);
  }
};

const TableGrid kOld = Grid({u"番号,機器名,数量", u"1,ポンプ,2", u"2,送風機,12"});
const TableGrid kNew = Grid({u"番号,機器名,数量,備考", u"1,ポンプ,2,", u"2,送風機,14,屋上",
                             u"3,全熱交換器,4,"});
// The same with a merged heading, a cell of two lines and a centred cell.
TableGrid SpanNew() {
  TableGrid g = Grid({u"番号,機器名,数量,備考", u"1,ポンプ,2,", u"2,送風機,14,屋上\n東",
                      u"3,全熱交換器,4,"});
  g.Spans.push_back({2, 0, 2, 1});
  g.SetAlign(1, 0, HAlign::Center, VAlign::None);
  return g;
}

// Replacing gives what drawing the new table into the drawing without the
// old one gives: the other entities, their attribute lines and their order
// byte for byte, the new table at the old corner in the old attributes. The
// host may stand on other attributes and another picked point meanwhile.
TEST_F(Replace, SameAsDrawingTheNewTableWhereTheOldOneWas) {
  const std::string sample = Sample();
  const std::string header = Header(sample);
  ASSERT_FALSE(header.empty());
  const TableMargins m{1, 1, 1.5, 1.5};
  const std::string drawnOld = Run(sample, kOld, m, false);

  struct Case {
    const char* what;
    std::string hostState;  // lines the host writes before the selected entities
  };
  const Case cases[] = {
      {"host as when the table was drawn", HostState(sample)},
      {"host on another colour, line type, text style and point",
       "lg0\nly1\nlc6\nlt3\nlw2\ncn2\n"},
  };
  // The new table plain, and with merged cells, lines and alignment.
  for (const TableGrid& newGrid : {kNew, SpanNew()}) {
    SCOPED_TRACE(newGrid.HasLayoutExtras() ? "span layout" : "plain layout");
    const std::string wanted = Run(sample, newGrid, m, false);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::string movedHeader = header;
      if (!c.hostState.empty()) {
        const size_t p = movedHeader.find("hp1 ");
        ASSERT_NE(p, std::string::npos);
        movedHeader.replace(p, movedHeader.find('\n', p) - p, "hp1 200 40");
      }
      const std::string replaced = Run(movedHeader + c.hostState + drawnOld, newGrid, m, true);
      EXPECT_EQ(replaced, wanted);
    }
  }
}

// A table drawn by hand: pieces of rules, rules that stick out, a title and a
// note outside it. Its rules and cell texts go; the title and note stay; the
// new table stands at its corner and is found again whole.
TEST_F(Replace, HandDrawnTables) {
  struct Case {
    const char* fixture;
    Double x0, y0;              // the old table's top-left corner
    std::vector<std::string> kept;  // lines that stay, as written back
  };
  const Case cases[] = {
      {"overshoot_title", 0, 20, {"ch 0 25 10 0 \"機器表", "ch 0 -8 10 0 \"注記：台数は予定"}},
      {"split_rules", 0, 30, {}},
      {"joined_cells", 0, 30, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string in = Get(std::string(Q362_FIXTURES) + "extract/" + c.fixture + "/exchange.txt");
    const std::string raw = Run(in, kNew, {}, true);
    const std::string out = Utf16ToUtf8(DecodeByBom(raw));
    for (const std::string& k : c.kept) EXPECT_NE(out.find(k), std::string::npos) << k;
    const TableSearch found = Find(raw);
    ASSERT_EQ(found.Tables.size(), 1u) << out;
    const FoundTable& t = found.Tables[0];
    EXPECT_EQ(t.RowCount, 4);
    EXPECT_EQ(t.ColCount, 4);
    EXPECT_DOUBLE_EQ(t.ColX.front(), c.x0);
    EXPECT_DOUBLE_EQ(t.RowY.front(), c.y0);
    EXPECT_EQ(t.Cell(1, 3), u"全熱交換器");
    // No old cell text is left over inside the new table.
    for (const char* old : {"ポンプ\n", "a1", "b2", "系統A", "P-1"}) {
      EXPECT_EQ(out.find(std::string("\"") + old), std::string::npos) << old;
    }
  }
}

// Keep widths: a column keeps its old width where the new text fits and
// widens only where it does not.
TEST_F(Replace, KeepWidths) {
  // Old columns 20 wide; text size 2 (free), no margins.
  const std::string in =
      "cn0 2 2 0 1\n"
      "0 20 60 20\n0 10 60 10\n0 0 60 0\n0 20 0 0\n20 20 20 0\n40 20 40 0\n60 20 60 0\n"
      "ch 1 13 10 0 \"a\nch 21 13 10 0 \"b\nch 41 13 10 0 \"c\n";
  const TableGrid grid = Grid({u"x,123456789012345,y", u"1,2,3"});  // middle: 15 cells = 15 wide
  const TableGrid wide = Grid({u"x,1234567890123456789012345,y", u"1,2,3"});  // 25 wide
  TableGrid aligned = grid;  // drawn by the span layout
  aligned.SetAlign(0, 1, HAlign::Center, VAlign::None);
  struct Case {
    const char* what;
    const TableGrid& grid;
    bool keep;
    std::vector<Double> widths;
  };
  const Case cases[] = {
      {"recomputed", grid, false, {1, 15, 1}},
      {"kept where the text fits", grid, true, {20, 20, 20}},
      {"widened where it does not", wide, true, {20, 25, 20}},
      {"kept by the span layout too", aligned, true, {20, 20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TableSearch found = Find(Run(in, c.grid, {}, true, c.keep));
    ASSERT_EQ(found.Tables.size(), 1u);
    const FoundTable& t = found.Tables[0];
    ASSERT_EQ(t.ColCount, 3);
    for (Integer k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(t.ColX[k + 1] - t.ColX[k], c.widths[k]) << k;
  }
}

// No table among the entities, and several: the largest is taken.
TEST_F(Replace, WhichTable) {
  TJGdata none;
  none.S_Init();
  none.S_Line(0, 0, 10, 0);
  none.EntN = 0;  // the command above only writes; the lists stay empty
  EXPECT_FALSE(FindReplaceTarget(none).Found());

  const std::string in = Get(std::string(Q362_FIXTURES) + "extract/side_by_side/exchange.txt");
  Put(dir_ / "JWC_TEMP.TXT", in);
  TJGdata jg;
  jg.OpenTempFile(Path("JWC_TEMP.TXT"));
  const ReplaceTarget target = FindReplaceTarget(jg);
  ASSERT_TRUE(target.Found());
  EXPECT_EQ(target.TableCount, 2u);
  EXPECT_EQ(target.RowCount, 3);  // B, 3 x 2, not A, 2 x 2
  EXPECT_DOUBLE_EQ(target.X0, 60);
  EXPECT_DOUBLE_EQ(target.Y0, 30);
  EXPECT_EQ(target.Lines.size(), 7u);
  EXPECT_EQ(target.Texts.size(), 6u);
}

// A long table in parts: a 200-row schedule with a two-row header in parts
// of 50 is four parts side by side, each headed by the two rows; a table
// drawn in parts is replaced whole.
TEST_F(Replace, SplitScheduleAndReplaceItsParts) {
  std::vector<String> lines = {u"番号,名称,数量", u"No.,Name,Qty"};
  for (int i = 1; i <= 200; ++i) lines.push_back(IntToText(i) + u",機器" + IntToText(i) + u"," + IntToText(i % 7));
  const TableGrid grid = Grid(lines);
  // The header alone: the parts are taller than the sample's frame.
  const std::string header = Header(Sample());
  TableSplitLimits limits;
  limits.MaxRows = 50;
  limits.HeaderRows = 2;
  limits.Gap = 10;
  const std::string split = Run(header, grid, {1, 1, 1, 1}, false, false, limits);
  const TableSearch found = Find(split);
  std::vector<const FoundTable*> parts;
  for (const FoundTable& t : found.Tables) {
    if (t.ColCount == 3) parts.push_back(&t);
  }
  ASSERT_EQ(parts.size(), 4u);
  for (size_t p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(parts[p]->RowCount, 52);
    EXPECT_EQ(parts[p]->Cell(1, 0), u"名称");
    EXPECT_EQ(parts[p]->Cell(0, 2), IntToText(static_cast<Integer>(p * 50 + 1)));
    EXPECT_DOUBLE_EQ(parts[p]->RowY.front(), parts[0]->RowY.front());
    if (p > 0) {
      EXPECT_DOUBLE_EQ(parts[p]->ColX.front() - parts[p - 1]->ColX.back(), 10);
    }
  }

  // Read back, the parts are the one table again, header once.
  TableSearch joined = Find(split);
  JoinTableParts(joined);
  const FoundTable& whole = joined.Tables[joined.Largest];
  ASSERT_EQ(whole.RowCount, grid.RowCount);
  ASSERT_EQ(whole.ColCount, grid.ColCount);
  for (Integer r = 0; r < grid.RowCount; ++r) {
    for (Integer c = 0; c < grid.ColCount; ++c) ASSERT_EQ(whole.Cell(c, r), grid.Cell(c, r)) << r;
  }

  // Replacing the parts with a short table leaves one table at the corner.
  const std::string replaced = Run(header + split, kNew, {1, 1, 1, 1}, true);
  const TableSearch again = Find(replaced);
  size_t tables = 0;
  for (const FoundTable& t : again.Tables) {
    if (t.ColCount == 3 || t.ColCount == 4) {
      ++tables;
      EXPECT_EQ(t.RowCount, 4);
      EXPECT_DOUBLE_EQ(t.ColX.front(), parts[0]->ColX.front());
    }
  }
  EXPECT_EQ(tables, 1u);
}

// A table with merged ranges and lines in its cells, in parts: the merged
// header heads every part, a merged range is never cut, the parts share
// their columns and each row is as tall as its tallest cell; read back, the
// parts are the one table again with its merged ranges and lines.
TEST_F(Replace, SplitTableWithMergedCells) {
  std::vector<String> lines = {u"機器表,,", u"番号,名称,数量"};
  for (int i = 1; i <= 12; ++i) lines.push_back(IntToText(i) + u",機器" + IntToText(i) + u"," + IntToText(i % 7));
  TableGrid grid = Grid(lines);
  grid.Spans = {{0, 0, 3, 1}, {1, 5, 1, 3}};  // the heading; rows 6 to 8 of column 2
  grid.SetAlign(0, 0, HAlign::Center, VAlign::None);
  grid.SetRow(5, std::vector<String>{u"4", u"送風機\n屋上", u"1"}.data(), 3);
  grid.SetRow(9, std::vector<String>{u"8", u"全熱\n交換器\n予備", u"2"}.data(), 3);
  TableSplitLimits limits;
  limits.MaxRows = 4;
  limits.HeaderRows = 2;
  limits.Gap = 5;
  const TableMargins m{1, 1, 1, 1};
  const std::string split = Run(Header(Sample()), grid, m, false, false, limits);
  const TableSearch found = Find(split);
  // Body rows 2..13 by fours, the part before the merged range ending early.
  const std::vector<std::pair<Integer, Integer>> bodies = {{2, 5}, {5, 9}, {9, 13}, {13, 14}};
  std::vector<const FoundTable*> parts;
  for (const FoundTable& t : found.Tables) {
    if (t.ColCount == 3) parts.push_back(&t);
  }
  ASSERT_EQ(parts.size(), bodies.size());
  // A row of one line: the text height and both margins; each further line
  // adds one and a half text heights.
  const Double h = parts[0]->RowY[1] - parts[0]->RowY[2];
  const Double pitch = CellLinePitch(h - 2.0);
  for (size_t p = 0; p < parts.size(); ++p) {
    SCOPED_TRACE(p);
    const FoundTable& t = *parts[p];
    const auto [from, to] = bodies[p];
    ASSERT_EQ(t.RowCount, 2 + (to - from));
    EXPECT_EQ(t.Cell(0, 0), u"機器表");
    EXPECT_EQ(t.Span[2], 0);  // the heading is one cell in every part
    for (Integer r = 0; r < t.RowCount; ++r) {
      const Integer g = r < 2 ? r : from + (r - 2);
      EXPECT_EQ(t.Cell(0, r), grid.Cell(0, g)) << r;
      // As tall as its tallest cell.
      Integer most = 1;
      for (Integer c = 0; c < 3; ++c) most = std::max<Integer>(most, CellLines(grid.Cell(c, g)).size());
      if (g < 5 || g > 7) {
        EXPECT_NEAR(t.RowY[r] - t.RowY[r + 1], h + (most - 1) * pitch, 1e-9) << r;
      }
    }
    EXPECT_DOUBLE_EQ(t.RowY.front(), parts[0]->RowY.front());
    for (Integer c = 0; c <= 3; ++c) {
      EXPECT_DOUBLE_EQ(t.ColX[c] - t.ColX[0], parts[0]->ColX[c] - parts[0]->ColX[0]);
    }
    if (p > 0) {
      EXPECT_DOUBLE_EQ(t.ColX.front() - parts[p - 1]->ColX.back(), 5);
    }
  }

  TableSearch joined = Find(split);
  JoinTableParts(joined);
  const FoundTable& whole = joined.Tables[joined.Largest];
  ASSERT_EQ(whole.RowCount, grid.RowCount);
  ASSERT_EQ(whole.ColCount, grid.ColCount);
  for (Integer r = 0; r < grid.RowCount; ++r) {
    for (Integer c = 0; c < grid.ColCount; ++c) {
      const bool covered = (r == 0 && c > 0) || (c == 1 && r > 5 && r < 8);
      EXPECT_EQ(whole.Cell(c, r), covered ? u"" : grid.Cell(c, r)) << r << "," << c;
    }
  }
  EXPECT_EQ(FoundSpans(whole), grid.Spans);

  // Joined, the texts keep where they stand: the heading is centred.
  Put(dir_ / "find.txt", split);
  TJGdata back;
  back.OpenTempFile(Path("find.txt"));
  TableSearch placed = FindTableGrids(back);
  PlaceTableTexts(back, placed, true);
  JoinTableParts(placed);
  const workbook::Sheet sheet = FoundTableSheet(placed.Tables[placed.Largest]);
  ASSERT_FALSE(sheet.Cells.empty());
  EXPECT_EQ(sheet.Cells[0].Text, u"機器表");
  EXPECT_EQ(static_cast<int>(sheet.Cells[0].H), static_cast<int>(workbook::HAlign::Center));
  EXPECT_EQ(sheet.Rows, grid.RowCount);
}

// Where the parts end: by rows, by height, never inside a merged range.
TEST(TableSplit, Parts) {
  using P = std::vector<std::pair<Integer, Integer>>;
  struct Case {
    const char* what;
    Integer rows, header, maxRows;
    Double maxHeight;
    std::vector<CellSpan> spans;
    P parts;
    Integer overLimit;
  };
  const Case cases[] = {
      {"by rows", 10, 0, 4, 0, {}, {{0, 4}, {4, 8}, {8, 10}}, 0},
      {"header not counted", 10, 2, 4, 0, {}, {{2, 6}, {6, 10}}, 0},
      {"by height, header included (pitch 5)", 10, 2, 0, 30, {}, {{2, 6}, {6, 10}}, 0},
      {"height exactly a whole number of rows", 7, 1, 0, 15, {}, {{1, 3}, {3, 5}, {5, 7}}, 0},
      {"the smaller of both limits", 10, 0, 3, 50, {}, {{0, 3}, {3, 6}, {6, 9}, {9, 10}}, 0},
      {"a merged range ends the part before it", 10, 0, 4, 0, {{1, 3, 1, 3}},
       {{0, 3}, {3, 7}, {7, 10}}, 0},
      {"a range across columns only is no barrier", 10, 0, 4, 0, {{0, 3, 3, 1}},
       {{0, 4}, {4, 8}, {8, 10}}, 0},
      {"a range taller than a part gets one of its own", 10, 0, 2, 0, {{0, 1, 1, 4}},
       {{0, 1}, {1, 5}, {5, 7}, {7, 9}, {9, 10}}, 2},
      {"no limit reached: one part", 5, 1, 10, 0, {}, {{1, 5}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<String> lines(static_cast<size_t>(c.rows), u"a,b,c");
    TableGrid g = Grid(lines);
    g.Spans = c.spans;
    TableSplitLimits limits;
    limits.HeaderRows = c.header;
    limits.MaxRows = c.maxRows;
    limits.MaxHeight = c.maxHeight;
    TablePlacement place;
    TableSplitProblem problem;
    Integer over = -1;
    ASSERT_TRUE(PlanTableSplit(g, limits, 5.0, place, problem, &over)) << problem.Key;
    P got;
    for (const auto& p : place.Parts) got.push_back({p.From, p.To});
    EXPECT_EQ(got, c.parts);
    EXPECT_EQ(place.HeaderRows, c.header);
    EXPECT_EQ(over, c.overLimit);
  }
}

// Rows of their own heights (lines in a cell): a part takes rows while they
// fit below the header; a row taller than that alone gets a part of its own.
TEST(TableSplit, PartsOfRowsOfTheirOwnHeights) {
  using P = std::vector<std::pair<Integer, Integer>>;
  TableGrid g = Grid(std::vector<String>(8, u"a,b"));
  const std::vector<Double> heights = {5, 5, 5, 10, 5, 5, 20, 5};
  struct Case {
    const char* what;
    Integer maxRows;
    Double maxHeight;
    std::vector<CellSpan> spans;
    P parts;
    Integer overLimit;
  };
  const Case cases[] = {
      {"by height", 0, 20, {}, {{1, 3}, {3, 5}, {5, 6}, {6, 7}, {7, 8}}, 7},
      {"by rows and height", 1, 20, {}, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}, 7},
      {"by height, a merged range kept whole", 0, 20, {{0, 2, 1, 2}},
       {{1, 2}, {2, 4}, {4, 6}, {6, 7}, {7, 8}}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.Spans = c.spans;
    TableSplitLimits limits;
    limits.HeaderRows = 1;
    limits.MaxRows = c.maxRows;
    limits.MaxHeight = c.maxHeight;
    TablePlacement place;
    TableSplitProblem problem;
    Integer over = -1;
    ASSERT_TRUE(PlanTableSplit(g, limits, heights, place, problem, &over)) << problem.Key;
    P got;
    for (const auto& p : place.Parts) got.push_back({p.From, p.To});
    EXPECT_EQ(got, c.parts);
    EXPECT_EQ(over, c.overLimit);
  }
  TableSplitLimits small;
  small.HeaderRows = 1;
  small.MaxHeight = 9.9;  // header 5 and the lowest row 5 do not fit
  TablePlacement place;
  TableSplitProblem problem;
  EXPECT_FALSE(PlanTableSplit(g, small, heights, place, problem));
  EXPECT_EQ(problem.Key, "split.height_too_small");
}

TEST(TableSplit, Refused) {
  struct Case {
    const char* what;
    Integer header, maxRows;
    Double maxHeight, pitch;
    std::vector<CellSpan> spans;
    const char* key;
  };
  const Case cases[] = {
      {"header as long as the table", 4, 2, 0, 5, {}, "split.header_rows"},
      {"height below header and one row", 2, 0, 14.9, 5, {}, "split.height_too_small"},
      {"height with rows of no height", 0, 0, 10, 0, {}, "split.no_row_height"},
      {"a merged range across the header's end", 2, 2, 0, 5, {{0, 1, 1, 2}}, "split.header_cuts_merge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableGrid g = Grid({u"a", u"b", u"c", u"d"});
    g.Spans = c.spans;
    TableSplitLimits limits;
    limits.HeaderRows = c.header;
    limits.MaxRows = c.maxRows;
    limits.MaxHeight = c.maxHeight;
    TablePlacement place;
    TableSplitProblem problem;
    EXPECT_FALSE(PlanTableSplit(g, limits, c.pitch, place, problem));
    EXPECT_EQ(problem.Key, c.key);
  }
}

}  // namespace
