// The table in the "HTML Format" that spreadsheets and web browsers put on
// the clipboard: a header of byte offsets, then HTML whose first table holds
// the cells as the sheet shows them, with colspan / rowspan and <br> line
// breaks. Such HTML is seldom well-formed (unclosed tags, conditional
// comments), so it is read leniently and only for what a table needs.
#pragma once

#include <optional>
#include <string_view>

#include "base/Types.h"
#include "workbook/Sheet.h"

namespace workbook {

// Cells (with text or alignment) kept from one clipboard table; a larger
// table is refused instead of filling the memory.
constexpr size_t kMaxClipboardCells = 1'000'000;

// The first table of the clipboard's HTML as a sheet. Rows hidden by
// `display:none` are left out. nullopt when there is no table with a cell
// (`error` empty), or when the table breaks a cap (`error` says which).
std::optional<Sheet> ReadHtmlTable(std::string_view clipboardBytes, String& error);
// The same with another cap on the cells, so that a test reaches it with a
// small table.
std::optional<Sheet> ReadHtmlTableCapped(std::string_view clipboardBytes, String& error,
                                         size_t maxCells);

}  // namespace workbook
