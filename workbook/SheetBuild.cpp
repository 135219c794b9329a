/*
 * Collects raw cells, hidden ranges and merges in file coordinates, then Finish turns them into a
 * sheet in visible coordinates. Finish first rejects overlapping merges, then drops covered
 * values, then renumbers what is left, and last fits the merges to the table. The lookups are
 * binary searches, so hidden ranges and cells must arrive in order. Hidden ranges have to be
 * complete before Finish runs, because every visible position is computed from them there.
 */
#include "workbook/SheetBuild.h"

#include <algorithm>
#include <map>
#include <queue>
#include <string>

#include "base/Utf.h"
#include "util/Messages.h"

namespace workbook {

std::u16string CellName(Integer col, Integer row) {
  std::u16string letters;
  // Column letters have no zero digit, hence the c - 1 in both steps. Column 27 starts as c = 28:
  // 27 % 26 = 1 gives B, then c = 27 / 26 = 1 gives A, so "AB".
  for (Integer c = col + 1; c > 0; c = (c - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char16_t>(u'A' + (c - 1) % 26));
  }
  for (char ch : std::to_string(static_cast<long long>(row) + 1)) letters += static_cast<char16_t>(ch);
  return letters;
}

void SheetBuilder::Hide(std::vector<Range>& ranges, Integer first, Integer last) {
  if (first > last) return;
  if (!ranges.empty() && first <= ranges.back().last + 1) {
    // Touching or overlapping the last range: widen it.
    Range& back = ranges.back();
    if (first < back.first) return;  // out of order: readers add them in order
    back.last = std::max(back.last, last);
    return;
  }
  // A running total, so that Visible needs only one range: with 2..3 hidden, adding 6..6 stores 2.
  const Integer before =
      ranges.empty() ? 0 : ranges.back().hiddenBefore + (ranges.back().last - ranges.back().first + 1);
  ranges.push_back({first, last, before});
}

bool SheetBuilder::Hidden(const std::vector<Range>& ranges, Integer x) {
  // The ranges are sorted and disjoint, so only the last one starting at or before x can contain
  // it.
  auto it = std::upper_bound(ranges.begin(), ranges.end(), x,
                             [](Integer v, const Range& r) { return v < r.first; });
  return it != ranges.begin() && x <= std::prev(it)->last;
}

Integer SheetBuilder::Visible(const std::vector<Range>& ranges, Integer x) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), x,
                             [](Integer v, const Range& r) { return v < r.first; });
  if (it == ranges.begin()) return x;
  const Range& r = *std::prev(it);
  // With 2..3 and 6..6 hidden, x = 7 gives 7 - 2 - 1 = 4. A hidden x gets the place of the next
  // shown one: 3 gives 3 - 0 - 1 = 2, the same as 4 does. Finish relies on this when it measures
  // merges.
  return x - r.hiddenBefore - (std::min(x, r.last + 1) - r.first);
}

Integer SheetBuilder::FirstShown(const std::vector<Range>& ranges, Integer first, Integer last) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), first,
                             [](Integer v, const Range& r) { return v < r.first; });
  Integer x = first;
  // One jump is enough: Hide joins touching ranges, so the position after a range is never hidden.
  if (it != ranges.begin() && x <= std::prev(it)->last) x = std::prev(it)->last + 1;
  return x <= last ? x : -1;
}

bool SheetBuilder::AddCell(Integer col, Integer row, String&& text, HAlign h, VAlign v,
                           String& error) {
  if (text.size() > kMaxCellText) {
    error = msg::Text("workbook.cap-text",
                      {CellName(col, row), Utf8ToUtf16(std::to_string(kMaxCellText))});
    return false;
  }
  if (cells_.size() >= kMaxSheetCells) {
    error = msg::Text("workbook.cap-cells", {Utf8ToUtf16(std::to_string(kMaxSheetCells))});
    return false;
  }
  cells_.push_back({col, row, std::move(text), h, v, false});
  return true;
}

bool SheetBuilder::Room(size_t more, String& error) const {
  // AddCell keeps cells_ within the cap, so this subtraction cannot wrap, whereas adding a huge
  // `more` to the size could.
  if (more <= kMaxSheetCells - cells_.size()) return true;
  error = msg::Text("workbook.cap-cells", {Utf8ToUtf16(std::to_string(kMaxSheetCells))});
  return false;
}

void SheetBuilder::AddMerge(Integer col, Integer row, Integer cols, Integer rows,
                            std::u16string ref) {
  merges_.push_back({col, row, cols, rows, std::move(ref)});
}

bool SheetBuilder::Finish(std::u16string_view sheetName, Sheet& out, String& error) {
  // Cleared first, so that a failure leaves an empty sheet and not the caller's old contents.
  out = Sheet();
  // Overlapping merges: sweep by first row, keeping the ranges still open
  // by their first column. Open ranges never overlap, so only the two
  // neighbours of a new range can.
  std::vector<size_t> order(merges_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return merges_[a].row < merges_[b].row; });
  std::map<Integer, size_t> open;  // first column -> merge
  using Expiry = std::pair<Integer, Integer>;  // last row, first column
  std::priority_queue<Expiry, std::vector<Expiry>, std::greater<>> expiry;
  for (size_t i : order) {
    const Merge& m = merges_[i];
    // Ranges that ended above this row can no longer clash. The queue gives the smallest last row
    // first, so the loop stops at the first range still open.
    while (!expiry.empty() && expiry.top().first < m.row) {
      open.erase(expiry.top().second);
      expiry.pop();
    }
    auto next = open.lower_bound(m.col);
    const Merge* clash = nullptr;
    if (next != open.end() && next->first <= m.col + m.cols - 1) clash = &merges_[next->second];
    if (!clash && next != open.begin()) {
      const Merge& prev = merges_[std::prev(next)->second];
      if (prev.col + prev.cols - 1 >= m.col) clash = &prev;
    }
    if (clash) {
      error = msg::Text("workbook.merge-overlap", {clash->ref, m.ref});
      return false;
    }
    open[m.col] = i;
    expiry.push({m.row + m.rows - 1, m.col});
  }

  // Values under a merged range are not shown; the top-left one moves to
  // the range's first shown cell when its own row or column is hidden.
  auto less = [](const Raw& a, Integer row, Integer col) {
    return a.row < row || (a.row == row && a.col < col);
  };
  auto seek = [&](Integer row, Integer col) {
    return std::lower_bound(cells_.begin(), cells_.end(), std::pair{row, col},
                            [&](const Raw& a, const std::pair<Integer, Integer>& k) {
                              return less(a, k.first, k.second);
                            });
  };
  bool moved = false;
  for (Merge& m : merges_) {
    const Integer lastCol = m.col + m.cols - 1, lastRow = m.row + m.rows - 1;
    // Seeking past the cells left and right of the range avoids walking whole rows when a narrow
    // range spans many of them.
    for (auto it = seek(m.row, m.col); it != cells_.end() && it->row <= lastRow;) {
      if (it->col < m.col) {
        it = seek(it->row, m.col);
      } else if (it->col > lastCol) {
        it = seek(it->row + 1, m.col);
      } else {
        if (it->col != m.col || it->row != m.row) it->dropped = true;
        ++it;
      }
    }
    const Integer c = FirstShown(cols_, m.col, lastCol), r = FirstShown(rows_, m.row, lastRow);
    // A -1 means that the range is hidden in full; its value then stays where it is and the hidden
    // test below leaves it out.
    if ((c != m.col || r != m.row) && c >= 0 && r >= 0) {
      auto top = seek(m.row, m.col);
      if (top != cells_.end() && top->row == m.row && top->col == m.col && !top->dropped) {
        top->col = c;
        top->row = r;
        moved = true;
      }
    }
  }
  // The output order and the binary search in hasText both need row-major order, which a moved
  // cell may have broken.
  if (moved) {
    std::stable_sort(cells_.begin(), cells_.end(),
                     [&](const Raw& a, const Raw& b) { return less(a, b.row, b.col); });
  }

  for (Raw& raw : cells_) {
    // Alignment without text is not enough to be kept, so cells that are only formatted never
    // extend the table.
    if (raw.dropped || raw.text.empty() || Hidden(rows_, raw.row) || Hidden(cols_, raw.col)) {
      continue;
    }
    SheetCell cell;
    cell.Col = Visible(cols_, raw.col);
    cell.Row = Visible(rows_, raw.row);
    cell.Text = std::move(raw.text);
    cell.H = raw.h;
    cell.V = raw.v;
    out.Cols = std::max(out.Cols, cell.Col + 1);
    out.Rows = std::max(out.Rows, cell.Row + 1);
    out.Cells.push_back(std::move(cell));
  }
  cells_.clear();
  if (out.Cells.empty()) {
    error = msg::Text("workbook.empty-sheet", {sheetName});
    return false;
  }
  // A merged range whose top-left cell holds text widens the table to its
  // end; empty ones only count inside the table, cut at its edge.
  std::vector<SheetMerge> merges;
  for (const Merge& m : merges_) {
    // The same first shown cell that the top-left value was moved to above, so hasText can find
    // that value.
    const Integer c = FirstShown(cols_, m.col, m.col + m.cols - 1);
    const Integer r = FirstShown(rows_, m.row, m.row + m.rows - 1);
    if (c < 0 || r < 0) continue;
    SheetMerge v;
    v.Col = Visible(cols_, c);
    v.Row = Visible(rows_, r);
    // When the last column is hidden, Visible gives the place after the range, hence the extra 1
    // off. Columns 1..3 with 3 hidden: 3 - 1 + 1 - 1 = 2.
    v.Cols = Visible(cols_, m.col + m.cols - 1) - v.Col + 1 -
             (Hidden(cols_, m.col + m.cols - 1) ? 1 : 0);
    v.Rows = Visible(rows_, m.row + m.rows - 1) - v.Row + 1 -
             (Hidden(rows_, m.row + m.rows - 1) ? 1 : 0);
    merges.push_back(v);
  }
  auto hasText = [&](const SheetMerge& v) {
    auto it = std::lower_bound(out.Cells.begin(), out.Cells.end(), v, [](const SheetCell& a, const SheetMerge& k) {
      return a.Row < k.Row || (a.Row == k.Row && a.Col < k.Col);
    });
    return it != out.Cells.end() && it->Row == v.Row && it->Col == v.Col;
  };
  // All widening comes before any cutting, since a later range may still extend the table that an
  // earlier one is cut to.
  for (const SheetMerge& v : merges) {
    if (hasText(v)) {
      out.Cols = std::max(out.Cols, v.Col + v.Cols);
      out.Rows = std::max(out.Rows, v.Row + v.Rows);
    }
  }
  for (SheetMerge v : merges) {
    if (v.Col >= out.Cols || v.Row >= out.Rows) continue;
    v.Cols = std::min(v.Cols, out.Cols - v.Col);
    v.Rows = std::min(v.Rows, out.Rows - v.Row);
    // A range that hiding or cutting has reduced to a single cell is no merge any more.
    if (v.Cols > 1 || v.Rows > 1) out.Merges.push_back(v);
  }
  std::sort(out.Merges.begin(), out.Merges.end(), [](const SheetMerge& a, const SheetMerge& b) {
    return a.Row < b.Row || (a.Row == b.Row && a.Col < b.Col);
  });
  merges_.clear();
  return true;
}

}  // namespace workbook
