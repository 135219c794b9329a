// Replacing a drawn table: find it among the host's entities as extract
// does, leave its rules and cell texts out of what goes back to the host,
// and draw the new table at its top-left corner in its attributes.
#pragma once

#include <string>
#include <vector>

#include "table/TableLayout.h"
#include "table/TableSplit.h"
#include "exchange/JwwGaibu.h"
#include "base/Types.h"

struct ReplaceTarget {
  std::string WhyNone;    // when no table was found: why, in a sentence
  size_t TableCount = 0;  // tables found, a table drawn in parts counted once
  size_t Parts = 0;       // parts of the one replaced
  Integer RowCount = 0;   // rows of its first part
  Integer ColCount = 0;
  Double X0 = 0.0, Y0 = 0.0;      // its top-left corner (of the leftmost part)
  std::vector<Double> ColWidths;  // border to border, of the leftmost part
  TableStyle Style;               // its rules' attributes, its texts' style and font
  bool HasTexts = false;          // Style's text part comes from its texts
  // Its rules and cell texts: indices into jg's EntLine and EntText.
  std::vector<Integer> Lines, Texts;

  bool Found() const { return WhyNone.empty(); }
};

// The table to replace: the largest found (a table drawn in parts side by
// side, with one top and the same columns, counts as one, all its parts).
ReplaceTarget FindReplaceTarget(const TJGdata& jg);

// Takes the target's rules and texts out of jg's order list, so that they are
// not written back; every other entity stays where it was in the list.
void LeaveOutOfOutput(TJGdata& jg, const ReplaceTarget& target);

// Where the new table goes: at the target's corner in its style; with
// `keepWidths` each column keeps the old width where its new text fits.
TablePlacement ReplacePlacement(const ReplaceTarget& target, const TableMargins& m,
                                bool keepWidths);

// Where a table goes when it replaces a drawn one or is drawn in parts,
// worked out before anything is changed: jg is still as the host passed it.
struct TablePlan {
  bool NoTable = false;        // replacing, and no table among the entities
  TableSplitProblem Problem;   // the split cannot be made (Key empty: it can)
  std::vector<String> Notes;   // what the user should hear, in their language
  TablePlacement Place;
  ReplaceTarget Target;        // when replacing
  bool Replace = false;
  bool Ok() const { return !NoTable && Problem.Key.empty(); }
};
TablePlan PlanTable(const TJGdata& jg, const TableGrid& grid, const TableMargins& m, bool replace,
                    bool keepWidths, const TableSplitLimits& limits);
// Carries out an Ok plan on jg: the replaced table is left out of the output.
void ApplyTablePlan(TJGdata& jg, const TablePlan& plan);
