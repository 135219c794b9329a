// A found table as text that a spreadsheet opens or pastes: comma-separated
// values (quoted where a cell needs it, lines ended by CR LF) or tab-separated
// text as a spreadsheet puts it on the clipboard.
#pragma once

#include <string>

#include "table/TableFind.h"
#include "base/Types.h"

enum class TableTextFormat { Csv, Tsv };

// One line per row, every line ended by CR LF; a row has ColCount cells. A
// cell is put in double quotes (a double quote inside doubled) when it holds
// a blank (a space, a tab or another control character), a comma, the
// separator, a double quote or a line break, so that a spreadsheet and the
// table import both read it back unchanged.
String TableToText(const FoundTable& table, TableTextFormat format);

// Appends the same text to `out`.
void AppendTableText(String& out, const FoundTable& table, TableTextFormat format);

// Appends the same text in UTF-8 (lone surrogates become U+FFFD), as
// Utf16ToUtf8 of TableToText gives it.
void AppendTableUtf8(std::string& out, const FoundTable& table, TableTextFormat format);
