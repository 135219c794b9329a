// A workbook recognised by its content, and the one sheet of it that a table
// is made of: the first visible sheet in the workbook's own order, or the
// one the user names.
#pragma once

#include <string_view>
#include <vector>

#include "base/Types.h"
#include "workbook/Sheet.h"

namespace workbook {

enum class WorkbookKind {
  None,       // not a workbook (a text table, say)
  Zip,        // a ZIP archive: .xlsx / .xlsm / .ods, or damaged
  Compound,   // an old .xls, or a workbook encrypted with a password
};

// What the first bytes of a file say it is.
WorkbookKind DetectWorkbook(std::string_view bytes);
// True for a compound file that holds a workbook: an old .xls, or a workbook
// encrypted with a password (a document of another kind holds neither).
bool IsCompoundWorkbook(std::string_view bytes);

// Reads sheet `sheetName` (empty: the first visible one) of the workbook in
// `bytes`. False with a message in the user's language when it cannot.
bool ReadWorkbook(std::string_view bytes, std::u16string_view sheetName, Sheet& out,
                  String& error);

}  // namespace workbook
