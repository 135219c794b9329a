/*
 * Parses an A1 reference into a zero-based column and row, writing the outputs only once the whole
 * string has passed.
 */
#include "workbook/Sheet.h"

namespace workbook {

bool ParseCellRef(std::string_view ref, Integer& col, Integer& row) {
  size_t i = 0;
  std::int64_t c = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3) {
    // Letters count from 1, not 0: "AA" gives 1 * 26 + 1 = 27.
    c = c * 26 + (ref[i] - 'A' + 1);
    ++i;
  }
  if (i == 0 || c > kMaxSheetCols) return false;
  const size_t digits = i;
  std::int64_t r = 0;
  while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && i - digits < 7) {
    r = r * 10 + (ref[i] - '0');
    ++i;
  }
  if (i == digits || i != ref.size() || ref[digits] == '0' || r > kMaxSheetRows) return false;
  col = static_cast<Integer>(c - 1);
  row = static_cast<Integer>(r - 1);
  return true;
}

}  // namespace workbook
