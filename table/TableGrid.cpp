#include "table/TableGrid.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

// ---- TableGrid ----

std::u16string_view TableGrid::Cell(Integer c, Integer r) const {
  if (c < 0 || r < firstRow_) return {};
  const size_t i = static_cast<size_t>(r - rowBase_);
  if (i >= rowEnd_.size()) return {};
  const size_t begin = i == 0 ? 0 : rowEnd_[i - 1];
  const size_t index = begin + static_cast<size_t>(c);
  if (index >= rowEnd_[i]) return {};
  const size_t from = index == 0 ? 0 : cellEnd_[index - 1];
  return std::u16string_view(text_).substr(from, cellEnd_[index] - from);
}

Integer TableGrid::StoredCells(Integer r) const {
  if (r < firstRow_) return 0;
  const size_t i = static_cast<size_t>(r - rowBase_);
  if (i >= rowEnd_.size()) return 0;
  const size_t begin = i == 0 ? 0 : rowEnd_[i - 1];
  return static_cast<Integer>(rowEnd_[i] - begin);
}

void TableGrid::Clear() {
  Spans.clear();
  align_.clear();
  ColCount = 1;
  RowCount = 1;
  firstRow_ = 0;
  rowBase_ = 0;
  inPlace_ = false;
  std::u16string().swap(text_);
  std::vector<std::uint32_t>().swap(cellEnd_);
  std::vector<std::uint32_t>().swap(rowEnd_);
}

void TableGrid::DropRowsBefore(Integer r) {
  const Integer stored = rowBase_ + static_cast<Integer>(rowEnd_.size());
  firstRow_ = std::max(firstRow_, std::min(r, stored));
  // What the rows before firstRow_ hold: rows, cells and code units.
  const size_t rows = static_cast<size_t>(firstRow_ - rowBase_);
  if (rows == 0) return;
  const size_t cells = rowEnd_[rows - 1];
  const size_t units = cells == 0 ? 0 : cellEnd_[cells - 1];
  // Copied out once a quarter of the storage is spent: each copy leaves at
  // most three quarters of the one before, so all copies together are at
  // most three times the grid.
  auto bytes = [](size_t u, size_t c, size_t r) {
    return u * sizeof(char16_t) + (c + r) * sizeof(std::uint32_t);
  };
  if (4 * bytes(units, cells, rows) < bytes(text_.size(), cellEnd_.size(), rowEnd_.size()))
    return;
  std::u16string text(text_, units);
  std::vector<std::uint32_t> cellEnd(cellEnd_.begin() + static_cast<std::ptrdiff_t>(cells),
                                     cellEnd_.end());
  for (std::uint32_t& e : cellEnd) e -= static_cast<std::uint32_t>(units);
  std::vector<std::uint32_t> rowEnd(rowEnd_.begin() + static_cast<std::ptrdiff_t>(rows),
                                    rowEnd_.end());
  for (std::uint32_t& e : rowEnd) e -= static_cast<std::uint32_t>(cells);
  text_.swap(text);
  cellEnd_.swap(cellEnd);
  rowEnd_.swap(rowEnd);
  rowBase_ = firstRow_;
}

void TableGrid::Reserve(size_t units) { text_.reserve(units); }

void TableGrid::SetRow(Integer line, const String* cells, Integer count) {
  SetRowIn(line, cells, count, std::u16string::npos);
}

void TableGrid::SetRowIn(Integer line, const String* cells, Integer count, size_t limit) {
  // Rows only grow (rows are set up while nothing is dropped).
  if (line < rowBase_ + static_cast<Integer>(rowEnd_.size())) return;
  // A failed split (-1) sets the row up and leaves it empty; the buffer never
  // holds more than its capacity, so nothing beyond it is read.
  const Integer k = std::clamp<Integer>(count, 0, kTableMaxCellsPerLine);
  size_t at = cellEnd_.empty() ? 0 : cellEnd_.back();
  if (inPlace_) {
    // The cells are pieces of their line: they fit before its end, over text
    // that has been read already.
    size_t total = 0;
    for (Integer j = 0; j < k; ++j) total += cells[j].size();
    if (total > limit || at > limit - total)
      throw std::logic_error("table cells longer than their line");
  }
  // Rows between the last one set up and this line (blank lines) stay empty.
  const auto end = static_cast<std::uint32_t>(cellEnd_.size());
  rowEnd_.resize(static_cast<size_t>(line - rowBase_), end);
  for (Integer j = 0; j < k; ++j) {
    if (inPlace_)
      std::char_traits<char16_t>::copy(text_.data() + at, cells[j].data(), cells[j].size());
    else
      text_ += cells[j];
    at += cells[j].size();
    cellEnd_.push_back(static_cast<std::uint32_t>(at));
  }
  rowEnd_.push_back(static_cast<std::uint32_t>(cellEnd_.size()));
  RowCount = line + 1;
  if (k > ColCount) ColCount = k;
}

HAlign TableGrid::CellHAlign(Integer c, Integer r) const {
  if (align_.empty()) return HAlign::None;
  auto it = align_.find(static_cast<std::uint64_t>(r) << 32 | static_cast<std::uint32_t>(c));
  return it == align_.end() ? HAlign::None : static_cast<HAlign>(it->second & 0x0F);
}

VAlign TableGrid::CellVAlign(Integer c, Integer r) const {
  if (align_.empty()) return VAlign::None;
  auto it = align_.find(static_cast<std::uint64_t>(r) << 32 | static_cast<std::uint32_t>(c));
  return it == align_.end() ? VAlign::None : static_cast<VAlign>(it->second >> 4);
}

void TableGrid::SetAlign(Integer c, Integer r, HAlign h, VAlign v) {
  const auto key = static_cast<std::uint64_t>(r) << 32 | static_cast<std::uint32_t>(c);
  if (h == HAlign::None && v == VAlign::None) {
    align_.erase(key);
    return;
  }
  align_[key] = static_cast<std::uint8_t>(static_cast<unsigned>(h) | static_cast<unsigned>(v) << 4);
}

bool TableGrid::HasLineBreaks() const {
  // The stored cells' text only: a grid built in place holds the table text
  // (line ends and all) beyond its last cell until the build is done.
  const size_t end = cellEnd_.empty() ? 0 : cellEnd_.back();
  return std::u16string_view(text_).substr(0, end).find(kCellLineBreak) != std::u16string_view::npos;
}
