#include "cli/TableSniff.h"

#include <array>
#include <utility>

namespace cli {

TableBytesKind SniffTableBytes(std::string_view head, std::string* what) {
  head = head.substr(0, kSniffBytes);
  auto starts = [&](std::string_view mark) { return head.substr(0, mark.size()) == mark; };
  if (starts("PK\x03\x04") || starts("PK\x05\x06")) return TableBytesKind::Zip;
  // Signatures of files that people keep beside their tables.
  static const std::array<std::pair<std::string_view, const char*>, 8> kSignatures = {{
      {std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), "cli.kind.ole"},
      {"%PDF-", "cli.kind.pdf"},
      {"\x89PNG", "cli.kind.png"},
      {"\xFF\xD8\xFF", "cli.kind.jpeg"},
      {"GIF8", "cli.kind.gif"},
      {"\x1F\x8B", "cli.kind.gzip"},
      {"7z\xBC\xAF\x27\x1C", "cli.kind.7z"},
      {"Rar!\x1A\x07", "cli.kind.rar"},
  }};
  for (const auto& [mark, name] : kSignatures) {
    if (starts(mark)) {
      if (what) *what = name;
      return TableBytesKind::Binary;
    }
  }
  // UTF-16 holds a NUL beside every ASCII character; its mark says so.
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) return TableBytesKind::Text;
  if (head.find('\0') != std::string_view::npos) return TableBytesKind::Nul;
  return TableBytesKind::Text;
}

}  // namespace cli
