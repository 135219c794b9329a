#include "app/TableImport.h"

#include <algorithm>
#include <string>

#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

std::u16string_view CutLine(std::u16string_view line) {
  return line.size() > kTableMaxLineLength ? line.substr(0, kTableMaxLineLength) : line;
}
}  // namespace

// ---- TableGrid ----

std::u16string_view TableGrid::Cell(Integer c, Integer r) const {
  if (c < 0 || r < 0 || static_cast<size_t>(r) >= rowEnd_.size()) return {};
  const size_t begin = r == 0 ? 0 : rowEnd_[static_cast<size_t>(r) - 1];
  const size_t index = begin + static_cast<size_t>(c);
  if (index >= rowEnd_[static_cast<size_t>(r)]) return {};
  const size_t from = index == 0 ? 0 : cellEnd_[index - 1];
  return std::u16string_view(text_).substr(from, cellEnd_[index] - from);
}

Integer TableGrid::StoredCells(Integer r) const {
  if (r < 0 || static_cast<size_t>(r) >= rowEnd_.size()) return 0;
  const size_t begin = r == 0 ? 0 : rowEnd_[static_cast<size_t>(r) - 1];
  return static_cast<Integer>(rowEnd_[static_cast<size_t>(r)] - begin);
}

void TableGrid::Clear() {
  ColCount = 1;
  RowCount = 1;
  std::u16string().swap(text_);
  std::vector<std::uint32_t>().swap(cellEnd_);
  std::vector<std::uint32_t>().swap(rowEnd_);
}

void TableGrid::Reserve(size_t units) { text_.reserve(units); }

void TableGrid::SetRow(Integer line, const String* cells, Integer count) {
  if (line < static_cast<Integer>(rowEnd_.size())) return;  // rows only grow
  // Rows between the last one set up and this line (blank lines) stay empty.
  const auto end = static_cast<std::uint32_t>(cellEnd_.size());
  rowEnd_.resize(static_cast<size_t>(line), end);
  // A failed split (-1) sets the row up and leaves it empty; the buffer never
  // holds more than its capacity, so nothing beyond it is read.
  const Integer k = std::clamp<Integer>(count, 0, kTableMaxCellsPerLine);
  for (Integer j = 0; j < k; ++j) {
    text_ += cells[j];
    cellEnd_.push_back(static_cast<std::uint32_t>(text_.size()));
  }
  rowEnd_.push_back(static_cast<std::uint32_t>(cellEnd_.size()));
  RowCount = line + 1;
  if (k > ColCount) ColCount = k;
}

// ---- building ----

TableGridBuilder::TableGridBuilder(TableGrid& grid)
    : grid_(grid), buffer_(static_cast<size_t>(kTableMaxCellsPerLine)) {
  grid_.Clear();
}

void TableGridBuilder::AddLine(std::u16string_view line) {
  const Integer i = line_++;
  // A blank line adds no row by itself; its row number still counts when a
  // later line follows.
  if (!HasVisibleChars(line)) return;
  const Integer k = SplitCommaText(line, buffer_.data(), kTableMaxCellsPerLine);
  grid_.SetRow(i, buffer_.data(), k);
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

TableFileStatus LoadTableFile(const String& path, TableGrid& grid, platform::FileError* error) {
  String text;
  const TableFileStatus status = ReadAndDecode(path, text, error);
  if (status != TableFileStatus::Ok) {
    grid.Clear();
    return status;
  }
  LoadTableText(text, grid);
  return TableFileStatus::Ok;
}
