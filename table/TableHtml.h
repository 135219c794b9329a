// A sheet as the "HTML Format" item of the clipboard: one HTML table whose
// merged ranges are cells with colspan and rowspan, line breaks <br>, each
// cell's alignment and number format in its style, so that a paste into a
// spreadsheet keeps what the drawing shows.
#pragma once

#include <string>

#include "workbook/Sheet.h"

// The whole clipboard item: a header of byte offsets (StartHTML, EndHTML,
// StartFragment, EndFragment, ten digits each) and the UTF-8 document, its
// table between the fragment marks.
std::string ClipboardHtml(const workbook::Sheet& sheet);
