// The table in the "XML Spreadsheet" format that a spreadsheet puts on the
// clipboard: a workbook of one worksheet whose cells hold their values
// (number, text, date, truth value, error) and whose styles hold the number
// formats, so each number is shown here as the sheet shows it. Cells may
// skip ahead by index and span columns and rows.
#pragma once

#include <optional>
#include <string_view>

#include "base/Types.h"
#include "workbook/Sheet.h"

namespace workbook {

// The first worksheet as a sheet; hidden rows and columns are left out.
// nullopt when the bytes hold no worksheet with a cell (`error` empty), or
// are not such a workbook, or break a cap (`error` says why).
std::optional<Sheet> ReadSpreadsheetMl(std::string_view clipboardBytes, String& error);

// The format code a named number format of this clipboard stands for
// ("Short Date", "Fixed", "Percent", ...); a code that is no such name is
// returned as it is.
std::string_view SpreadsheetMlFormat(std::string_view name);

}  // namespace workbook
