// Finding tables in entities that no layout drew: bad coordinates, noise,
// masses of texts, and the text that a spreadsheet reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "table/TableExport.h"
#include "table/TableFind.h"
#include "exchange/JwwGaibu.h"
#include "util/TextDecode.h"
#include "tests/support/Drawing.h"

namespace {

// NaN compares false with everything, itself included, so a range check written as a comparison
// can let it through or drop it depending on which way round it is written.
constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();
constexpr Double kInf = std::numeric_limits<Double>::infinity();

void Line(TJGdata& jg, Double x1, Double y1, Double x2, Double y2) { PutLine(jg, x1, y1, x2, y2); }
void Text(TJGdata& jg, Double x, Double y, const String& s) { PutText(jg, x, y, s, 3); }
// A 2 × 2 table from (0, 0) to (40, 20) with one text per cell.
void Table(TJGdata& jg) {
  // Three rules each way bound two rows and two columns. Y grows upwards, so the texts at y = 11
  // belong to the top row and the CSV reads a,b before c,d.
  for (Double y : {0.0, 10.0, 20.0}) Line(jg, 0, y, 40, y);
  for (Double x : {0.0, 20.0, 40.0}) Line(jg, x, 0, x, 20);
  // Added first, so in a fresh drawing this text is EntText[0]; the export test relies on that
  // when it swaps in its own cell text.
  Text(jg, 1, 11, u"a");
  Text(jg, 21, 11, u"b");
  Text(jg, 1, 1, u"c");
  Text(jg, 21, 1, u"d");
}

std::string Csv(const FoundTable& t) { return Utf16ToUtf8(TableToText(t, TableTextFormat::Csv)); }

TEST(TableFind, BadEntitiesLeaveTheTableAlone) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; the constexpr
    // constants they use need no capture.
    void (*add)(TJGdata&);
  };
  const Case cases[] = {
      {"lines with NaN", [](TJGdata& g) {
         Line(g, kNaN, 0, 40, 0);
         Line(g, 5, kNaN, 5, 20);
         Line(g, 0, 5, kNaN, kNaN);
       }},
      {"lines with infinities", [](TJGdata& g) {
         // Taken as real rules, these would cut through the table at y = 5 and x = 10 and split
         // its cells.
         Line(g, -kInf, 5, kInf, 5);
         Line(g, 10, -kInf, 10, 20);
       }},
      {"zero-length lines, on the rules and inside cells", [](TJGdata& g) {
         // The points run from x = 10 to 19.9 at y = 5, inside the cell of "c"; the one after the
         // loop sits where the two middle rules cross.
         for (int i = 0; i < 100; ++i) Line(g, 10 + i * 0.1, 5, 10 + i * 0.1, 5);
         Line(g, 20, 10, 20, 10);
       }},
      {"texts at NaN or far away, and texts of only blanks", [](TJGdata& g) {
         Text(g, kNaN, 1, u"x");
         Text(g, 1, kInf, u"y");
         Text(g, 1e300, 1e300, u"z");
         // Same spot as "b": the cell must still read just b, with no blank joined to it.
         Text(g, 21, 11, u" \t\u3000");
       }},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    Table(jg);
    c.add(jg);
    const TableSearch found = FindTables(jg);
    ASSERT_EQ(found.Tables.size(), 1u) << c.what << ": " << found.WhyNone;
    EXPECT_EQ(Csv(found.Tables[0]), "a,b\r\nc,d\r\n") << c.what;
  }
}

TEST(TableFind, RandomLinesGiveAClearOutcome) {
  std::mt19937 rng(7);
  // The standard fixes the numbers of mt19937 but not those of the distribution, so the lines may
  // differ between standard libraries. The checks below therefore accept any outcome that is
  // consistent in itself.
  std::uniform_real_distribution<Double> at(-1000, 1000);
  // Slanted noise, and noise of axis-parallel lines that cross at random.
  for (const bool parallel : {false, true}) {
    TJGdata jg;
    for (int i = 0; i < 5000; ++i) {
      // The length lies between -250 and 250, so lines run in both directions.
      const Double x = at(rng), y = at(rng), len = at(rng) / 4;
      if (!parallel) Line(jg, x, y, x + len, y + at(rng) / 4);
      else if (i % 2) Line(jg, x, y, x + len, y);
      else Line(jg, x, y, x, y + len);
    }
    for (int i = 0; i < 1000; ++i) Text(jg, at(rng), at(rng), u"t");
    const TableSearch found = FindTables(jg);
    // Finding nothing is a valid result here, provided a reason comes with it.
    if (found.Tables.empty()) {
      EXPECT_FALSE(found.WhyNone.empty());
      continue;
    }
    for (const FoundTable& t : found.Tables) {
      // Edges outnumber rows and columns by one: n rows lie between n + 1 edges.
      ASSERT_EQ(t.RowY.size(), static_cast<size_t>(t.RowCount) + 1);
      ASSERT_EQ(t.ColX.size(), static_cast<size_t>(t.ColCount) + 1);
      for (size_t i = 0; i < t.TextCell.size(); ++i) {
        const Integer cell = t.TextCell[i];
        // Span gives the first cell of the range a cell belongs to, so a cell that maps to itself
        // is either unmerged or the first of its range.
        ASSERT_EQ(t.Span[static_cast<size_t>(cell)], cell) << "a text outside a span's first cell";
      }
    }
  }
}

TEST(TableFind, AGridOfFewLinesAndMillionsOfCellsIsRefused) {
  TJGdata jg;
  // 1201 lines each way, 2402 in all, enclose 1200 × 1200 = 1,440,000 cells, so a limit on the
  // number of lines alone would not catch this.
  for (int i = 0; i <= 1200; ++i) {
    Line(jg, 0, i, 1200, i);
    Line(jg, i, 0, i, 1200);
  }
  const TableSearch found = FindTables(jg);
  EXPECT_TRUE(found.Tables.empty());
  EXPECT_NE(found.WhyNone.find("would make a table of more than"), std::string::npos)
      << found.WhyNone;
}

TEST(TableFind, AMillionTexts) {
  TJGdata jg;
  jg.EntText.resize(1000000);
  for (size_t i = 0; i < jg.EntText.size(); ++i) {
    jg.EntText[i].mw = jg.EntText[i].mh = 3;
    jg.EntText[i].x2 = 10;
    jg.EntText[i].st = jg.KeepText(u"x");
    // A field of 1000 × 1000 texts with x from 50 to 1049, clear of the table added later, which
    // ends at x = 40.
    jg.EntText[i].x1 = 50 + static_cast<Double>(i % 1000);
    jg.EntText[i].y1 = static_cast<Double>(i / 1000);
  }
  // The entries were written straight into the vector, so the separate count has to be set by hand
  // before anything reads or adds texts.
  jg.EntTextN = static_cast<Integer>(jg.EntText.size());
  TableSearch found = FindTables(jg);
  EXPECT_TRUE(found.Tables.empty());
  EXPECT_EQ(found.WhyNone, "the drawing holds texts but no lines");

  // With a table beside them, the table keeps its own four.
  Table(jg);
  found = FindTables(jg);
  ASSERT_EQ(found.Tables.size(), 1u);
  EXPECT_EQ(Csv(found.Tables[0]), "a,b\r\nc,d\r\n");
}

TEST(TableFind, TextsInAnyOrderGiveTheSameCells) {
  // Several texts in a cell (two lines of two) and a title above the table.
  TJGdata jg;
  Table(jg);
  Text(jg, 8, 11, u"b2");
  Text(jg, 1, 15, u"a0");
  Text(jg, 8, 15, u"a1");
  Text(jg, 1, 25, u"title");
  // The line at y = 15 comes before the one at y = 11. Texts on one line are joined by a space and
  // lines by a line feed; the title at y = 25 lies above the top rule at y = 20 and stays out.
  const std::string want = "\"a0 a1\na b2\",b\r\nc,d\r\n";  // two lines, quoted
  std::mt19937 rng(3);
  for (int order = 0; order < 6; ++order) {
    if (order == 1) std::reverse(jg.EntText.begin(), jg.EntText.end());
    // Each shuffle starts from the order the previous round left, and the fixed seed repeats the
    // sequence on every run with the same library.
    if (order > 1) std::shuffle(jg.EntText.begin(), jg.EntText.end(), rng);
    const TableSearch found = FindTables(jg);
    ASSERT_EQ(found.Tables.size(), 1u) << order;
    EXPECT_EQ(Csv(found.Tables[0]), want) << "order " << order;
  }

  // A table of more cells than one digit of the sort holds, texts backwards.
  TJGdata big;
  // 300 × 250 = 75,000 cells, more than the 65,536 values of 16 bits.
  const int rows = 300, cols = 250;
  for (int r = 0; r <= rows; ++r) Line(big, 0, -5.0 * r, 10.0 * cols, -5.0 * r);
  for (int c = 0; c <= cols; ++c) Line(big, 10.0 * c, 0, 10.0 * c, -5.0 * rows);
  for (int r = rows; r-- > 0;) {
    for (int c = cols; c-- > 0;) {
      // Each text is its own row-major cell number, placed 1 right of the left rule and 1 above
      // the bottom rule of its cell.
      Text(big, 10.0 * c + 1, -5.0 * r - 4, Utf8ToUtf16(std::to_string(r * cols + c)));
    }
  }
  const TableSearch found = FindTables(big);
  ASSERT_EQ(found.Tables.size(), 1u);
  const FoundTable& t = found.Tables[0];
  ASSERT_EQ(t.TextCell.size(), static_cast<size_t>(rows * cols));
  // First cells, both sides of the first row's end, both sides of the 16-bit limit, and the last
  // cell. For example, 65536 is column 36 of row 262.
  for (int cell : {0, 1, 249, 250, 65535, 65536, 74999}) {
    EXPECT_EQ(Utf16ToUtf8(String(t.Cell(cell % cols, cell / cols))), std::to_string(cell));
  }
}

TEST(TableExport, CellsAreQuotedWhereASpreadsheetNeedsIt) {
  struct Case {
    const char* what;
    String cell;
    // Expected form of the first cell alone, with its quotes but without the separator after it.
    const char* csv;
    const char* tsv;
  };
  // Quotes inside a cell are doubled, and a lone surrogate half becomes U+FFFD while a proper pair
  // survives. Literals are split after \x01 because a following b would be read as another hex
  // digit.
  const Case cases[] = {
      {"plain", u"abc", "abc", "abc"},
      {"Japanese", u"空調機", "空調機", "空調機"},
      // The table import splits cells at commas and at every blank (a space,
      // a tab, a control character) in either format.
      {"comma", u"1,250", "\"1,250\"", "\"1,250\""},
      {"inner space", u"AC 1", "\"AC 1\"", "\"AC 1\""},
      {"double quote", u"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
      {"tab", u"a\tb", "\"a\tb\"", "\"a\tb\""},
      {"line breaks", u"a\r\nb\nc", "\"a\r\nb\nc\"", "\"a\r\nb\nc\""},
      {"leading and trailing blanks", u" a ", "\" a \"", "\" a \""},
      {"other control characters", u"a\x01" u"b", "\"a\x01" "b\"", "\"a\x01" "b\""},
      {"a pair and lone halves, one beside a quote", u"\U00020BB7\xD800\"\xDC00",
       "\"\U00020BB7\uFFFD\"\"\uFFFD\"", "\"\U00020BB7\uFFFD\"\"\uFFFD\""},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    Table(jg);
    jg.EntText[0].st = jg.KeepText(c.cell);
    const TableSearch found = FindTables(jg);
    ASSERT_EQ(found.Tables.size(), 1u) << c.what;
    const String csv = TableToText(found.Tables[0], TableTextFormat::Csv);
    const String tsv = TableToText(found.Tables[0], TableTextFormat::Tsv);
    EXPECT_EQ(Utf16ToUtf8(csv), std::string(c.csv) + ",b\r\nc,d\r\n") << c.what;
    EXPECT_EQ(Utf16ToUtf8(tsv), std::string(c.tsv) + "\tb\r\nc\td\r\n") << c.what;
    // Straight into UTF-8, after what is there already.
    std::string utf8 = "x";
    // The leading x shows that the call appends and does not overwrite; the rest must match the
    // UTF-16 route byte for byte.
    AppendTableUtf8(utf8, found.Tables[0], TableTextFormat::Csv);
    EXPECT_EQ(utf8, std::string("x").append(Utf16ToUtf8(csv))) << c.what;
  }
}

}  // namespace
