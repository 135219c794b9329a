#include "table/TableSplit.h"

#include <algorithm>
#include <cmath>

#include "util/Messages.h"
#include "util/MyFunc.h"

String TableSplitProblem::Message() const {
  const String none;
  return msg::Text(Key, {Args.size() > 0 ? Args[0] : none, Args.size() > 1 ? Args[1] : none});
}

bool PlanTableSplit(const TableGrid& grid, const TableSplitLimits& limits, Double rowPitch,
                    TablePlacement& place, TableSplitProblem& problem, Integer* overLimit) {
  const Integer rows = grid.RowCount;
  const Integer K = limits.HeaderRows;
  if (overLimit) *overLimit = 0;
  if (K < 0 || K >= rows) {
    problem = {"split.header_rows", {IntToText(K), IntToText(rows)}};
    return false;
  }
  // Body rows a part may hold.
  Integer most = rows;
  if (limits.MaxRows > 0) most = std::min(most, limits.MaxRows);
  if (limits.MaxHeight > 0.0) {
    if (!(rowPitch > 0.0) || !std::isfinite(rowPitch)) {
      problem = {"split.no_row_height", {}};
      return false;
    }
    // A part of exactly the height allowed is within it, whatever the last bit.
    const Double fit = std::floor(limits.MaxHeight / rowPitch * (1.0 + 1e-12)) - K;
    if (fit < 1.0) {
      problem = {"split.height_too_small", {FloatToText(limits.MaxHeight), IntToText(K)}};
      return false;
    }
    if (fit < static_cast<Double>(most)) most = static_cast<Integer>(fit);
  }

  // together[r]: rows r and r + 1 lie in one merged range, so one part holds both.
  std::vector<char> together(static_cast<size_t>(rows), 0);
  for (const CellSpan& s : grid.Spans) {
    if (s.Rows < 2) continue;
    if (s.Row < K && s.Row + s.Rows > K) {
      problem = {"split.header_cuts_merge", {IntToText(K), IntToText(s.Row + 1)}};
      return false;
    }
    for (Integer r = s.Row; r < s.Row + s.Rows - 1 && r < rows; ++r) {
      together[static_cast<size_t>(r)] = 1;
    }
  }

  place.Parts.clear();
  place.HeaderRows = K;
  place.Gap = limits.Gap;
  for (Integer from = K; from < rows;) {
    Integer to = std::min(rows, from + most);
    // Never between two rows of one merged range: end the part before it.
    while (to < rows && to > from && together[static_cast<size_t>(to - 1)]) --to;
    if (to == from) {
      // A range taller than a part: a part of its own, over the limit.
      to = std::min(rows, from + most);
      while (to < rows && together[static_cast<size_t>(to - 1)]) ++to;
      if (overLimit && *overLimit == 0) *overLimit = from + 1;
    }
    place.Parts.push_back({from, to});
    from = to;
  }
  return true;
}
