#include "table/TableHtml.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "workbook/XlsxWrite.h"
#include "base/Types.h"
#include "base/Utf.h"

namespace {

void PutEscaped(std::string& out, std::u16string_view text) {
  const std::string utf8 = Utf16ToUtf8(text, LoneSurrogates::Replace);
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // A spreadsheet keeps the lines in one cell only when told so.
      case '\n': out += "<br style=\"mso-data-placement:same-cell\">"; break;
      case '\r': break;
      default: out += c;
    }
  }
}

// A format code inside the style's double quotes: quotes and backslashes escaped.
void PutFormat(std::string& out, std::string_view code) {
  for (char c : code) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
}

const char* TextAlign(workbook::HAlign h) {
  switch (h) {
    case workbook::HAlign::Left: return "left";
    case workbook::HAlign::Center: return "center";
    case workbook::HAlign::Right: return "right";
    default: return nullptr;
  }
}
const char* VerticalAlign(workbook::VAlign v) {
  switch (v) {
    case workbook::VAlign::Top: return "top";
    case workbook::VAlign::Center: return "middle";
    case workbook::VAlign::Bottom: return "bottom";
    default: return nullptr;
  }
}

}  // namespace

std::string ClipboardHtml(const workbook::Sheet& sheet) {
  using workbook::SheetCell;
  using workbook::SheetMerge;
  // Cells covered by a merged range, but not its first, are left out of
  // their rows; the first carries colspan and rowspan.
  std::unordered_map<std::uint64_t, const SheetMerge*> first;
  std::unordered_map<std::uint64_t, bool> covered;
  auto key = [](Integer c, Integer r) {
    return static_cast<std::uint64_t>(r) << 32 | static_cast<std::uint32_t>(c);
  };
  for (const SheetMerge& m : sheet.Merges) {
    first[key(m.Col, m.Row)] = &m;
    for (Integer r = m.Row; r < m.Row + m.Rows; ++r) {
      for (Integer c = m.Col; c < m.Col + m.Cols; ++c) {
        if (r != m.Row || c != m.Col) covered[key(c, r)] = true;
      }
    }
  }

  std::string body = "<table border=\"1\" style=\"border-collapse:collapse\">\r\n";
  size_t next = 0;  // the next cell of sheet.Cells (row by row)
  workbook::ExactNumber number;
  for (Integer r = 0; r < sheet.Rows; ++r) {
    body += "<tr>";
    for (Integer c = 0; c < sheet.Cols; ++c) {
      while (next < sheet.Cells.size() &&
             (sheet.Cells[next].Row < r || (sheet.Cells[next].Row == r && sheet.Cells[next].Col < c))) {
        ++next;
      }
      if (!covered.empty() && covered.count(key(c, r))) continue;
      const SheetCell* cell = next < sheet.Cells.size() && sheet.Cells[next].Row == r &&
                                      sheet.Cells[next].Col == c
                                  ? &sheet.Cells[next]
                                  : nullptr;
      body += "<td";
      if (!first.empty()) {
        auto it = first.find(key(c, r));
        if (it != first.end()) {
          if (it->second->Cols > 1) body += " colspan=\"" + std::to_string(it->second->Cols) + "\"";
          if (it->second->Rows > 1) body += " rowspan=\"" + std::to_string(it->second->Rows) + "\"";
        }
      }
      if (cell) {
        // Every cell shows its text as drawn: a number only with a format
        // that shows it so, anything else as text (not turned into a date
        // or a number that loses its zeros).
        std::string style = "mso-number-format:\"";
        const bool isNumber = cell->Text.find(u'\n') == String::npos && AsExactNumber(cell->Text, number);
        PutFormat(style, isNumber ? number.format : "@");
        style += "\"";
        if (const char* h = TextAlign(cell->H)) style += std::string(";text-align:") + h;
        if (const char* v = VerticalAlign(cell->V)) style += std::string(";vertical-align:") + v;
        if (cell->Text.find(u'\n') != String::npos) style += ";white-space:normal";
        body += " style='" + style + "'>";
        PutEscaped(body, cell->Text);
      } else {
        body += '>';
      }
      body += "</td>";
    }
    body += "</tr>\r\n";
  }
  body += "</table>";

  const std::string before =
      "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
      "</head>\r\n<body>\r\n<!--StartFragment-->";
  const std::string after = "<!--EndFragment-->\r\n</body>\r\n</html>";
  // The header's numbers have ten digits each, so its length is known first.
  const char* kHeader =
      "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\n"
      "EndFragment:%010zu\r\n";
  char header[160];
  const int headerLen = std::snprintf(header, sizeof header, kHeader, size_t{0}, size_t{0}, size_t{0}, size_t{0});
  const size_t startHtml = static_cast<size_t>(headerLen);
  const size_t startFragment = startHtml + before.size();
  const size_t endFragment = startFragment + body.size();
  const size_t endHtml = endFragment + after.size();
  std::snprintf(header, sizeof header, kHeader, startHtml, endHtml, startFragment, endFragment);
  std::string out = header;
  out.reserve(endHtml);
  out += before;
  out += body;
  out += after;
  return out;
}
