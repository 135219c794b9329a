/*
 * Tries the clipboard's spreadsheet formats in order, richest first, and returns the first that
 * parses as a sheet, else falls back to the plain text. One note travels through all the attempts
 * and keeps the first reason a format was passed over, even when a later one succeeds.
 */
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
  // The first note stands. The limit is shown in whole mebibytes: shifting by 20 divides by
  // 1,048,576.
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
  // With no text either, the kind stays None, though the note may still tell why.
  if (std::optional<String> text = platform::ClipboardText()) {
    table.kind = ClipboardTable::Kind::Text;
    table.text = std::move(*text);
  }
  return table;
}
