/*
 * Checks how spreadsheet files are recognised and turned into a TableGrid. Recognition is tried on
 * fixture files and on raw bytes, loading on a real workbook and a broken one. The column limit is
 * tested on a sheet built in memory, so it needs no fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Utf.h"
#include "table/WorkbookImport.h"
#include "util/Messages.h"

namespace {

String Fixture(const char* name) { return Utf8ToUtf16(std::string(Q362_FIXTURES) + name); }

TEST(WorkbookImport, AWorkbookIsKnownByItsContent) {
  EXPECT_TRUE(IsWorkbookFile(Fixture("workbook/libreoffice.ods")));
  EXPECT_TRUE(IsWorkbookFile(Fixture("workbook/openpyxl.xlsx")));
  EXPECT_FALSE(IsWorkbookFile(Fixture("workbook/openpyxl_xlsx-schedule.csv")));
  EXPECT_FALSE(IsWorkbookFile(Fixture("workbook/no such file")));
  const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // The explicit lengths keep the zero bytes: eight letters of two bytes make 16, while the bare
  // literal would end after W.
  EXPECT_TRUE(IsWorkbookBytes(compound + std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16)));
  EXPECT_FALSE(IsWorkbookBytes(compound + std::string("W\0o\0r\0d\0", 8)));  // a document
  EXPECT_FALSE(IsWorkbookBytes("PK"));
}

TEST(WorkbookImport, TheGridOfASheet) {
  TableGrid grid;
  const WorkbookLoad load = LoadWorkbookFile(Fixture("workbook/libreoffice.xlsx"), u"", grid);
  ASSERT_TRUE(load.Ok) << Utf16ToUtf8(load.Error);
  EXPECT_EQ(grid.ColCount, 4);
  EXPECT_EQ(grid.RowCount, 6);
  EXPECT_EQ(grid.Cell(3, 2), u"鉄筋 D13\n型枠あり");
  EXPECT_EQ(grid.Cell(1, 0), u"期間");
  EXPECT_EQ(grid.Cell(2, 0), u"");
  // Spans read column, row, columns, rows: {1, 0, 2, 1} covers columns 1 and 2 of row 0, so cell
  // (2, 0) above is empty.
  EXPECT_EQ(grid.Spans, (std::vector<CellSpan>{{0, 0, 1, 2}, {1, 0, 2, 1}, {3, 0, 1, 2}}));
  EXPECT_EQ(grid.CellHAlign(0, 0), HAlign::Center);
  EXPECT_EQ(grid.CellVAlign(3, 2), VAlign::Top);
  EXPECT_TRUE(grid.HasLayoutExtras());

  // A workbook that cannot be read leaves the grid as it was.
  msg::SetLanguage(msg::Lang::En);
  const WorkbookLoad bad = LoadWorkbookBytes("PK\x03\x04 truncated", u"", grid);
  EXPECT_FALSE(bad.Ok);
  // The match is on English wording, so the language must be set before the load.
  EXPECT_NE(Utf16ToUtf8(bad.Error).find("damaged or truncated"), std::string::npos);
  EXPECT_EQ(grid.Cell(1, 0), u"期間");
  EXPECT_EQ(grid.Spans.size(), 3u);
}

TEST(WorkbookImport, ColumnsPastTheTableLimitAreCutWithAWarning) {
  workbook::Sheet sheet;
  sheet.Cols = 300;
  sheet.Rows = 2;
  sheet.Cells = {{0, 0, u"a"}, {199, 0, u"edge", workbook::HAlign::Right}, {250, 0, u"gone"},
                 {5, 1, u"b"}};
  sheet.Merges = {{198, 1, 10, 1}, {210, 0, 2, 2}};
  TableGrid grid;
  std::vector<String> warnings;
  SheetToGrid(sheet, grid, warnings);
  EXPECT_EQ(grid.ColCount, 200);
  EXPECT_EQ(grid.RowCount, 2);
  EXPECT_EQ(grid.Cell(199, 0), u"edge");
  EXPECT_EQ(grid.CellHAlign(199, 0), HAlign::Right);
  EXPECT_EQ(grid.Cell(5, 1), u"b");
  // With 200 columns kept, the range from 198 shrinks from 10 columns to 2, and the one starting
  // at 210 is dropped.
  EXPECT_EQ(grid.Spans, (std::vector<CellSpan>{{198, 1, 2, 1}}));
  ASSERT_EQ(warnings.size(), 1u);
}

}  // namespace
