#include "table/TableSplit.h"

#include <algorithm>
#include <cmath>

#include "table/SpanLayout.h"
#include "util/Messages.h"
#include "util/MyFunc.h"

String TableSplitProblem::Message() const {
  const String none;
  return msg::Text(Key, {Args.size() > 0 ? Args[0] : none, Args.size() > 1 ? Args[1] : none});
}

namespace {

// A part of exactly the height allowed is within it, whatever the last bit.
constexpr Double kHeightSlack = 1.0 + 1e-12;

// The parts of rows K .. rows-1 given how many body rows a part takes from
// `from` on (at least one): never between two rows of one merged range.
template <class TakeFrom>
void PlanParts(const TableGrid& grid, Integer K, TakeFrom&& take, TablePlacement& place,
               Integer* overLimit) {
  const Integer rows = grid.RowCount;
  // together[r]: rows r and r + 1 lie in one merged range, so one part holds both.
  std::vector<char> together(static_cast<size_t>(rows), 0);
  for (const CellSpan& s : grid.Spans) {
    for (Integer r = std::max<Integer>(s.Row, 0); r < s.Row + s.Rows - 1 && r < rows; ++r) {
      together[static_cast<size_t>(r)] = 1;
    }
  }
  for (Integer from = K; from < rows;) {
    const Integer most = std::max<Integer>(1, take(from));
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
}

// Refuses what no split can honour; true when the limits can be planned.
bool Plannable(const TableGrid& grid, const TableSplitLimits& limits, TableSplitProblem& problem) {
  const Integer rows = grid.RowCount;
  const Integer K = limits.HeaderRows;
  if (K < 0 || K >= rows) {
    problem = {"split.header_rows", {IntToText(K), IntToText(rows)}};
    return false;
  }
  for (const CellSpan& s : grid.Spans) {
    if (s.Rows >= 2 && s.Row < K && s.Row + s.Rows > K) {
      problem = {"split.header_cuts_merge", {IntToText(K), IntToText(s.Row + 1)}};
      return false;
    }
  }
  return true;
}

}  // namespace

bool PlanTableSplit(const TableGrid& grid, const TableSplitLimits& limits, Double rowPitch,
                    TablePlacement& place, TableSplitProblem& problem, Integer* overLimit) {
  const Integer rows = grid.RowCount;
  const Integer K = limits.HeaderRows;
  if (overLimit) *overLimit = 0;
  if (!Plannable(grid, limits, problem)) return false;
  // Body rows a part may hold.
  Integer most = rows;
  if (limits.MaxRows > 0) most = std::min(most, limits.MaxRows);
  if (limits.MaxHeight > 0.0) {
    if (!(rowPitch > 0.0) || !std::isfinite(rowPitch)) {
      problem = {"split.no_row_height", {}};
      return false;
    }
    const Double fit = std::floor(limits.MaxHeight / rowPitch * kHeightSlack) - K;
    if (fit < 1.0) {
      problem = {"split.height_too_small", {FloatToText(limits.MaxHeight), IntToText(K)}};
      return false;
    }
    if (fit < static_cast<Double>(most)) most = static_cast<Integer>(fit);
  }
  place.Parts.clear();
  place.HeaderRows = K;
  place.Gap = limits.Gap;
  PlanParts(grid, K, [most](Integer) { return most; }, place, overLimit);
  return true;
}

bool PlanTableSplit(const TableGrid& grid, const TableSplitLimits& limits,
                    const std::vector<Double>& rowHeights, TablePlacement& place,
                    TableSplitProblem& problem, Integer* overLimit) {
  const Integer rows = grid.RowCount;
  const Integer K = limits.HeaderRows;
  if (overLimit) *overLimit = 0;
  if (!Plannable(grid, limits, problem)) return false;
  if (rowHeights.size() < static_cast<size_t>(rows)) {
    problem = {"split.no_row_height", {}};
    return false;
  }
  Double header = 0.0, lowest = HUGE_VAL;
  if (limits.MaxHeight > 0.0) {
    for (Integer r = 0; r < rows; ++r) {
      const Double h = rowHeights[static_cast<size_t>(r)];
      if (!(h > 0.0) || !std::isfinite(h)) {
        problem = {"split.no_row_height", {}};
        return false;
      }
      if (r < K) header += h;
      else lowest = std::min(lowest, h);
    }
    // Not even the lowest row fits below the header.
    if (header + lowest > limits.MaxHeight * kHeightSlack) {
      problem = {"split.height_too_small", {FloatToText(limits.MaxHeight), IntToText(K)}};
      return false;
    }
  }
  auto take = [&](Integer from) {
    Integer most = rows - from;
    if (limits.MaxRows > 0) most = std::min(most, limits.MaxRows);
    if (limits.MaxHeight > 0.0) {
      // Rows while they fit below the header; a row taller than a part
      // alone gets a part of its own, over the limit.
      Double tall = header;
      Integer fit = 0;
      while (fit < most && (tall += rowHeights[static_cast<size_t>(from + fit)]) <=
                               limits.MaxHeight * kHeightSlack) {
        ++fit;
      }
      if (fit == 0 && overLimit && *overLimit == 0) *overLimit = from + 1;
      most = std::max<Integer>(fit, 1);
    }
    return most;
  };
  place.Parts.clear();
  place.HeaderRows = K;
  place.Gap = limits.Gap;
  PlanParts(grid, K, take, place, overLimit);
  return true;
}

bool PlanTableSplit(const TJGdata& jg, const TableGrid& grid, const TableMargins& m,
                    const TableSplitLimits& limits, TablePlacement& place,
                    TableSplitProblem& problem, Integer* overLimit) {
  if (grid.HasLayoutExtras()) {
    return PlanTableSplit(grid, limits, MeasureSpanTable(jg, grid, m, place).rowH, place, problem,
                          overLimit);
  }
  return PlanTableSplit(grid, limits, MeasureTable(jg, grid, m, place).h, place, problem, overLimit);
}

String TableSplitOverLimitNote(const TableGrid& grid, Integer overLimit) {
  if (overLimit <= 0) return String();
  // Its part starts at row overLimit (from 1): a merged range, or one tall row.
  const bool merged = overLimit < grid.RowCount && SpanCrossesRowBoundary(grid, overLimit);
  return msg::Text(merged ? "split.over_limit" : "split.over_limit_row", {IntToText(overLimit)});
}
