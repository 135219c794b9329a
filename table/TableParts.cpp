#include "table/TableParts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Parts of one table: one top, the same number of columns, each column as
// wide, side by side without overlapping.
bool SameColumns(const FoundTable& a, const FoundTable& b, Double tol) {
  if (a.ColCount != b.ColCount || std::fabs(a.RowY.front() - b.RowY.front()) > tol) return false;
  for (Integer c = 0; c < a.ColCount; ++c) {
    const Double wa = a.ColX[c + 1] - a.ColX[c], wb = b.ColX[c + 1] - b.ColX[c];
    if (std::fabs(wa - wb) > tol) return false;
  }
  return a.ColX.back() <= b.ColX.front() + tol || b.ColX.back() <= a.ColX.front() + tol;
}

// True when row r of a and of b hold the same texts and joins.
bool SameRow(const FoundTable& a, const FoundTable& b, Integer r) {
  const Integer C = a.ColCount;
  for (Integer c = 0; c < C; ++c) {
    if (a.Cell(c, r) != b.Cell(c, r)) return false;
    const Integer sa = a.Span[static_cast<size_t>(r * C + c)], sb = b.Span[static_cast<size_t>(r * C + c)];
    if (sa != sb) return false;
  }
  return true;
}

// A cell's joined span never reaches below row k-1 into row k.
bool SpansEndAbove(const FoundTable& t, Integer k) {
  const Integer C = t.ColCount;
  for (Integer c = 0; c < C && k < t.RowCount; ++c) {
    if (t.Span[static_cast<size_t>(k * C + c)] < k * C) return false;
  }
  return true;
}

// The parts as one table; `header` leading rows of every part but the first
// are left out.
FoundTable Joined(const std::vector<FoundTable>& tables, const std::vector<size_t>& parts,
                  Integer header) {
  const FoundTable& first = tables[parts.front()];
  const Integer C = first.ColCount;
  FoundTable t;
  t.ColCount = C;
  t.ColX = first.ColX;
  t.RowY.push_back(first.RowY.front());
  // Where the texts stand is kept when it was kept for every part.
  bool areas = true;
  for (size_t p : parts) areas = areas && tables[p].TextAreas.size() == tables[p].TextCell.size();
  for (size_t p = 0; p < parts.size(); ++p) {
    const FoundTable& part = tables[parts[p]];
    const Integer from = p == 0 ? 0 : header;
    const Integer base = t.RowCount - from;  // row r of the part is row base + r
    // Where the part's texts stand, moved with it into the joined table.
    const Double dx = first.ColX.front() - part.ColX.front();
    size_t k = 0;  // the part's next text
    for (Integer r = from; r < part.RowCount; ++r) {
      // The rows go on downwards from the first part's bottom.
      const Double dy = t.RowY.back() - part.RowY[r];
      t.RowY.push_back(t.RowY.back() - (part.RowY[r] - part.RowY[r + 1]));
      for (Integer c = 0; c < C; ++c) {
        const Integer cell = r * C + c;
        const Integer root = part.Span[static_cast<size_t>(cell)];
        t.Span.push_back((base + root / C) * C + root % C);
        while (k < part.TextCell.size() && part.TextCell[k] < cell) ++k;
        const bool has = k < part.TextCell.size() && part.TextCell[k] == cell;
        const std::u16string_view text = has ? part.Text(k) : std::u16string_view();
        if (!text.empty()) {
          t.TextCell.push_back((base + r) * C + c);
          t.TextChars += text;
          t.TextEnd.push_back(t.TextChars.size());
          if (areas) {
            FoundTable::TextArea a = part.TextAreas[k];
            a.left += dx;
            a.right += dx;
            a.top += dy;
            a.bottom += dy;
            t.TextAreas.push_back(a);
          }
        }
      }
    }
    t.RowCount = base + part.RowCount;
  }
  return t;
}

}  // namespace

std::vector<std::vector<size_t>> GroupTableParts(const std::vector<FoundTable>& tables,
                                                 Double tol) {
  std::vector<size_t> order(tables.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t l, size_t r) {
    return tables[l].RowY.front() > tables[r].RowY.front();
  });
  std::vector<size_t> group(tables.size(), SIZE_MAX);
  std::vector<std::vector<size_t>> groups;
  for (size_t j = 0; j < order.size(); ++j) {
    const size_t i = order[j];
    if (group[i] != SIZE_MAX) continue;
    group[i] = groups.size();
    groups.push_back({i});
    // Tables of one top lie next to each other in `order`.
    for (size_t k = j + 1; k < order.size(); ++k) {
      const size_t o = order[k];
      if (tables[i].RowY.front() - tables[o].RowY.front() > tol) break;
      if (group[o] == SIZE_MAX && SameColumns(tables[i], tables[o], tol)) {
        group[o] = group[i];
        groups.back().push_back(o);
      }
    }
    std::sort(groups.back().begin(), groups.back().end(), [&](size_t l, size_t r) {
      return tables[l].ColX.front() < tables[r].ColX.front();
    });
  }
  return groups;
}

void JoinTableParts(TableSearch& search) {
  std::vector<FoundTable>& tables = search.Tables;
  if (tables.size() < 2) return;
  const std::vector<std::vector<size_t>> groups = GroupTableParts(tables, search.Tolerance);
  if (groups.size() == tables.size()) return;
  std::vector<FoundTable> out;
  std::vector<char> taken(tables.size(), 0);
  // In reading order: a joined table stands where its first part stood.
  std::vector<size_t> groupOf(tables.size());
  for (size_t g = 0; g < groups.size(); ++g) {
    for (size_t i : groups[g]) groupOf[i] = g;
  }
  for (size_t i = 0; i < tables.size(); ++i) {
    if (taken[i]) continue;
    const std::vector<size_t>& parts = groups[groupOf[i]];
    // The header: the rows every part begins with, leaving each part a row
    // of its own and cutting no joined cells.
    Integer header = 0;
    if (parts.size() > 1) {
      Integer most = tables[parts.front()].RowCount;
      for (size_t p : parts) most = std::min(most, tables[p].RowCount);
      while (header + 1 < most) {
        bool same = true;
        for (size_t p = 1; p < parts.size() && same; ++p) {
          same = SameRow(tables[parts.front()], tables[parts[p]], header);
        }
        if (!same) break;
        ++header;
      }
      while (header > 0 && !SpansEndAbove(tables[parts.front()], header)) --header;
    }
    if (header == 0) {
      taken[i] = 1;
      out.push_back(std::move(tables[i]));
      continue;
    }
    for (size_t p : parts) taken[p] = 1;
    out.push_back(Joined(tables, parts, header));
  }
  tables = std::move(out);
  search.Largest = 0;
  for (size_t i = 1; i < tables.size(); ++i) {
    if (tables[i].CellCount() > tables[search.Largest].CellCount()) search.Largest = i;
  }
}
