// A found table as the model: the lines of a cell, where its text stands,
// joined cells as merged ranges, columns without width, and the HTML that
// the clipboard gets.
#include <gtest/gtest.h>

#include <string>

#include "table/FoundGrid.h"
#include "table/TableFind.h"
#include "table/TableHtml.h"
#include "exchange/JwwGaibu.h"
#include "util/TextDecode.h"
#include "tests/support/Drawing.h"

namespace {

void Line(TJGdata& jg, Double x1, Double y1, Double x2, Double y2) { PutLine(jg, x1, y1, x2, y2); }
// A text of characters 2 high and (half-width) 1 wide, its baseline's left
// end at (x, y).
void Text(TJGdata& jg, Double x, Double y, const String& s) { PutText(jg, x, y, s, 2); }

FoundTable Find(const TJGdata& jg) {
  TableSearch s = FindTableGrids(jg);
  PlaceTableTexts(jg, s, true);
  EXPECT_EQ(s.Tables.size(), 1u) << s.WhyNone;
  return s.Tables.empty() ? FoundTable{} : s.Tables[0];
}

std::string Cell(const FoundTable& t, Integer c, Integer r) { return Utf16ToUtf8(t.Cell(c, r)); }

TEST(FoundGrid, TextsOfACellAreJoinedByLinesAndBlanks) {
  TJGdata jg;
  for (Double y : {0.0, 20.0}) Line(jg, 0, y, 40, y);
  for (Double x : {0.0, 40.0}) Line(jg, x, 0, x, 20);
  // Two lines: the first of two texts side by side (drawn right one first),
  // the second a little off to the left and slightly lower on its right.
  Text(jg, 12, 14, u"top2");
  Text(jg, 2, 14.3, u"top1");
  Text(jg, 2, 8, u"mid");
  Text(jg, 1, 2, u"low1");
  Text(jg, 10, 2.5, u"low2");
  const FoundTable t = Find(jg);
  EXPECT_EQ(Cell(t, 0, 0), "top1 top2\nmid\nlow1 low2");
}

// A table of two rows: the top one (4 high) holds a text that fills each of
// its two cells 16 wide less a margin of 1 all round, so the margins are 1;
// the bottom one (20 high) holds the text under test, in its left cell or,
// merged, across both.
TEST(FoundGrid, AlignmentFromWhereTheTextStands) {
  struct Case {
    const char* what;
    bool merged;
    Double x, y;
    const char16_t* text;
    HAlign h;
    VAlign v;
  };
  const Case cases[] = {
      {"left, bottom", false, 1, 1, u"ab", HAlign::Left, VAlign::Bottom},
      {"centre", false, 7, 9, u"ab", HAlign::Center, VAlign::Center},
      {"right, top", false, 13, 17, u"ab", HAlign::Right, VAlign::Top},
      {"within a tenth of a character of the centre", false, 7.05, 9.05, u"ab", HAlign::Center,
       VAlign::Center},
      {"half a character right of the centre", false, 7.5, 9, u"ab", HAlign::Right, VAlign::Center},
      {"fills the cell's width", false, 1, 17, u"abcdefghijklmn", HAlign::None, VAlign::Top},
      {"centre of the merged range", true, 15, 1, u"ab", HAlign::Center, VAlign::Bottom},
      {"centre of its first column only", true, 7, 1, u"ab", HAlign::Left, VAlign::Bottom},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    for (Double y : {0.0, 20.0, 24.0}) Line(jg, 0, y, 32, y);
    for (Double x : {0.0, 32.0}) Line(jg, x, 0, x, 24);
    Line(jg, 16, c.merged ? 20 : 0, 16, 24);
    Text(jg, 1, 21, u"abcdefghijklmn");
    Text(jg, 17, 21, u"abcdefghijklmn");
    Text(jg, c.x, c.y, c.text);
    const FoundTable t = Find(jg);
    ASSERT_EQ(t.ColCount, 2) << c.what;
    const std::vector<CellSpan> spans = FoundSpans(t);
    ASSERT_EQ(spans.size(), c.merged ? 1u : 0u) << c.what;
    const std::vector<FoundAlignment> align = FoundAlignments(t, spans);
    ASSERT_EQ(align.size(), 3u) << c.what;
    // The texts that fill the top row can tell nothing.
    EXPECT_EQ(align[0].h, HAlign::None) << c.what;
    EXPECT_EQ(align[0].v, VAlign::None) << c.what;
    EXPECT_EQ(align[1].h, HAlign::None) << c.what;
    EXPECT_EQ(align[2].h, c.h) << c.what;
    EXPECT_EQ(align[2].v, c.v) << c.what;
  }
}

TEST(FoundGrid, OnlyRectangularJoinedCellsAreMergedRanges) {
  struct Case {
    const char* what;
    bool innerRowRuleRight, innerColRuleTop, innerColRuleBottom;
    std::vector<CellSpan> spans;
  };
  // A 2 x 2 table; which of its inner rule pieces are drawn.
  const Case cases[] = {
      {"all drawn", true, true, true, {}},
      {"top row joined", true, false, true, {{0, 0, 2, 1}}},
      {"right column joined", false, true, true, {{1, 0, 1, 2}}},
      {"an L of three cells", false, false, true, {}},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    for (Double y : {0.0, 20.0}) Line(jg, 0, y, 40, y);
    for (Double x : {0.0, 40.0}) Line(jg, x, 0, x, 20);
    Line(jg, 0, 10, 20, 10);
    if (c.innerRowRuleRight) Line(jg, 20, 10, 40, 10);
    if (c.innerColRuleTop) Line(jg, 20, 10, 20, 20);
    if (c.innerColRuleBottom) Line(jg, 20, 0, 20, 10);
    Text(jg, 1, 11, u"a");
    const FoundTable t = Find(jg);
    EXPECT_EQ(FoundSpans(t), c.spans) << c.what;
    const workbook::Sheet sheet = FoundTableSheet(t);
    EXPECT_EQ(sheet.Merges.size(), c.spans.size()) << c.what;
  }
}

TEST(FoundGrid, RulesDrawnOnOneAnotherAreAColumnWithoutWidth) {
  struct Case {
    const char* what;
    std::vector<Double> extra;  // x of a second rule over the whole height
    bool partial;               // a second rule at x = 20 over half the height only
    Integer cols;
    const char* row;  // the top row, cells joined by '|'
  };
  const Case cases[] = {
      {"none", {}, false, 2, "a|b"},
      {"inside", {20}, false, 3, "a||b"},
      {"twice inside", {20, 20}, false, 4, "a|||b"},
      {"at the left edge", {0}, false, 3, "|a|b"},
      {"at the right edge", {40}, false, 3, "a|b|"},
      {"over half the height", {}, true, 2, "a|b"},
  };
  for (const Case& c : cases) {
    TJGdata jg;
    for (Double y : {0.0, 10.0, 20.0}) Line(jg, 0, y, 40, y);
    for (Double x : {0.0, 20.0, 40.0}) Line(jg, x, 0, x, 20);
    for (Double x : c.extra) Line(jg, x, 20, x, 0);
    if (c.partial) Line(jg, 20, 0, 20, 10);
    Text(jg, 1, 11, u"a");
    Text(jg, 21, 11, u"b");
    const FoundTable t = Find(jg);
    ASSERT_EQ(t.ColCount, c.cols) << c.what;
    std::string row;
    for (Integer col = 0; col < t.ColCount; ++col) row += (col ? "|" : "") + Cell(t, col, 0);
    EXPECT_EQ(row, c.row) << c.what;
    EXPECT_TRUE(FoundSpans(t).empty()) << c.what;
  }
}

// The offsets in the header of the clipboard's HTML, by name.
size_t Offset(const std::string& html, const std::string& name) {
  const size_t at = html.find(name + ":");
  return at == std::string::npos ? std::string::npos : std::stoul(html.substr(at + name.size() + 1, 10));
}

TEST(TableHtml, MergedRangesLinesAndFormatsForAPaste) {
  workbook::Sheet s;
  s.Cols = 3;
  s.Rows = 3;
  auto cell = [&](Integer c, Integer r, const char16_t* text, workbook::HAlign h = workbook::HAlign::None,
                  workbook::VAlign v = workbook::VAlign::None) {
    s.Cells.push_back({c, r, text, h, v});
  };
  cell(0, 0, u"設備一覧", workbook::HAlign::Center, workbook::VAlign::Center);
  cell(0, 1, u"系統A\n(主)", workbook::HAlign::Left, workbook::VAlign::Top);
  cell(1, 1, u"1,250,000", workbook::HAlign::Right);
  cell(2, 1, u"a&b <c> \"d\"");
  cell(1, 2, u"007");
  cell(2, 2, u"1-2");
  s.Merges = {{0, 0, 3, 1}, {0, 1, 1, 2}};
  const std::string html = ClipboardHtml(s);

  // The header's offsets point at the document and at the table in it.
  const size_t startHtml = Offset(html, "StartHTML"), endHtml = Offset(html, "EndHTML");
  const size_t startFragment = Offset(html, "StartFragment"), endFragment = Offset(html, "EndFragment");
  ASSERT_EQ(endHtml, html.size());
  EXPECT_EQ(html.compare(startHtml, 6, "<html>"), 0);
  EXPECT_EQ(html.compare(endHtml - 7, 7, "</html>"), 0);
  const std::string fragment = html.substr(startFragment, endFragment - startFragment);
  EXPECT_EQ(html.compare(startFragment - 20, 20, "<!--StartFragment-->"), 0);
  EXPECT_EQ(html.compare(endFragment, 18, "<!--EndFragment-->"), 0);
  ASSERT_EQ(fragment.rfind("<table", 0), 0u);
  ASSERT_EQ(fragment.substr(fragment.size() - 8), "</table>");

  // Each row: cells covered by a merged range are left out.
  std::vector<std::string> rows;
  for (size_t at = 0; (at = fragment.find("<tr>", at)) != std::string::npos; at += 4) {
    rows.push_back(fragment.substr(at, fragment.find("</tr>", at) - at));
  }
  ASSERT_EQ(rows.size(), 3u);
  auto cells = [](const std::string& row) {
    size_t n = 0;
    for (size_t at = 0; (at = row.find("<td", at)) != std::string::npos; at += 3) ++n;
    return n;
  };
  EXPECT_EQ(cells(rows[0]), 1u);
  EXPECT_EQ(cells(rows[1]), 3u);
  EXPECT_EQ(cells(rows[2]), 2u);
  EXPECT_NE(rows[0].find("colspan=\"3\""), std::string::npos);
  EXPECT_EQ(rows[0].find("rowspan"), std::string::npos);
  EXPECT_NE(rows[1].find("rowspan=\"2\""), std::string::npos);
  EXPECT_NE(rows[0].find("text-align:center;vertical-align:middle"), std::string::npos);
  EXPECT_NE(rows[0].find("設備一覧"), std::string::npos);
  // Lines stay in their cell; text is escaped; numbers keep their look.
  EXPECT_NE(rows[1].find("系統A<br style=\"mso-data-placement:same-cell\">(主)"), std::string::npos);
  EXPECT_NE(rows[1].find(">a&amp;b &lt;c&gt; &quot;d&quot;</td>"), std::string::npos);
  EXPECT_NE(rows[1].find("mso-number-format:\"#,##0\";text-align:right'>1,250,000<"), std::string::npos);
  EXPECT_NE(rows[2].find("mso-number-format:\"000\"'>007<"), std::string::npos);
  EXPECT_NE(rows[2].find("mso-number-format:\"@\"'>1-2<"), std::string::npos);
}

}  // namespace
