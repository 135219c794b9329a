// The way back, as a property: a table drawn by the layout and found again
// in the exchange file comes back as the same sheet: the same cells (lines
// of a cell included), the same merged ranges, and each text where the
// drawing shows it; and a workbook of it, read back, holds what the sheet
// holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "table/FoundGrid.h"
#include "table/TableExport.h"
#include "table/TableFind.h"
#include "table/TableImport.h"
#include "table/TableLayout.h"
#include "table/WorkbookImport.h"
#include "exchange/JwwGaibu.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Text.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"
#include "workbook/XlsxWrite.h"

namespace {

// Whether the layout draws merged ranges, lines in a cell and alignment; until
// it does, the tables drawn here carry none of them.
constexpr bool kLayoutDrawsExtras = true;
// Whether the CSV quotes a cell that holds a blank, so that the text import
// reads it back as one cell.
constexpr bool kCsvQuotesBlanks = true;

const String kPool[] = {
    u"",       u"  ",         u"a",        u"abc def",   u"あいう",   u"１２３",
    u"123",    u"-4.5",       u"1,000",    u"007",       u"28.0",     u"x\"y",
    u"a,b",    u"<&>",        u"ｱｲｳ",      u"\U00020BB7", u"全角の長い文字列です",
    u"W",      u"0",          u"12円",     u"+5",        u"_x0041_",
};
const String kLines[] = {u"上\n下", u"a\nbb\nccc", u"1\n2"};

struct Drawn {
  TableGrid grid;
  Integer numr = 0;
};

// True when every inner border between rows, and between columns, has a
// piece that no merged range runs over.
bool EveryBorderDrawn(const TableGrid& g) {
  auto crosses = [&](Integer c, Integer r, bool between_rows) {
    for (const CellSpan& s : g.Spans) {
      if (between_rows ? (c >= s.Col && c < s.Col + s.Cols && r > s.Row && r < s.Row + s.Rows)
                       : (r >= s.Row && r < s.Row + s.Rows && c > s.Col && c < s.Col + s.Cols)) {
        return true;
      }
    }
    return false;
  };
  for (Integer r = 1; r < g.RowCount; ++r) {
    bool drawn = false;
    for (Integer c = 0; c < g.ColCount && !drawn; ++c) drawn = !crosses(c, r, true);
    if (!drawn) return false;
  }
  for (Integer c = 1; c < g.ColCount; ++c) {
    bool drawn = false;
    for (Integer r = 0; r < g.RowCount && !drawn; ++r) drawn = !crosses(c, r, false);
    if (!drawn) return false;
  }
  return true;
}

// A random table: cells from the pool; with the layout's extras, also merged
// ranges (none overlapping), cells of several lines and alignment.
Drawn RandomTable(std::mt19937& rng) {
  Drawn d;
  d.numr = static_cast<Integer>(rng() % 2);
  const Integer rows = 1 + static_cast<Integer>(rng() % 8);
  const Integer cols = (rows == 1 ? 2 : 1) + static_cast<Integer>(rng() % 6);
  std::vector<String> cells;
  for (Integer r = 0; r < rows; ++r) {
    cells.clear();
    for (Integer c = 0; c < cols; ++c) {
      cells.push_back(kLayoutDrawsExtras && rng() % 6 == 0 ? kLines[rng() % std::size(kLines)]
                                                          : kPool[rng() % std::size(kPool)]);
    }
    d.grid.SetRow(r, cells.data(), cols);
  }
  if (!kLayoutDrawsExtras) return d;
  std::vector<char> taken(static_cast<size_t>(rows * cols), 0);
  for (int k = 0; k < 3; ++k) {
    const Integer c = static_cast<Integer>(rng() % cols), r = static_cast<Integer>(rng() % rows);
    const Integer w = 1 + static_cast<Integer>(rng() % std::min<Integer>(3, cols - c));
    const Integer h = 1 + static_cast<Integer>(rng() % std::min<Integer>(3, rows - r));
    if (w * h == 1) continue;
    bool free = true;
    for (Integer y = r; y < r + h; ++y)
      for (Integer x = c; x < c + w; ++x) free = free && !taken[static_cast<size_t>(y * cols + x)];
    if (!free) continue;
    // A border that merged ranges cover along its whole length is drawn
    // nowhere, and its rows or columns cannot be told apart: no such range.
    d.grid.Spans.push_back({c, r, w, h});
    if (!EveryBorderDrawn(d.grid)) {
      d.grid.Spans.pop_back();
      continue;
    }
    for (Integer y = r; y < r + h; ++y)
      for (Integer x = c; x < c + w; ++x) taken[static_cast<size_t>(y * cols + x)] = 1;
  }
  std::sort(d.grid.Spans.begin(), d.grid.Spans.end(), [](const CellSpan& a, const CellSpan& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
  });
  for (Integer r = 0; r < rows; ++r) {
    for (Integer c = 0; c < cols; ++c) {
      if (rng() % 3 == 0) {
        d.grid.SetAlign(c, r, static_cast<HAlign>(rng() % 4), static_cast<VAlign>(rng() % 4));
      }
    }
  }
  return d;
}

// Where the layout puts a cell's text when the table says nothing.
HAlign DrawnH(const TableGrid& g, Integer c, Integer r, Integer numr) {
  const HAlign h = g.CellHAlign(c, r);
  if (h != HAlign::None) return h;
  return numr == 1 && IsNumberText(g.Cell(c, r)) ? HAlign::Right : HAlign::Left;
}
VAlign DrawnV(const TableGrid& g, Integer c, Integer r) {
  const VAlign v = g.CellVAlign(c, r);
  return v == VAlign::None ? VAlign::Bottom : v;
}

std::string Show(std::u16string_view s) { return "'" + Printable(String(s)) + "'"; }

// The text a cell shows: a cell under a merged range's first shows nothing,
// a cell of only blanks nothing either.
String Shown(const TableGrid& g, Integer c, Integer r) {
  for (const CellSpan& s : g.Spans) {
    if (c >= s.Col && c < s.Col + s.Cols && r >= s.Row && r < s.Row + s.Rows &&
        (c != s.Col || r != s.Row)) {
      return String();
    }
  }
  const std::u16string_view cell = g.Cell(c, r);
  return HasVisibleChars(cell) ? String(cell) : String();
}

class ExportRoundTrip : public ScratchDirTest {
 protected:
  // Draws the table through the exchange file and finds it as a sheet.
  workbook::Sheet DrawAndFind(const Drawn& d, const TableMargins& m, Double W, Double H,
                              FoundTable& found) {
    TJGdata jg;
    jg.S_Init();
    jg.MojiCode = true;
    jg.CurMjs = 0;
    jg.CurMjsW = W;
    jg.CurMjsH = H;
    jg.CurMjsD = 0;
    jg.IPoints[1].flg = true;
    jg.IPoints[1].x = 100;
    jg.IPoints[1].y = 50;
    AddTableEntities(jg, d.grid, m, d.numr);
    WriteTableOutput(jg);
    const String path = (dir_ / "JWC_TEMP.TXT").u16string();
    EXPECT_TRUE(jg.SaveTempFile(path));
    TJGdata back;
    back.OpenTempFile(path);
    TableSearch s = FindTableGrids(back);
    PlaceTableTexts(back, s, true);
    if (s.Tables.size() != 1) {
      ADD_FAILURE() << "tables found: " << s.Tables.size() << " " << s.WhyNone;
      return {};
    }
    found = s.Tables[0];
    return FoundTableSheet(found);
  }
};

TEST_F(ExportRoundTrip, DrawnTablesComeBackAsTheSameSheet) {
  std::mt19937 rng(20);
  std::uniform_real_distribution<Double> margin(0.0, 2.0);
  const Double sizes[][2] = {{3, 3}, {2.5, 2.5}, {5, 7}, {1, 4}};
  for (int i = 0; i < 120; ++i) {
    const Drawn d = RandomTable(rng);
    const Double* size = sizes[rng() % std::size(sizes)];
    // Margins that give every column a width, so none is lost from sight.
    const TableMargins m{margin(rng), margin(rng), 0.25 + margin(rng), 0.25 + margin(rng)};
    const std::string what = "table " + std::to_string(i);
    FoundTable found;
    const workbook::Sheet sheet = DrawAndFind(d, m, size[0], size[1], found);
    if (HasFailure()) return;
    const TableGrid& g = d.grid;
    ASSERT_EQ(sheet.Rows, g.RowCount) << what;
    ASSERT_EQ(sheet.Cols, g.ColCount) << what;

    // The same cells, and each text where the drawing shows it: an
    // alignment is given back only where the text has room to show one.
    size_t k = 0;
    for (Integer r = 0; r < g.RowCount; ++r) {
      for (Integer c = 0; c < g.ColCount; ++c) {
        const String want = Shown(g, c, r);
        const bool has = k < sheet.Cells.size() && sheet.Cells[k].Row == r && sheet.Cells[k].Col == c;
        const std::string where = what + ", row " + std::to_string(r) + ", column " + std::to_string(c);
        ASSERT_EQ(Show(has ? std::u16string_view(sheet.Cells[k].Text) : u""), Show(want)) << where;
        if (!has) continue;
        const workbook::SheetCell& cell = sheet.Cells[k++];
        if (cell.H != workbook::HAlign::None) {
          EXPECT_EQ(static_cast<int>(cell.H), static_cast<int>(DrawnH(g, c, r, d.numr))) << where;
        }
        if (cell.V != workbook::VAlign::None) {
          EXPECT_EQ(static_cast<int>(cell.V), static_cast<int>(DrawnV(g, c, r))) << where;
        }
      }
    }
    ASSERT_EQ(k, sheet.Cells.size()) << what;
    std::vector<CellSpan> merges;
    for (const workbook::SheetMerge& s : sheet.Merges) merges.push_back({s.Col, s.Row, s.Cols, s.Rows});
    EXPECT_EQ(merges, g.Spans) << what;

    // The workbook written of it reads back through the workbook import as
    // the same grid: its cells with their lines, merged ranges and alignment.
    // (A sheet that shows nothing is refused as empty.)
    if (std::any_of(sheet.Cells.begin(), sheet.Cells.end(),
                    [](const workbook::SheetCell& cell) { return !cell.Text.empty(); })) {
      TableGrid back;
      const WorkbookLoad load = LoadWorkbookBytes(workbook::XlsxBytes(sheet), u"", back);
      ASSERT_TRUE(load.Ok) << what << ": " << Printable(load.Error);
      EXPECT_TRUE(load.Warnings.empty()) << what;
      EXPECT_EQ(back.Spans, g.Spans) << what;
      EXPECT_LE(back.RowCount, g.RowCount) << what;
      EXPECT_LE(back.ColCount, g.ColCount) << what;
      size_t at = 0;
      for (Integer r = 0; r < g.RowCount; ++r) {
        for (Integer c = 0; c < g.ColCount; ++c) {
          const workbook::SheetCell* cell = nullptr;
          if (at < sheet.Cells.size() && sheet.Cells[at].Row == r && sheet.Cells[at].Col == c)
            cell = &sheet.Cells[at++];
          const std::string where =
              what + " through a workbook, row " + std::to_string(r) + ", column " + std::to_string(c);
          EXPECT_EQ(Show(back.Cell(c, r)), Show(Shown(g, c, r))) << where;
          EXPECT_EQ(static_cast<int>(back.CellHAlign(c, r)), cell ? static_cast<int>(cell->H) : 0) << where;
          EXPECT_EQ(static_cast<int>(back.CellVAlign(c, r)), cell ? static_cast<int>(cell->V) : 0) << where;
        }
      }
    }

    // The CSV of a table without line breaks reads back cell for cell.
    if (kCsvQuotesBlanks && !g.HasLineBreaks()) {
      const std::vector<String> lines = SplitClipboardText(TableToText(found, TableTextFormat::Csv));
      TableGrid csv;
      MemoToGridLines(lines, csv);
      for (Integer r = 0; r < g.RowCount; ++r) {
        for (Integer c = 0; c < g.ColCount; ++c) {
          const String want = Shown(g, c, r);
          EXPECT_EQ(Show(csv.Cell(c, r)), Show(want)) << what << " through CSV, row " << r << ", column " << c;
        }
      }
    }
    if (HasFailure()) return;
  }
}

}  // namespace
