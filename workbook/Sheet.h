// A sheet as a spreadsheet shows it: the texts of its visible cells, its
// merged ranges and each cell's alignment. What the workbook readers give
// back; it knows nothing of the table, the drawing or the window.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Types.h"

namespace workbook {

enum class HAlign : std::uint8_t { None, Left, Center, Right };
enum class VAlign : std::uint8_t { None, Top, Center, Bottom };

// One cell with something to show (text or alignment). Col and Row count the
// visible columns and rows from 0 (hidden ones are left out). A line break in
// the text is U+000A.
struct SheetCell {
  Integer Col = 0, Row = 0;
  String Text;
  HAlign H = HAlign::None;
  VAlign V = VAlign::None;
};

// A merged range in visible cells: (Col, Row) is its top-left cell.
struct SheetMerge {
  Integer Col = 0, Row = 0, Cols = 1, Rows = 1;
};

struct Sheet {
  Integer Cols = 0, Rows = 0;      // the visible size, trailing empty rows and columns cut
  std::vector<SheetCell> Cells;    // row by row, left to right
  std::vector<SheetMerge> Merges;  // not overlapping, each inside Cols x Rows
  std::vector<String> Warnings;    // what was dropped or guessed, in the user's language
};

// Column and row (from 0) of an A1 reference such as "B3" or "XFD1048576";
// false for anything else (beyond XFD or row 1048576, lower case, trailing text).
bool ParseCellRef(std::string_view ref, Integer& col, Integer& row);

// The largest sheet a workbook may have: Excel's own limits.
constexpr Integer kMaxSheetCols = 16384;
constexpr Integer kMaxSheetRows = 1048576;

}  // namespace workbook
