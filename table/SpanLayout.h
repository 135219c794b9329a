// Layout of a table that carries merged ranges, line breaks or alignment:
// rules as segments that stop at merged ranges, one text per line of a
// cell, rows as tall as their tallest cell. A table without any of these is
// drawn by the plain layout of TableLayout.h; given such a table, this
// layout draws the same entities with the same coordinates.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "table/TableGrid.h"
#include "exchange/JwwGaibu.h"
#include "base/Types.h"

struct TableMargins;
struct TablePlacement;

// The pitch between the baselines of two lines in one cell: one and a half
// character heights, so that the gap between the lines is half a character.
constexpr Double kCellLinePitch = 1.5;
inline Double CellLinePitch(Double H) { return kCellLinePitch * H; }

// Sizes of a laid-out table, in drawing units.
//  - A column is as wide as the widest line of its cells (merged ranges of
//    several columns aside); a merged range whose widest line is wider than
//    its columns widens the LAST column of the range by what is missing.
//  - A row is as tall as its tallest cell, (H + T) + B for one line and one
//    line pitch more for every further line; a merged range of several rows
//    taller than its rows makes the LAST row of the range taller.
// Merged ranges are settled narrowest (then shortest) first, each after the
// ranges left of and above it, so the result does not depend on their order
// in the grid.
struct SpanMetrics {
  Double W = 0.0, H = 0.0, D = 0.0;  // character width, height, spacing
  Double X0 = 0.0, Y0 = 0.0;         // top-left corner of the table
  Double pitch = 0.0;                // line pitch inside a cell
  std::vector<Double> w;             // text width of each column
  std::vector<Double> rowH;          // height of each row
  Double TW = 0.0;                   // total width
  size_t texts = 0;                  // lines of text at most (empty ones are dropped)
};

// Reads the text style and picked point from jg and measures the grid.
SpanMetrics MeasureSpanTable(const TJGdata& jg, const TableGrid& grid, const TableMargins& m);
// The same for a placement: its text style, corner and kept widths.
SpanMetrics MeasureSpanTable(const TJGdata& jg, const TableGrid& grid, const TableMargins& m,
                             const TablePlacement& place);

// Lines of text in rows [begin, end) at most (empty lines included).
size_t CellTextLines(const TableGrid& grid, Integer begin, Integer end);

// Lines of a cell's text: split at every line break (a carriage return
// before it belongs to the break).
std::vector<std::u16string_view> CellLines(std::u16string_view text);

// True when a merged range runs over the boundary between row r - 1 and row
// r, so that a table must not be cut there into parts.
bool SpanCrossesRowBoundary(const TableGrid& grid, Integer r);

// Which rows of the grid, and where: the first Header rows of the grid (a
// part's repeated header), then rows [Begin, End) below them, the top edge
// at (X0, Y0). A merged range cut by the range's ends is drawn as far as it
// lies inside them, its text with the part that holds its top-left cell
// (callers that split a table avoid such cuts, see SpanCrossesRowBoundary).
struct SpanRows {
  Integer Begin = 0, End = 0;
  Double X0 = 0.0, Y0 = 0.0;
  Integer Header = 0;
};

// Adds the rules and cell texts of rows [Begin, End) to jg's entity lists,
// in drawing order: the horizontal rules top to bottom, each left to right;
// the vertical rules left to right, each top to bottom; then the texts row
// by row, each row left to right, the lines of a cell top to bottom. It adds
// a part at a time (AddNext), so that a big table can be written part by
// part. Column widths and row heights come from `t` (MeasureSpanTable, or
// the widths of a whole table when a part of it is drawn).
class SpanTableAdder {
 public:
  SpanTableAdder(TJGdata& jg, const TableGrid& grid, const SpanMetrics& t, const TableMargins& m,
                 Integer numr, SpanRows rows, TableGrid* consumed = nullptr);
  ~SpanTableAdder();
  SpanTableAdder(const SpanTableAdder&) = delete;
  SpanTableAdder& operator=(const SpanTableAdder&) = delete;

  // Rule segments the range draws (zero-length ones included).
  size_t RuleCount() const;
  // The anchor the last text cell of the range leaves pending.
  Integer LastAnchor() const;
  // Adds the next part: at most `most` rules, or else whole rows of texts
  // (one row at least). False once everything is added. `consumed` (when
  // given, the grid itself) gives back the rows whose texts are added.
  bool AddNext(size_t most);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The whole grid at the host's picked point, added at once (for tests and
// the preview; DrawTable streams the same entities).
void AddSpanTableEntities(TJGdata& jg, const TableGrid& grid, const TableMargins& m, Integer numr);
