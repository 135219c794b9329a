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
