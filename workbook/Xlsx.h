// .xlsx and .xlsm workbooks: the sheet found through the workbook's
// relationships, its cells as the sheet shows them (shared and inline
// strings without their readings, numbers through their number format,
// booleans and errors), hidden rows and columns, merged ranges, alignment.
#pragma once

#include <string_view>

#include "base/Types.h"
#include "workbook/Sheet.h"
#include "workbook/Zip.h"

namespace workbook {

// Reads sheet `sheetName` (empty: the first visible worksheet). False with
// the message in `error`.
bool ReadXlsx(const Zip& zip, std::u16string_view sheetName, Sheet& out, String& error);

// A workbook string with its `_xHHHH_` escapes decoded (`_x005F_` is the
// underscore of a literal `_xHHHH_`) and CR LF / CR made line breaks.
String DecodeWorkbookText(std::string_view utf8);

}  // namespace workbook
