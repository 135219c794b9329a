// A first look at the bytes of a table file: is it text at all? A workbook,
// a picture or a PDF given as the table would otherwise be drawn as rows of
// stray characters.
#pragma once

#include <string>
#include <string_view>

namespace cli {

enum class TableBytesKind {
  Text,
  Nul,     // a NUL among the first bytes (not UTF-16 with a byte-order mark)
  Zip,     // a ZIP file: a workbook (.xlsx, .ods) or another archive
  Binary,  // another file kind known by its signature; `what` names it
};

// How many bytes from the start the look takes.
constexpr size_t kSniffBytes = 4096;

// Looks at the first bytes of a table (more are ignored). For Binary, `what`
// (when given) is the catalogue key of the kind's name ("cli.kind.pdf").
TableBytesKind SniffTableBytes(std::string_view head, std::string* what = nullptr);

}  // namespace cli
