// Workbook import: a table file that is a workbook (.xlsx, .xlsm, .ods, by
// its content, whatever its name) fills the grid from one of its sheets, with
// the sheet's merged ranges, line breaks and alignment.
#pragma once

#include <string_view>
#include <vector>

#include "base/Types.h"
#include "table/TableGrid.h"
#include "workbook/Sheet.h"

// True when the bytes are a workbook's: a ZIP archive, or the compound file
// of an old .xls or a workbook with a password (both refused with a message
// that says what to do, rather than read as text).
bool IsWorkbookBytes(std::string_view bytes);
// The same for the first bytes of a file; false when it cannot be read.
bool IsWorkbookFile(const String& path);

struct WorkbookLoad {
  bool Ok = false;
  String Error;                   // why it failed, in the user's language
  std::vector<String> Warnings;   // what was dropped or guessed
};

// Fills the grid from sheet `sheet` (empty: the first visible one) of the
// workbook in `bytes`, or of the file at `path`. On failure the grid is left
// as it was.
WorkbookLoad LoadWorkbookBytes(std::string_view bytes, std::u16string_view sheet, TableGrid& grid);
WorkbookLoad LoadWorkbookFile(const String& path, std::u16string_view sheet, TableGrid& grid);

// The grid of a sheet: at most kTableMaxCellsPerLine columns, like a line of
// table text (a warning says so when more are cut).
void SheetToGrid(const workbook::Sheet& sheet, TableGrid& grid, std::vector<String>& warnings);
