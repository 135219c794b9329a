#include "table/TableImport.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

std::u16string_view CutLine(std::u16string_view line) {
  return line.size() > kTableMaxLineLength ? line.substr(0, kTableMaxLineLength) : line;
}
}  // namespace

// ---- building ----

TableGridBuilder::TableGridBuilder(TableGrid& grid)
    : grid_(grid), buffer_(static_cast<size_t>(kTableMaxCellsPerLine)) {
  grid_.Clear();
}

TableGridBuilder::TableGridBuilder(TableGrid& grid, String&& text) : TableGridBuilder(grid) {
  grid_.text_ = std::move(text);
  grid_.inPlace_ = true;
}

TableGridBuilder::~TableGridBuilder() {
  if (!grid_.inPlace_) return;
  // What follows the last cell is text already read.
  grid_.text_.resize(grid_.cellEnd_.empty() ? 0 : grid_.cellEnd_.back());
  grid_.inPlace_ = false;
}

void TableGridBuilder::AddLine(std::u16string_view line) {
  const Integer i = line_++;
  // A blank line adds no row by itself; its row number still counts when a
  // later line follows.
  if (!HasVisibleChars(line)) return;
  const Integer k = SplitCommaText(line, buffer_.data(), kTableMaxCellsPerLine);
  if (grid_.inPlace_) {
    const size_t limit = static_cast<size_t>(line.data() + line.size() - grid_.text_.data());
    grid_.SetRowIn(i, buffer_.data(), k, limit);
  } else {
    grid_.SetRow(i, buffer_.data(), k);
  }
}

void MemoToGridLines(const std::vector<String>& lines, TableGrid& grid) {
  TableGridBuilder builder(grid);
  size_t units = 0;
  for (const String& line : lines) units += std::min(line.size(), kTableMaxLineLength);
  grid.Reserve(units);
  for (const String& line : lines) builder.AddLine(line);
}

// ---- reading ----

namespace {
TableFileStatus ReadAndDecode(const String& path, String& text,
                              platform::FileError* error = nullptr) {
  // The limit holds while reading, so a device or a growing file that never
  // ends is refused as soon as it passes the limit.
  platform::FileError local;
  platform::FileError& err = error ? *error : local;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes, kTableMaxFileBytes, &err)) {
    return err.kind == platform::FileError::Kind::TooLarge ? TableFileStatus::TooLarge
                                                           : TableFileStatus::Unreadable;
  }
  text = DecodeByBom(bytes);
  return TableFileStatus::Ok;
}
}  // namespace

std::vector<String> ReadTableFileLines(const String& path, bool* ok) {
  String text;
  const bool read = ReadAndDecode(path, text) == TableFileStatus::Ok;
  if (ok) *ok = read;
  if (!read) return {};
  return SplitTextLines(text, kTableMaxLineLength);
}

std::vector<String> SplitClipboardText(const String& text) {
  if (text.size() > kTableMaxTextLength) return {};
  return SplitTextLines(text, kTableMaxLineLength);
}

bool LoadTableText(const String& text, TableGrid& grid) {
  TableGridBuilder builder(grid);
  if (text.size() > kTableMaxTextLength) return false;
  grid.Reserve(text.size());
  ForEachTextLine(text, [&](std::u16string_view line) { builder.AddLine(CutLine(line)); });
  return true;
}

bool LoadTableText(String&& text, TableGrid& grid) {
  if (text.size() > kTableMaxTextLength) {
    grid.Clear();
    return false;
  }
  TableGridBuilder builder(grid, std::move(text));
  ForEachTextLine(builder.Text(),
                  [&](std::u16string_view line) { builder.AddLine(CutLine(line)); });
  return true;
}

TableFileStatus LoadTableFile(const String& path, TableGrid& grid, platform::FileError* error) {
  String text;
  const TableFileStatus status = ReadAndDecode(path, text, error);
  if (status != TableFileStatus::Ok) {
    grid.Clear();
    return status;
  }
  // The decoded text becomes the grid's storage: no second copy of it.
  LoadTableText(std::move(text), grid);
  return TableFileStatus::Ok;
}
