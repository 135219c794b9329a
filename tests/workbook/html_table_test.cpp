/*
 * Runs small HTML documents through ReadHtmlTable and compares the returned sheet with the text a
 * reader of the table would see. Read joins the two ends: it puts a clipboard header in front with
 * WithHeader, calls the reader, and flattens the sheet with Dump or turns a refusal into "none:"
 * plus the message, so success and refusal compare as plain strings. Alignment is not part of that
 * string, so the tests that care about it look into the sheet's Cells. One test sets the message
 * language first, because it searches the English text of the error.
 */
#include "workbook/HtmlTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/Utf.h"
#include "tests/workbook/SheetDump.h"
#include "util/Messages.h"

namespace {

using workbook::ReadHtmlTable;

// The clipboard's form: a header of byte offsets, then the HTML.
std::string WithHeader(const std::string& html) {
  // The header comes to 105 characters with ten-digit offsets, so 200 leaves room to spare.
  char head[200];
  // Padding to ten digits keeps the header the same length whatever the offsets are. The two
  // passes below depend on that.
  const char* fmt =
      "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\n"
      "StartFragment:%010zu\r\nEndFragment:%010zu\r\n";
  // The offsets count from the start of the header, so its own length must be known first. This
  // pass with zeros measures it.
  const size_t len = std::snprintf(head, sizeof head, fmt, size_t{0}, size_t{0}, size_t{0},
                                   size_t{0});
  // For the 35 bytes of a table holding "in", the header says StartHTML 105 and EndHTML 140. The
  // fragment is given the same bounds as the HTML.
  std::snprintf(head, sizeof head, fmt, len, len + html.size(), len, len + html.size());
  return head + html;
}

// A result of exactly "none:" means that no sheet came back and the error stayed empty: a text
// without a table is not reported as a failure. A refusal with a reason would show the reason
// after the colon.
std::string Read(const std::string& html) {
  String error;
  auto sheet = ReadHtmlTable(WithHeader(html), error);
  if (!sheet) return "none:" + Utf16ToUtf8(error);
  return Dump(*sheet);
}

// The expected text has '|' between cells, a newline between rows and '~' for a line break inside
// a cell. Merges follow as +column,row and widthxheight, counted from zero: "+2,0 1x2" is the
// third cell of the first row, two rows high.
struct Case {
  const char* what;
  const char* html;
  const char* expected;
};

TEST(HtmlTable, CellsAsShown) {
  // In the colspan case, c asks for five columns, but b's rowspan holds column 1, so c stays one
  // wide, without a merge, and d lands in column 2. In the hidden-row case, m spans three rows of
  // which one is hidden, hence 1x2; the hidden cell h takes no column, so 4 starts its row. The
  // last three references of the entities case, zero, a lone surrogate and a number past Unicode's
  // end, each give U+FFFD.
  const Case cases[] = {
      // spans
      {"merged header", "<table><tr><td colspan=2>品名</td><td rowspan=2>数量</td></tr>"
                        "<tr><td>A</td><td>B</td></tr><tr><td>1</td><td>2</td><td>3</td></tr></table>",
       "品名||数量\nA|B|\n1|2|3 +0,0 2x1 +2,0 1x2"},
      {"a span from above pushes the next cell right",
       "<table><tr><td rowspan=3>x</td><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
       "x|a|\n|b|\n|c|d +0,0 1x3"},
      {"a colspan running into a taken cell stops short",
       "<table><tr><td>a</td><td rowspan=2>b</td></tr><tr><td colspan=5>c</td><td>d</td></tr></table>",
       "a|b|\nc||d +1,0 1x2"},
      {"a rowspan past the last row is cut", "<table><tr><td rowspan=9>a</td><td>b</td></tr></table>",
       "a|b"},
      {"a span of nonsense is one cell", "<table><tr><td colspan=0 rowspan=x>a</td><td>b</td></tr></table>",
       "a|b"},
      // text
      {"blanks fold, <br> breaks, a trailing break goes",
       "<table><tr><td>\n  PAC   280 \n</td><td>一行目<br>\r\n   二行目<br></td></tr></table>",
       "PAC 280|一行目~二行目"},
      {"blocks inside a cell are lines", "<table><tr><td><p>a</p><p>b</p><div>c</div></td></tr></table>",
       "a~b~c"},
      {"entities", "<table><tr><td>&amp;&lt;&gt;&quot;&apos;|a&nbsp;&nbsp;b|&#x41;&#65;&#12354;|"
                   "x&#10;y|&unknown; & &amp|&#0;&#xD800;&#99999999;</td></tr></table>",
       "&<>\"'|a  b|AAあ|x~y|&unknown; & &amp|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"the reading of a ruby is not shown",
       "<table><tr><td><ruby>東京<rp>(</rp><rt>とうきょう</rt><rp>)</rp></ruby>都</td></tr></table>",
       "東京都"},
      {"a table in a cell gives its text a row a line",
       "<table><tr><td><table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table></td>"
       "<td>d</td></tr></table>",
       "a b~c|d"},
      // extent
      {"trailing empty rows and columns are cut, leading ones kept",
       "<table><tr><td></td><td></td><td></td></tr><tr><td></td><td>x</td><td></td></tr>"
       "<tr><td></td></tr></table>",
       "|\n|x"},
      {"the first table with cells; text around it ignored",
       "<p>title</p><table></table><table><tr><td>a</td></tr></table><table><tr><td>b</td></tr></table>",
       "a"},
      {"rows without a table", "<tr><td>a<td>b<tr><td>c", "a|b\nc|"},
      // hidden rows
      {"rows hidden by style are left out and shorten a merge",
       "<table><tr><td rowspan=3>m</td><td>1</td></tr><tr style='display: none'><td>2</td></tr>"
       "<tr><td>3</td></tr><tr><td style=\"display:none\">h</td><td>4</td></tr></table>",
       "m|1\n|3\n4| +0,0 1x2"},
      // nothing
      {"no table", "<p>just text</p>", "none:"},
      {"a table with empty cells only", "<table><tr><td> </td><td><br></td></tr></table>", "none:"},
  };
  // EXPECT lets the remaining cases run after a failure, and the case's name says which one it
  // was.
  for (const Case& c : cases) EXPECT_EQ(Read(c.html), c.expected) << c.what;
}

TEST(HtmlTable, OffsetsOfTheHeader) {
  // Only StartHTML..EndHTML is HTML; a broken header falls back to the first tag.
  const std::string html = "<table><tr><td>in</td></tr></table>";
  String error;
  // The second table begins at byte 140, the very offset EndHTML gives, so it lies outside the
  // HTML.
  auto sheet = ReadHtmlTable(WithHeader(html) + "<table><tr><td>out</td></tr></table>", error);
  // ASSERT leaves the test here when there is no sheet, since the next line dereferences it.
  ASSERT_TRUE(sheet);
  EXPECT_EQ(Dump(*sheet), "in");
  // StartHTML is negative and EndHTML lies far past the text, so neither can be used. Adding '\0'
  // as a character puts a real NUL at the end; as a string literal it would add nothing.
  sheet = ReadHtmlTable("Version:1.0\r\nStartHTML:-1\r\nEndHTML:99999\r\n" + html + '\0', error);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(Dump(*sheet), "in");
  sheet = ReadHtmlTable(html, error);  // no header at all
  ASSERT_TRUE(sheet);
  EXPECT_EQ(Dump(*sheet), "in");
}

// What a spreadsheet puts there: conditional comments, Office style sheets,
// <col> tags, cells never closed, a hidden row kept for old readers.
TEST(HtmlTable, SpreadsheetFragment) {
  // The cell in the <!--[if ...]> block sits in a comment and must not count. The <![if ...]>
  // further down is no comment, so its row is markup like the others and drops out by its
  // display:none. The cell with 二行目 is ended by the next <td>.
  const std::string html =
      "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\">\r\n<head>\r\n"
      "<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">\r\n"
      "<style>\r\n<!--table\r\n\t{mso-displayed-decimal-separator:\"\\.\";}\r\n"
      ".xl65\r\n\t{mso-style-parent:style0;\r\n\ttext-align:center;\r\n\tvertical-align:middle;}\r\n"
      ".xl66\r\n\t{mso-number-format:\"\\#\\,\\#\\#0\";\r\n\ttext-align:right;}\r\n-->\r\n</style>\r\n"
      "</head>\r\n<body link=\"#0563C1\">\r\n"
      "<!--[if gte mso 9]><xml><x:ExcelWorkbook><td>not a cell</td></x:ExcelWorkbook></xml><![endif]-->\r\n"
      "<table border=0 cellpadding=0 cellspacing=0 width=128 style='border-collapse:collapse'>\r\n"
      " <col width=64 span=2 style='width:48pt'>\r\n"
      "<!--StartFragment-->\r\n"
      " <tr height=18>\r\n  <td colspan=2 height=18 class=xl65 width=128>見出し</td>\r\n </tr>\r\n"
      " <tr height=36>\r\n  <td height=36 class=xl65 style='white-space:normal'>一行目<br "
      "style='mso-data-placement:same-cell;' />二行目\r\n  <td class=xl66 x:num=\"1250000\">1,250,000\r\n"
      " </tr>\r\n"
      "<!--EndFragment-->\r\n"
      " <![if supportMisalignedColumns]>\r\n <tr height=0 style='display:none'>\r\n"
      "  <td width=64 style='width:48pt'>stray</td>\r\n </tr>\r\n <![endif]>\r\n"
      "</table>\r\n</body>\r\n</html>\r\n";
  String error;
  auto sheet = ReadHtmlTable(WithHeader(html), error);
  ASSERT_TRUE(sheet);
  // The number is taken from the cell's text, with its commas, not from the x:num attribute.
  EXPECT_EQ(Dump(*sheet), "見出し|\n一行目~二行目|1,250,000 +0,0 2x1");
  // The column under the two-wide heading has no entry of its own, so index 2 is the number.
  ASSERT_EQ(sheet->Cells.size(), 3u);
  EXPECT_EQ(sheet->Cells[0].H, workbook::HAlign::Center);
  EXPECT_EQ(sheet->Cells[0].V, workbook::VAlign::Center);
  EXPECT_EQ(sheet->Cells[2].H, workbook::HAlign::Right);
  // The class xl66 sets text-align alone, so the vertical alignment stays unset.
  EXPECT_EQ(sheet->Cells[2].V, workbook::VAlign::None);
}

// A sheet that another spreadsheet program saved as HTML (see the script
// beside it): merged cells, a line break, numbers as shown, a hidden row.
TEST(HtmlTable, FileOfAnotherProgram) {
  // The macro is joined to the path as adjacent literals, so it must be a string literal that ends
  // in a separator. Binary mode keeps the line ends as they are in the file.
  std::FILE* f = std::fopen(Q362_FIXTURES "clipboard/libreoffice.html", "rb");
  ASSERT_NE(f, nullptr);
  std::string html;
  char buf[4096];
  // The buffer is not terminated, so the count from fread goes along with it. Zero ends the loop.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) html.append(buf, n);
  std::fclose(f);
  String error;
  auto sheet = ReadHtmlTable(WithHeader(html), error);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(Dump(*sheet),
            "品名||数量\nPAC 280|一行目~二行目|\n1,250,000|12.5%|2027/3/31\n"
            "A&B <x>|0.8|1\nlast|| +0,0 2x1 +2,0 1x2");
  EXPECT_EQ(sheet->Cells[0].H, workbook::HAlign::Center);
  EXPECT_EQ(sheet->Cells[0].V, workbook::VAlign::Center);
}

TEST(HtmlTable, AlignmentFromAttributesAndStyle) {
  String error;
  // There is no clipboard header here, so the reader starts from the first tag. Cell a has no
  // alignment of its own and takes the row's; b and c override it, one by attributes and one by
  // style.
  auto sheet = ReadHtmlTable(
      "<table><tr align=right><td>a</td><td align=left valign=top>b</td>"
      "<td style='text-align:center;vertical-align:bottom'>c</td><td align=justify>d</td></tr></table>",
      error);
  ASSERT_TRUE(sheet);
  // The checks below index up to Cells[3], so the count must hold first.
  ASSERT_EQ(sheet->Cells.size(), 4u);
  using workbook::HAlign;
  using workbook::VAlign;
  EXPECT_EQ(sheet->Cells[0].H, HAlign::Right);
  EXPECT_EQ(sheet->Cells[1].H, HAlign::Left);
  EXPECT_EQ(sheet->Cells[1].V, VAlign::Top);
  EXPECT_EQ(sheet->Cells[2].H, HAlign::Center);
  EXPECT_EQ(sheet->Cells[2].V, VAlign::Bottom);
  EXPECT_EQ(sheet->Cells[3].H, HAlign::Right);  // a word it does not know keeps the row's
}

TEST(HtmlTable, CapsRefuseAndSayWhich) {
  msg::SetLanguage(msg::Lang::En);
  String error;
  // A colspan of 20000 exceeds the 16384 columns a sheet may have. It is refused, not cut the way
  // a rowspan past the last row is.
  EXPECT_FALSE(ReadHtmlTable("<table><tr><td colspan=20000>a</td><td>b</td></tr></table>", error));
  EXPECT_NE(Utf16ToUtf8(error).find("16384"), std::string::npos) << Utf16ToUtf8(error);
  // The cell past the cap is the last one, left open at the end of the text.
  EXPECT_FALSE(workbook::ReadHtmlTableCapped("<table><tr><td>a<td>b<tr><td>c", error, 2));
  EXPECT_NE(Utf16ToUtf8(error).find("(at most 2)"), std::string::npos) << Utf16ToUtf8(error);
}

}  // namespace
