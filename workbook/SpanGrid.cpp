#include "workbook/SpanGrid.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/Utf.h"
#include "util/Messages.h"

namespace workbook {

void SpanGrid::BeginRows(Integer count, bool hidden) {
  if (broken_ != Cap::None || count <= 0) return;
  // What the rows above still take in the new rows; cells that span no
  // further let go.
  for (auto it = taken_.begin(); it != taken_.end();) {
    Taken& t = it->second;
    if (hidden && t.merge >= 0) sheet_.Merges[t.merge].Rows -= std::min(t.left, count);
    if (t.left < count) {
      it = taken_.erase(it);
      continue;
    }
    t.left -= count;
    ++it;
  }
  cursor_ = 0;
  hiddenRow_ = hidden;
  // Rows past the largest sheet may be listed (empty formatting); a cell
  // put there breaks the cap.
  if (!hidden)
    row_ = static_cast<Integer>(std::min<std::int64_t>(std::int64_t{row_} + count, kMaxSheetRows));
}

Integer SpanGrid::FreeColumn(Integer col) const {
  auto it = taken_.upper_bound(col);
  if (it != taken_.begin()) {
    auto prev = std::prev(it);
    if (prev->second.end > col) col = prev->second.end;
  }
  // Ranges never overlap, so the ones that follow can only touch end to end.
  while (it != taken_.end() && it->first == col) {
    col = it->second.end;
    ++it;
  }
  return col;
}

bool SpanGrid::Put(Integer col, Integer cols, Integer rows, String text, HAlign h, VAlign v) {
  if (broken_ != Cap::None || row_ < 0 || hiddenRow_) return false;
  if (row_ >= kMaxSheetRows) {
    broken_ = Cap::Rows;
    return false;
  }
  if (col >= kMaxSheetCols) {
    broken_ = Cap::Cols;
    return false;
  }
  if (col < cursor_ || FreeColumn(col) != col) return false;
  cols = std::clamp(cols, 1, kMaxSheetCols - col);
  rows = std::clamp(rows, 1, kMaxSheetRows - row_);
  // A span stops short of the next cell this row already holds.
  auto next = taken_.upper_bound(col);
  if (next != taken_.end()) cols = std::min(cols, next->first - col);

  std::int64_t merge = -1;
  if (cols > 1 || rows > 1) {
    merge = static_cast<std::int64_t>(sheet_.Merges.size());
    sheet_.Merges.push_back(SheetMerge{col, row_, cols, rows});
  }
  taken_[col] = Taken{col + cols, rows - 1, merge};
  cursor_ = col + cols;
  if (!text.empty() || h != HAlign::None || v != VAlign::None) {
    if (sheet_.Cells.size() >= maxCells_) {
      broken_ = Cap::Cells;
      return false;
    }
    sheet_.Cells.push_back(SheetCell{col, row_, std::move(text), h, v});
  }
  return true;
}

std::optional<Sheet> SpanGrid::Finish(String& error) {
  error.clear();
  const auto cap = [](std::uint64_t n) { return Utf8ToUtf16(std::to_string(n)); };
  switch (broken_) {
    case Cap::None:
      break;
    case Cap::Cells:
      error = msg::Text("clip.too_many_cells", {cap(maxCells_)});
      return std::nullopt;
    case Cap::Cols:
      error = msg::Text("clip.too_wide", {cap(kMaxSheetCols)});
      return std::nullopt;
    case Cap::Rows:
      error = msg::Text("clip.too_long", {cap(kMaxSheetRows)});
      return std::nullopt;
  }
  Sheet sheet = std::move(sheet_);
  const Integer listedRows = std::min(row_ + 1, kMaxSheetRows);
  // The extent is what shows text; a merged range whose first cell lies in
  // it widens it, any other is trailing formatting.
  Integer cols = 0, rows = 0;
  for (const SheetCell& c : sheet.Cells) {
    if (c.Text.empty()) continue;
    cols = std::max(cols, c.Col + 1);
    rows = std::max(rows, c.Row + 1);
  }
  std::vector<SheetMerge> merges;
  for (SheetMerge m : sheet.Merges) {
    if (m.Col >= cols || m.Row >= rows) continue;
    m.Rows = std::min(m.Rows, listedRows - m.Row);
    if (m.Cols < 2 && m.Rows < 2) continue;
    merges.push_back(m);
  }
  for (const SheetMerge& m : merges) {
    cols = std::max(cols, m.Col + m.Cols);
    rows = std::max(rows, m.Row + m.Rows);
  }
  std::erase_if(sheet.Cells, [&](const SheetCell& c) { return c.Col >= cols || c.Row >= rows; });
  sheet.Merges = std::move(merges);
  sheet.Cols = cols;
  sheet.Rows = rows;
  if (cols == 0) return std::nullopt;
  return sheet;
}

}  // namespace workbook
