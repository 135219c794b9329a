// Writing a sheet as an .xlsx workbook: its texts, merged ranges, line
// breaks (wrapped) and alignment, one worksheet, deflated. A cell whose text
// a number format shows exactly is stored as a number with that format, so
// the sheet can compute with it; every other cell is text.
#pragma once

#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "workbook/Sheet.h"
#include "base/Types.h"

namespace workbook {

// A text that a number format shows exactly as it is written: `value` is the
// number to store, `format` the format code. "1,250,000" is 1250000 shown by
// "#,##0", "28.0" is 28.0 by "0.0", "007" is 7 by "000", "-4.5" is -4.5 by
// "0.0". Up to 15 significant digits; half-width characters only.
struct ExactNumber {
  std::string value;
  std::string format;
};
bool AsExactNumber(std::u16string_view text, ExactNumber& out);

// The workbook's bytes; empty when the sheet is too large for one (more rows
// or columns than a sheet holds, or more than 4 GiB).
std::string XlsxBytes(const Sheet& sheet);

// Writes the workbook to `path` atomically (the old file stays whole when
// the write fails). A sheet too large for a workbook fails with
// FileError::Kind::TooLarge.
bool WriteXlsx(const String& path, const Sheet& sheet, platform::FileError* error = nullptr);

}  // namespace workbook
