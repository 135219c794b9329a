// The clipboard as a table: a spreadsheet puts its cells there in formats of
// its own beside the plain text, and the richest one it can read wins
// ("XML Spreadsheet" with the values and number formats, then "HTML Format"
// with the shown texts, then the tab-separated text).
#pragma once

#include <vector>

#include "base/Types.h"
#include "table/TableGrid.h"
#include "table/WorkbookImport.h"
#include "workbook/Sheet.h"

// The names under which spreadsheets register their clipboard formats.
inline constexpr char16_t kClipXmlSpreadsheet[] = u"XML Spreadsheet";
inline constexpr char16_t kClipHtml[] = u"HTML Format";

struct ClipboardTable {
  enum class Kind { None, Sheet, Text };
  Kind kind = Kind::None;
  workbook::Sheet sheet;  // Kind::Sheet
  String text;            // Kind::Text: the plain text, for the text rules
  // A richer format that was there but could not be used, and why; empty
  // when none was passed over.
  String note;
};

// Reads the richest table the clipboard holds. A format that is broken or
// breaks a cap is passed over for the next one (`note` says why).
ClipboardTable ReadClipboardTable();
