// Cell widths, cleaning and number tests of cell texts, splitting a line of
// table text into cells, distances and rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "util/MyFunc.h"

namespace {

using ::testing::PrintToString;

const String kOutsideBmp = u"\U00020B9F";  // one character, two code units

TEST(HalfWidthCount, Table) {
  const struct {
    String s;
    Integer width;
  } cases[] = {
      {u"", 0},
      {u"abc", 3},
      {u"\u3042\u3044\u3046", 6},  // あいう
      {u"1\u30421", 4},            // 1あ1
      {u"\uFF71\uFF72", 2},        // ｱｲ, half-width katakana
      {kOutsideBmp, 2},            // a surrogate pair is one full-width character
      {u"a\U00020B9Fb", 4},
      {u"\t", 2},
      {u"\xD840", 2},                // a lone high surrogate
      {u"\xDC00", 2},                // a lone low surrogate
      {u"\xD840" u"a", 3},           // a high surrogate before a half-width character
      {u"\xDC00\xD840", 4},          // low then high is no pair
      {u"\xD840\xD840\xDC00", 4},    // the second high pairs with the low
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HalfWidthCount(c.s), c.width) << "text " << PrintToString(c.s);
  }
}

TEST(TextLength, Table) {
  const struct {
    String s;
    Double w, d, length;
  } cases[] = {
      {u"", 3, 1, 0.0},
      {u"ab", 3, 1, 4.0},
      {u"\u3042", 3, 1, 4.0},
      {u"     ", 2.5, 0, 6.25},
      {u"\u3042\u3044", 3, 1, 8.0},  // spacing after the last character too
      {kOutsideBmp, 3, 1, 4.0},
      {u"a\u3042", 2, 0.5, 3.75},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextLength(c.s, c.w, c.d), c.length)
        << "text " << PrintToString(c.s) << " w " << c.w << " d " << c.d;
  }
  // Each partial sum is a Double, added in order: w/2, d/2, w/2, d/2, ...
  const Double w = 0.1, d = 0.7;
  Double expected = 0.0;
  for (int i = 0; i < 7; ++i) {
    expected = expected + w / 2;
    expected = expected + d / 2;
  }
  EXPECT_EQ(TextLength(u"abcdefg", w, d), expected);
}

TEST(SpaceString, Table) {
  EXPECT_EQ(SpaceString(0), u"");
  EXPECT_EQ(SpaceString(-3), u"");
  EXPECT_EQ(SpaceString(1), u" ");
  EXPECT_EQ(SpaceString(4), u"    ");
}

TEST(RemoveSpaces, Table) {
  const struct {
    String s, cleaned;
  } cases[] = {
      {u"", u""},
      {u" \u3000\t\r\n \u3000", u""},
      {u" a b\u3000c\t", u"abc"},
      {String(u"a\0b\x1F" u"c", 5), u"abc"},
      {u"\x7F\u00A0\uFEFF", u"\x7F\u00A0\uFEFF"},  // not spaces here
      {u"\u3042 \u3044", u"\u3042\u3044"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RemoveSpaces(c.s), c.cleaned) << "text " << PrintToString(c.s);
    EXPECT_EQ(HasVisibleChars(c.s), !c.cleaned.empty()) << "text " << PrintToString(c.s);
  }
}

TEST(ExtractNumber, Table) {
  const struct {
    String s, number;
  } cases[] = {
      // cells that are numbers come back unchanged
      {u"1,234.5", u"1,234.5"},
      {u"-12", u"-12"},
      {u"\uFF11\uFF12", u"\uFF11\uFF12"},                      // １２
      {u"\uFF0D\uFF11\uFF0C\uFF12\uFF0E\uFF13", u"\uFF0D\uFF11\uFF0C\uFF12\uFF0E\uFF13"},
      {u"", u""},
      // other characters are dropped
      {u"\u00A51,234\u5186", u"1,234"},  // ¥1,234円
      {u"+5", u"5"},
      {u"1 000", u"1000"},
      {u"1e5", u"15"},
      // no digit: nothing
      {u"abc", u""},
      {u"-", u""},
      {u"-.,", u""},
      {u"\uFF0D\uFF0E", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractNumber(c.s), c.number) << "text " << PrintToString(c.s);
    EXPECT_EQ(IsNumberText(c.s), c.s == c.number) << "text " << PrintToString(c.s);
  }
}

std::vector<String> Split(const String& s, Integer capacity = 200) {
  std::vector<String> cells(static_cast<std::size_t>(capacity));
  const Integer n = SplitCommaText(s, cells.data(), capacity);
  EXPECT_GE(n, 0) << "line " << PrintToString(s);
  cells.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
  return cells;
}

TEST(SplitCommaText, Table) {
  using Cells = std::vector<String>;
  const struct {
    String line;
    Cells cells;
  } cases[] = {
      // commas and blanks
      {u"", {}},
      {u"   ", {}},
      {u"a,b,c", {u"a", u"b", u"c"}},
      {u" a , b ", {u"a", u"b"}},
      {u"a b,c", {u"a", u"b", u"c"}},
      {u"a\tb", {u"a", u"b"}},
      {u"a\x01\x1F" u"b", {u"a", u"b"}},  // every control character is a blank
      {u"a\u3000b", {u"a\u3000b"}},        // the full-width space is not
      // empty fields
      {u",a", {u"", u"a"}},
      {u"a,,b", {u"a", u"", u"b"}},
      {u"a,", {u"a", u""}},
      {u"a ,", {u"a", u""}},
      {u"a, ", {u"a"}},
      {u",", {u"", u""}},
      {u",,", {u"", u"", u""}},
      // quotes
      {u"\"x,y\",z", {u"x,y", u"z"}},
      {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},
      {u"\"ab\"cd", {u"ab", u"cd"}},
      {u"\"abc", {u"abc"}},
      {u"\"\"", {u""}},
      {u"a\"b", {u"a\"b"}},
      {u"\"a b\" \"c\"", {u"a b", u"c"}},
      {u"\"\t\",\"\"", {u"\t", u""}},
      {u"\"abc\"\"", {u"abc\""}},
      // the line ends at a NUL
      {String(u"a,b\0c,d", 7), {u"a", u"b"}},
      {String(u"a,\0b", 4), {u"a", u""}},
      {String(u"\0a", 2), {}},
      // table cells as they come from a file
      {u"\u54C1\u540D,\u6570\u91CF,\u00A51,200", {u"\u54C1\u540D", u"\u6570\u91CF", u"\u00A51", u"200"}},
      {u"1.5,-2,\"3,000\"", {u"1.5", u"-2", u"3,000"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Split(c.line), c.cells) << "line " << PrintToString(c.line);
  }
}

TEST(SplitCommaText, NeverStoresPastCapacity) {
  // A line of 5 fields into 3 cells: 3 stored and 3 returned, the cell
  // beyond the caller's capacity untouched.
  std::vector<String> cells(4, u"untouched");
  EXPECT_EQ(SplitCommaText(u"a,b,c,d,e", cells.data(), 3), 3);
  EXPECT_EQ(cells, (std::vector<String>{u"a", u"b", u"c", u"untouched"}));

  // The empty field after a final comma counts against the capacity too.
  cells.assign(4, u"untouched");
  EXPECT_EQ(SplitCommaText(u"a,b,", cells.data(), 2), 2);
  EXPECT_EQ(cells, (std::vector<String>{u"a", u"b", u"untouched", u"untouched"}));

  // Exactly as many fields as cells.
  cells.assign(4, u"untouched");
  EXPECT_EQ(SplitCommaText(u"a,b,", cells.data(), 3), 3);
  EXPECT_EQ(cells, (std::vector<String>{u"a", u"b", u"", u"untouched"}));

  EXPECT_EQ(SplitCommaText(u"a,b", cells.data(), 0), 0);
  EXPECT_EQ(SplitCommaText(u"a,b", nullptr, 5), 0);

  // 300 fields into the table import's 200 cells.
  String line;
  for (int i = 0; i < 300; ++i) {
    if (i > 0) line += u',';
    line += IntToText(i);
  }
  std::vector<String> table(201, u"untouched");
  EXPECT_EQ(SplitCommaText(line, table.data(), 200), 200);
  EXPECT_EQ(table[199], u"199");
  EXPECT_EQ(table[200], u"untouched");
}

TEST(SplitCommaText, StoresNothingForAnEmptyLine) {
  String cell = u"untouched";
  EXPECT_EQ(SplitCommaText(u"", &cell, 1), 0);
  EXPECT_EQ(cell, u"untouched");
}

TEST(Distance2D, Table) {
  EXPECT_EQ(Distance2D(0, 0, 3, 4), 5.0);
  EXPECT_EQ(Distance2D(1, 1, 1, 1), 0.0);
  EXPECT_EQ(Distance2D(-1, -2, 2, 2), 5.0);
  EXPECT_EQ(Distance2D(3, 4, 0, 0), 5.0);
  // Squares beyond the range of a Double stay finite in extended precision.
  EXPECT_DOUBLE_EQ(Distance2D(0, 0, 3e200, 4e200), 5e200);
  EXPECT_DOUBLE_EQ(Distance2D(0, 0, 3e-200, 4e-200), 5e-200);
  // Extended precision: the nearest Double to the true distance.
  const Double x = 1e8 + 0.1, y = 1.0 / 3.0;
  const long double dx = x, dy = y;
  EXPECT_EQ(Distance2D(0, 0, x, y), static_cast<Double>(std::sqrt(dx * dx + dy * dy)));
}

TEST(RoundDigits, Table) {
  const struct {
    Integer digits, mode;
    Double x, r;
  } cases[] = {
      // the three modes
      {1, 0, 0.25, 0.2},
      {1, 1, 0.25, 0.3},
      {1, 2, 0.25, 0.3},
      {1, 2, -0.25, -0.3},
      {1, 0, -0.25, -0.2},
      {1, 7, 0.24, 0.2},
      // whole numbers
      {0, 1, 2.05, 2.0},
      {0, 1, 2.125, 3.0},
      {0, 0, 2.9, 2.0},
      {0, 2, 2.5, 3.0},
      {0, 2, -2.5, -3.0},
      // digits outside 1..14 count as none
      {-1, 0, 2.9, 2.0},
      {15, 0, 2.9, 2.0},
      {14, 0, 0.5, 0.5},
      {3, 2, 1.23456, 1.235},
      {2, 0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundDigits(c.digits, c.mode, c.x), c.r)
        << "digits " << c.digits << " mode " << c.mode << " x " << c.x;
  }
}

}  // namespace
