/*
 * Builds SpreadsheetML workbooks as text, reads them with ReadSpreadsheetMl and compares the sheet
 * with what the program would show. S and V write single cells, the tests join them into rows,
 * Book puts the workbook and its styles around them, and Read flattens the result with Dump or
 * gives "none:" and the error. Tests that need alignment, warnings or a certain refusal call the
 * reader directly. Those that search a message set English first.
 */
#include "workbook/SpreadsheetMl.h"

#include <gtest/gtest.h>

#include <string>

#include "base/Utf.h"
#include "tests/workbook/SheetDump.h"
#include "util/Messages.h"

namespace {

using workbook::ReadSpreadsheetMl;

// A clipboard workbook around a table's rows, with the styles the cases use.
std::string Book(const std::string& table, const std::string& options = "") {
  // The options land inside <ExcelWorkbook>, where the 1904 switch belongs, and the table inside
  // <Table>. The expanded counts say nine by nine whatever the case holds, and the results are not
  // widened to that. Style "mid" has no number format and gets 0.0 from its parent "one". Style
  // "odd" has five sections, one more than a format may have. "Default" sets a vertical alignment
  // but no horizontal one.
  return "<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n"
         "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
         " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
         " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
         " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
         " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n"
         " <ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">" + options +
         "</ExcelWorkbook>\r\n"
         " <Styles>\r\n"
         "  <Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment ss:Vertical=\"Center\"/>"
         "<Font ss:FontName=\"游ゴシック\" x:CharSet=\"128\"/><NumberFormat/></Style>\r\n"
         "  <Style ss:ID=\"grp\"><NumberFormat ss:Format=\"#,##0\"/></Style>\r\n"
         "  <Style ss:ID=\"pct\"><NumberFormat ss:Format=\"Percent\"/></Style>\r\n"
         "  <Style ss:ID=\"fix\"><NumberFormat ss:Format=\"Fixed\"/></Style>\r\n"
         "  <Style ss:ID=\"std\"><NumberFormat ss:Format=\"Standard\"/></Style>\r\n"
         "  <Style ss:ID=\"day\"><NumberFormat ss:Format=\"Short Date\"/></Style>\r\n"
         "  <Style ss:ID=\"era\"><NumberFormat "
         "ss:Format=\"[$-411]ggge&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/></Style>\r\n"
         "  <Style ss:ID=\"one\"><NumberFormat ss:Format=\"0.0\"/></Style>\r\n"
         "  <Style ss:ID=\"odd\"><NumberFormat ss:Format=\"0;0;0;@;0\"/></Style>\r\n"
         "  <Style ss:ID=\"yes\"><NumberFormat ss:Format=\"Yes/No\"/></Style>\r\n"
         "  <Style ss:ID=\"mid\" ss:Parent=\"one\"><Alignment ss:Horizontal=\"Center\" "
         "ss:Vertical=\"Top\" ss:WrapText=\"1\"/></Style>\r\n"
         " </Styles>\r\n"
         " <Worksheet ss:Name=\"Sheet1\">\r\n"
         "  <Table ss:ExpandedColumnCount=\"9\" ss:ExpandedRowCount=\"9\" x:FullColumns=\"1\"\r\n"
         "   x:FullRows=\"1\" ss:DefaultRowHeight=\"18.75\">\r\n" +
         table +
         "  </Table>\r\n"
         "  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\"><Selected/>"
         "</WorksheetOptions>\r\n"
         " </Worksheet>\r\n"
         "</Workbook>\r\n";
}

// The text goes in unescaped, so callers write entities such as &amp; or &#10; themselves. The
// attributes follow "<Cell" directly and must begin with a space.
std::string S(const std::string& text, const std::string& attrs = "") {
  return "<Cell" + attrs + "><Data ss:Type=\"String\">" + text + "</Data></Cell>";
}
// The style must be one of the IDs that Book declares. The value is written as it stands, so a
// case can pass "12abc" as a Number.
std::string V(const std::string& type, const std::string& value, const std::string& style) {
  return "<Cell ss:StyleID=\"" + style + "\"><Data ss:Type=\"" + type + "\">" + value +
         "</Data></Cell>";
}

// Without a sheet the result is "none:" and the message; nothing after the colon means that no
// reason was given, as for a table without rows.
std::string Read(const std::string& bytes) {
  String error;
  auto sheet = ReadSpreadsheetMl(bytes, error);
  if (!sheet) return "none:" + Utf16ToUtf8(error);
  return Dump(*sheet);
}

// The table is a std::string because S and V put it together at run time. The expected text is in
// Dump's notation.
struct Case {
  const char* what;
  std::string table;
  const char* expected;
};

TEST(SpreadsheetMl, CellsAsShown) {
  msg::SetLanguage(msg::Lang::En);
  // In the hidden case, Span="1" hides one column more than the one it stands on, so columns 2 and
  // 3 go. MergeAcross="3" covers four columns, of which two remain, and the hidden second row
  // moves the merge up: "+0,1 2x1". In the covered case, "stale" has no index and falls into the
  // column that m reaches down into, so its text is dropped and y keeps column 2.
  const Case cases[] = {
      // places
      {"a cell skips ahead by index",
       "<Row>" + S("a") + S("c", " ss:Index=\"3\"") + S("d") + "</Row>", "a||c|d"},
      {"rows skip ahead by index",
       "<Row>" + S("a") + "</Row><Row ss:Index=\"3\">" + S("b", " ss:Index=\"2\"") + "</Row>",
       "a|\n|\n|b"},
      {"merged across and down; the next row skips the covered cell by index",
       "<Row>" + S("見出し", " ss:MergeAcross=\"1\"") + S("数量", " ss:MergeDown=\"1\"") +
           "</Row><Row>" + S("A") + S("B") + "</Row>",
       "見出し||数量\nA|B| +0,0 2x1 +2,0 1x2"},
      {"a value under a merged range is not shown",
       "<Row>" + S("m", " ss:MergeDown=\"1\"") + S("x") + "</Row><Row>" + S("stale") + S("y") +
           "</Row>",
       "m|x\n|y +0,0 1x2"},
      {"hidden rows and columns are left out",
       "<Column ss:Width=\"50\"/><Column ss:Hidden=\"1\" ss:Span=\"1\"/>"
       "<Row>" + S("a") + S("h1") + S("h2") + S("d") + "</Row>"
       "<Row ss:Hidden=\"1\">" + S("gone") + "</Row>"
       "<Row>" + S("wide", " ss:MergeAcross=\"3\"") + "</Row>",
       "a|d\nwide| +0,1 2x1"},
      // texts
      {"line breaks and entities", "<Row>" + S("一行目&#10;二行目") + S("A&amp;B&lt;&gt;") +
                                       S("x&#13;&#10;y") + "</Row>",
       "一行目~二行目|A&B<>|x~y"},
      {"rich text joined; a comment is not shown",
       "<Row><Cell><ss:Data ss:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
       "<B>太字</B><Font html:Color=\"#FF0000\">赤</Font></ss:Data>"
       "<Comment ss:Author=\"u\"><ss:Data><B>memo</B></ss:Data></Comment></Cell></Row>",
       "太字赤"},
      // values as the sheet shows them
      {"numbers in their formats",
       "<Row>" + V("Number", "1250000", "grp") + V("Number", "0.125", "pct") +
           V("Number", "2.5", "fix") + V("Number", "1234.5", "std") + V("Number", "0.75", "one") +
           V("Number", "0.1", "Default") + "</Row>",
       "1,250,000|12.50%|2.50|1,234.50|0.8|0.1"},
      {"dates, the era, truth values, errors",
       "<Row>" + V("DateTime", "2027-03-31T00:00:00.000", "day") +
           V("DateTime", "2019-05-01T00:00:00.000", "era") +
           V("DateTime", "2027-03-31T13:30:00.000", "Default") + V("Boolean", "1", "Default") +
           V("Error", "#DIV/0!", "Default") + V("Number", "0", "yes") + "</Row>",
       "2027/3/31|令和1年5月1日|2027/3/31 13:30|TRUE|#DIV/0!|No"},
      {"a value that is no number stays as written",
       "<Row>" + V("Number", "12abc", "grp") + V("DateTime", "someday", "day") + "</Row>",
       "12abc|someday"},
      // nothing
      {"no rows", "", "none:"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(Book(c.table)), c.expected) << c.what;
}

TEST(SpreadsheetMl, StylesGiveAlignmentAndInherit) {
  String error;
  // Three NUL bytes follow the closing tag. The count constructor is needed, as a literal of NULs
  // would end at the first one.
  auto sheet = ReadSpreadsheetMl(
      Book("<Row>" + V("Number", "0.75", "mid") + S("plain") + "</Row>") + std::string(3, '\0'),
      error);
  ASSERT_TRUE(sheet) << Utf16ToUtf8(error);
  // 0.75 in the inherited format 0.0 rounds to 0.8; had the parent been ignored, it would read
  // 0.75.
  EXPECT_EQ(Dump(*sheet), "0.8|plain");  // the parent's format, trailing NULs ignored
  ASSERT_EQ(sheet->Cells.size(), 2u);
  EXPECT_EQ(sheet->Cells[0].H, workbook::HAlign::Center);
  EXPECT_EQ(sheet->Cells[0].V, workbook::VAlign::Top);
  // A cell without a StyleID takes the style "Default", which names no horizontal alignment.
  EXPECT_EQ(sheet->Cells[1].H, workbook::HAlign::None);
  EXPECT_EQ(sheet->Cells[1].V, workbook::VAlign::Center);  // the default style's
}

// 2027-03-31 is day 46477 in the usual calendar and 45015 in the 1904 one. Counting in one and
// showing in the other would move the date by 1462 days, so an unchanged date proves that both
// steps agree.
TEST(SpreadsheetMl, DatesOfThe1904System) {
  String error;
  auto sheet = ReadSpreadsheetMl(
      Book("<Row>" + V("DateTime", "2027-03-31T00:00:00.000", "day") + "</Row>", "<Date1904/>"),
      error);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(Dump(*sheet), "2027/3/31");
}

TEST(SpreadsheetMl, BadDocumentsAreRefusedWithAReason) {
  msg::SetLanguage(msg::Lang::En);
  // In order: a document type with an entity, a workbook cut off while its elements are still
  // open, a root element in another namespace, and plain text. They share one message, so the loop
  // looks for the same word in all four.
  const std::string broken[] = {
      "<!DOCTYPE Workbook [<!ENTITY x \"y\">]>" + Book("<Row>" + S("&x;") + "</Row>"),
      Book("<Row>" + S("a") + "</Row>").substr(0, 900),
      "<Workbook xmlns=\"urn:other\"/>",
      "not xml at all",
  };
  for (const std::string& bytes : broken) {
    String error;
    EXPECT_FALSE(ReadSpreadsheetMl(bytes, error)) << bytes;
    EXPECT_NE(Utf16ToUtf8(error).find("damaged"), std::string::npos) << Utf16ToUtf8(error);
  }
  // Row 1048577 is one past the last row of a sheet. The XML itself is sound, so the message has
  // to name the limit instead of calling the file damaged.
  String error;
  EXPECT_FALSE(ReadSpreadsheetMl(
      Book("<Row ss:Index=\"1048577\">" + S("far") + "</Row>"), error));
  EXPECT_NE(Utf16ToUtf8(error).find("1048576"), std::string::npos) << Utf16ToUtf8(error);
}

TEST(SpreadsheetMl, UnsupportedFormatShowsGeneralAndNamesTheCell) {
  msg::SetLanguage(msg::Lang::En);
  String error;
  // The number stands in the second cell of the second row, which makes it B2 in the warning.
  auto sheet = ReadSpreadsheetMl(
      Book("<Row>" + S("x") + "</Row><Row>" + S("y") + V("Number", "1.5", "odd") + "</Row>"),
      error);
  ASSERT_TRUE(sheet);
  // The format cannot be used, yet the sheet is still returned, with the value in General and one
  // warning beside it.
  EXPECT_EQ(Dump(*sheet), "x|\ny|1.5");
  ASSERT_EQ(sheet->Warnings.size(), 1u);
  EXPECT_NE(Utf16ToUtf8(sheet->Warnings[0]).find("B2"), std::string::npos)
      << Utf16ToUtf8(sheet->Warnings[0]);
}

}  // namespace
