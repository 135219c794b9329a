// Breaking a long table into parts side by side: each part at most so many
// body rows or so tall, the header rows repeated at the top of each, and a
// merged range never cut.
#pragma once

#include <string>
#include <vector>

#include "table/TableGrid.h"
#include "table/TableLayout.h"
#include "base/Types.h"

struct TableSplitLimits {
  Integer HeaderRows = 0;  // the first rows, repeated at the top of every part
  Integer MaxRows = 0;     // body rows a part holds at most; 0: no limit by rows
  Double MaxHeight = 0.0;  // height a part takes at most, header included; 0: none
  Double Gap = 0.0;        // between one part and the next
  bool Splits() const { return MaxRows > 0 || MaxHeight > 0.0; }
};

// Why a split cannot be made, as a catalogue key ("split.*") with its
// arguments; empty when it can.
struct TableSplitProblem {
  std::string Key;
  std::vector<String> Args;
  String Message() const;  // in the user's language
};

// The parts of `grid` under `limits`, at row pitch `rowPitch`. A merged range
// that would be cut ends the part before it; a range taller than a whole part
// gets a part of its own, over the limit (`overLimit` then names its first
// row, from 1; 0 when every part keeps the limit). Fills place.Parts,
// HeaderRows and Gap; false when no split can be made (`problem` says why).
bool PlanTableSplit(const TableGrid& grid, const TableSplitLimits& limits, Double rowPitch,
                    TablePlacement& place, TableSplitProblem& problem, Integer* overLimit = nullptr);
// The same for rows of their own heights (a table with lines in its cells or
// merged ranges): a row taller than a part below the header gets a part of
// its own, over the limit.
bool PlanTableSplit(const TableGrid& grid, const TableSplitLimits& limits,
                    const std::vector<Double>& rowHeights, TablePlacement& place,
                    TableSplitProblem& problem, Integer* overLimit = nullptr);
// The same with the rows measured as the table will be drawn at `place`.
bool PlanTableSplit(const TJGdata& jg, const TableGrid& grid, const TableMargins& m,
                    const TableSplitLimits& limits, TablePlacement& place,
                    TableSplitProblem& problem, Integer* overLimit = nullptr);

// What to tell the user about a part over the limit (`overLimit` as the plan
// gave it): empty when every part keeps it.
String TableSplitOverLimitNote(const TableGrid& grid, Integer overLimit);
