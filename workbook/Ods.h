// .ods workbooks: each cell's shown text as the file stores it (its
// paragraphs, spaces, tabs and line breaks), spans and covered cells, hidden
// sheets, rows and columns; runs of repeated empty rows and columns cost
// nothing however long they are.
#pragma once

#include <string_view>

#include "base/Types.h"
#include "workbook/Sheet.h"
#include "workbook/Zip.h"

namespace workbook {

// Reads sheet `sheetName` (empty: the first visible one). False with the
// message in `error`.
bool ReadOds(const Zip& zip, std::u16string_view sheetName, Sheet& out, String& error);

}  // namespace workbook
