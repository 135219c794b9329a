// The way back, as a property: every table that the layout draws, written to
// an exchange file and read again, is found with the imported grid cell for
// cell (a cell of only blanks comes back empty; a column that the layout draws
// with no width at all comes back from its rules drawn on one another).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "table/TableFind.h"
#include "table/TableImport.h"
#include "table/TableLayout.h"
#include "exchange/JwwGaibu.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Text.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

namespace fs = std::filesystem;

// Cells that make layout and finding hard: widths, anchors, quoting.
const String kPool[] = {
    u"",        u"  ",       u"a",          u"abc def",   u"あいう",  u"１２３",
    u"123",     u"-4.5",     u"1,000",      u"x\"y",      u"a,b",     u" lead",
    u"trail ",  u"\tb",      u"\t",         u"\U00020BB7", u"ｱｲｳ",    u"全角の長い文字列です",
    u"W",       u"0",        u"12円",       u"+5",
};

struct Layout {
  Double W, H, D;
  TableMargins m;
  Integer numr;
  Double x0, y0;
};

std::string Show(std::u16string_view s) {
  std::string out = "'";
  out += Printable(String(s));
  out += '\'';
  return out;
}

class RoundTrip : public ScratchDirTest {
 protected:

  // Draws `grid` as the window does on OK, through the exchange file, and
  // finds it again; checks every cell.
  void Check(const TableGrid& grid, const Layout& lay, const std::string& what) {
    TJGdata jg;
    jg.S_Init();
    jg.MojiCode = true;  // UTF-8, so every character survives the file
    jg.CurMjs = 0;
    jg.CurMjsW = lay.W;
    jg.CurMjsH = lay.H;
    jg.CurMjsD = lay.D;
    jg.IPoints[1].flg = true;
    jg.IPoints[1].x = lay.x0;
    jg.IPoints[1].y = lay.y0;
    const TableMetrics metrics = MeasureTable(jg, grid, lay.m);
    AddTableEntities(jg, grid, lay.m, lay.numr);
    WriteTableOutput(jg);
    const String path = (dir_ / "JWC_TEMP.TXT").u16string();
    ASSERT_TRUE(jg.SaveTempFile(path));

    TJGdata back;
    back.OpenTempFile(path);
    const TableSearch found = FindTables(back);
    ASSERT_EQ(found.Tables.size(), 1u) << what << ": " << found.WhyNone;
    const FoundTable& t = found.Tables[0];

    // Every column comes back, those drawn without width too.
    (void)metrics;
    std::vector<Integer> seen;
    for (Integer c = 0; c < grid.ColCount; ++c) seen.push_back(c);
    ASSERT_EQ(t.RowCount, grid.RowCount) << what;
    ASSERT_EQ(t.ColCount, static_cast<Integer>(seen.size())) << what;
    for (Integer r = 0; r < grid.RowCount; ++r) {
      for (Integer k = 0; k < t.ColCount; ++k) {
        const std::u16string_view cell = grid.Cell(seen[static_cast<size_t>(k)], r);
        const String want = HasVisibleChars(cell) ? String(cell) : String();
        ASSERT_EQ(Show(t.Cell(k, r)), Show(want))
            << what << ", row " << r << ", column " << seen[static_cast<size_t>(k)];
      }
    }
  }
};

TableGrid RandomGrid(std::mt19937& rng, Integer rows, Integer cols) {
  TableGrid grid;
  std::vector<String> cells;
  for (Integer r = 0; r < rows; ++r) {
    cells.clear();
    // Some rows stay shorter than the table, some stay empty.
    const Integer stored = rng() % 5 == 0 ? static_cast<Integer>(rng() % (cols + 1)) : cols;
    for (Integer c = 0; c < stored; ++c) {
      cells.push_back(kPool[rng() % std::size(kPool)]);
    }
    grid.SetRow(r, cells.data(), stored);
  }
  // The widest row decides the column count: make sure it is `cols`.
  if (grid.ColCount < cols) {
    std::vector<String> full(static_cast<size_t>(cols), u"z");
    grid.SetRow(rows - 1, full.data(), cols);
  }
  return grid;
}

TEST_F(RoundTrip, GeneratedTablesComeBackCellForCell) {
  std::mt19937 rng(362);
  std::uniform_real_distribution<Double> margin(0.0, 3.0);
  const Double styles[][3] = {{3, 3, 0}, {2.5, 2.5, 0.5}, {5, 7, 1}, {1, 4, 0}, {10, 10, 2}};
  for (int i = 0; i < 150; ++i) {
    const Integer rows = 1 + static_cast<Integer>(rng() % 12);
    const Integer cols = (rows == 1 ? 2 : 1) + static_cast<Integer>(rng() % 8);
    const TableGrid grid = RandomGrid(rng, rows, cols);
    const Double* s = styles[rng() % std::size(styles)];
    Layout lay{s[0], s[1], s[2], {}, static_cast<Integer>(rng() % 2), 0, 0};
    // Every third table without margins: empty columns then have no width.
    if (i % 3 != 0) lay.m = {margin(rng), margin(rng), margin(rng), margin(rng)};
    lay.x0 = std::uniform_real_distribution<Double>(-1e5, 1e5)(rng);
    lay.y0 = std::uniform_real_distribution<Double>(-1e5, 1e5)(rng);
    std::string what = "table ";
    what += std::to_string(i);
    Check(grid, lay, what);
    if (HasFailure()) return;
  }
}

TEST_F(RoundTrip, WideAndTallTables) {
  std::mt19937 rng(14);
  struct Shape {
    const char* what;
    Integer rows, cols;
    Layout lay;
  };
  const Shape shapes[] = {
      {"200 columns", 3, 200, {3, 3, 0, {1, 1, 1, 1}, 1, 100, 200}},
      {"one row", 1, 30, {2.5, 2.5, 0, {0.5, 0.5, 1, 1}, 0, 0, 0}},
      {"one column", 40, 1, {3, 3, 0, {0, 0, 0, 0}, 1, -50, 7}},
      {"far from the origin", 5, 5, {3, 3, 0, {1, 1, 1.5, 1.5}, 1, 3.5e7, -2.25e7}},
  };
  for (const Shape& s : shapes) Check(RandomGrid(rng, s.rows, s.cols), s.lay, s.what);
}

}  // namespace
