#include "table/ClipboardImport.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "base/Utf.h"
#include "platform/Platform.h"
#include "util/Messages.h"
#include "workbook/HtmlTable.h"
#include "workbook/SpreadsheetMl.h"

namespace {

// A format's bytes, or nullopt with `note` saying why it was passed over.
std::optional<std::string> FormatBytes(const char16_t* name, String& note) {
  bool tooLarge = false;
  std::optional<std::string> bytes =
      platform::ReadClipboardFormat(name, kTableMaxFileBytes, &tooLarge);
  if (tooLarge && note.empty()) {
    note = msg::Text("clip.format_too_large",
                     {name, Utf8ToUtf16(std::to_string(kTableMaxFileBytes >> 20))});
  }
  return bytes;
}

}  // namespace

ClipboardTable ReadClipboardTable() {
  ClipboardTable table;
  using Reader = std::optional<workbook::Sheet> (*)(std::string_view, String&);
  const std::pair<const char16_t*, Reader> formats[] = {
      {kClipXmlSpreadsheet, &workbook::ReadSpreadsheetMl},
      {kClipHtml, &workbook::ReadHtmlTable},
  };
  for (const auto& [name, read] : formats) {
    std::optional<std::string> bytes = FormatBytes(name, table.note);
    if (!bytes) continue;
    String error;
    std::optional<workbook::Sheet> sheet = read(*bytes, error);
    if (sheet) {
      table.kind = ClipboardTable::Kind::Sheet;
      table.sheet = std::move(*sheet);
      return table;
    }
    if (!error.empty() && table.note.empty())
      table.note = msg::Text("clip.format_unusable", {name, error});
  }
  if (std::optional<String> text = platform::ClipboardText()) {
    table.kind = ClipboardTable::Kind::Text;
    table.text = std::move(*text);
  }
  return table;
}

void ClipboardSheetToGrid(const workbook::Sheet& sheet, TableGrid& grid,
                          std::vector<String>& warnings) {
  grid.Clear();
  const Integer cols = std::min(sheet.Cols, kTableMaxCellsPerLine);
  if (sheet.Cols > cols) {
    warnings.push_back(msg::Text("clip.cols_cut", {Utf8ToUtf16(std::to_string(sheet.Cols)),
                                                   Utf8ToUtf16(std::to_string(cols))}));
  }
  std::vector<String> row;
  size_t k = 0;
  for (Integer r = 0; r < sheet.Rows; ++r) {
    row.assign(static_cast<size_t>(cols), String());
    Integer stored = 0;
    for (; k < sheet.Cells.size() && sheet.Cells[k].Row == r; ++k) {
      const workbook::SheetCell& c = sheet.Cells[k];
      if (c.Col >= cols) continue;
      row[c.Col] = c.Text;
      stored = std::max(stored, c.Col + 1);
      if (c.H != workbook::HAlign::None || c.V != workbook::VAlign::None)
        grid.SetAlign(c.Col, r, static_cast<HAlign>(c.H), static_cast<VAlign>(c.V));
    }
    grid.SetRow(r, row.data(), stored);
  }
  grid.ColCount = std::max<Integer>(1, cols);
  grid.RowCount = std::max<Integer>(1, sheet.Rows);
  for (const workbook::SheetMerge& m : sheet.Merges) {
    if (m.Col >= cols) continue;
    const Integer w = std::min(m.Cols, cols - m.Col);
    if (w < 2 && m.Rows < 2) continue;
    grid.Spans.push_back(CellSpan{m.Col, m.Row, w, m.Rows});
  }
}
