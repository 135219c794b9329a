// Table layout: the grid becomes ruled lines and cell texts in the host's
// current attributes, top-left corner at the host's first picked point.
#pragma once

#include <functional>
#include <vector>

#include "table/TableImport.h"
#include "exchange/JwwGaibu.h"
#include "base/Types.h"

// The four margins of every cell, in paper millimetres, as typed.
struct TableMargins {
  Double T = 0.0;  // top
  Double B = 0.0;  // bottom
  Double L = 0.0;  // left
  Double R = 0.0;  // right
};

// The sizes the layout works with (exposed for tests and the preview).
struct TableMetrics {
  Double W = 0.0, H = 0.0, D = 0.0;  // character width, height, spacing
  Double X0 = 0.0, Y0 = 0.0;         // top-left corner of the table
  std::vector<Integer> n;            // widest cell of each column, half-width cells
  std::vector<Double> w;             // text width of each column
  Double h = 0.0;                    // row pitch
  Double TW = 0.0;                   // total width
  Double TH = 0.0;                   // total height
  Integer filled = 0;                // cells holding text (an upper bound of the texts)
};

// The attributes a table is drawn in: the host's current ones, or those of a
// drawn table that the new one replaces.
struct TableStyle {
  Integer LGrp = 0, Lay = 0, Col = 0, Ltp = 0, Wid = 0;  // of the rules
  Integer Mjs = 0;                                       // text style: 1..10 a row, else free
  Double MjsW = 0.0, MjsH = 0.0, MjsD = 0.0;             // the free size
  Integer MjsC = 0;                                      // text colour of the free size
  String Font;
};
TableStyle CurrentTableStyle(const TJGdata& jg);

// Where and how a table goes when it is not simply drawn at the host's first
// picked point in the host's current attributes: replacing a drawn table, or
// a long table drawn in parts side by side.
struct TablePlacement {
  TableStyle Style;
  Double X0 = 0.0, Y0 = 0.0;  // top-left corner of the (first part of the) table
  // Text width each column keeps at least (an old table's column less its
  // margins); columns beyond the list are sized by their texts alone.
  std::vector<Double> MinWidths;
  // The parts, left to right with Gap between them: each shows the first
  // HeaderRows rows of the grid and then the rows From .. To-1. Empty: one
  // part of every row.
  struct Part {
    Integer From = 0, To = 0;
  };
  std::vector<Part> Parts;
  Integer HeaderRows = 0;
  Double Gap = 0.0;
};
// At the host's first picked point, in the host's current attributes.
TablePlacement HostPlacement(const TJGdata& jg);

// Reads the text style and picked point from jg and measures the grid.
TableMetrics MeasureTable(const TJGdata& jg, const TableGrid& grid, const TableMargins& m);
// The same for a placement: its text style, corner and kept widths (TH is
// the height of the whole grid as one part).
TableMetrics MeasureTable(const TJGdata& jg, const TableGrid& grid, const TableMargins& m,
                          const TablePlacement& place);

// Sets the pending attributes to the host's current ones, without flags:
// every rule and text of a table is drawn in them.
void SetTableAttributes(TJGdata& jg);

// Sets the pending attributes to the host's current ones and adds the table's
// rules and cell texts to jg's entity lists. numr = 1 right-aligns numbers.
void AddTableEntities(TJGdata& jg, const TableGrid& grid, const TableMargins& m,
                      Integer numr);

// Writes every listed entity into jg's output buffer (no overrides), with the
// buffer's room made beforehand so that a big table is not copied as it grows.
void WriteTableOutput(TJGdata& jg);

// The whole table output: shows "処理中です" through `status` (when given)
// and writes the listed entities and the table into jg's output buffer, the
// same lines as AddTableEntities followed by WriteTableOutput. The table is
// streamed: its entities are added a part of about a thousand at a time,
// written and dropped from the lists again, so that the records of one part
// are in memory, never those of the whole table. Afterwards the lists hold
// the host's entities only, none of the table's (nothing reads them after
// the draw: the window and q362cli draw save the output buffer and end; use
// AddTableEntities to look at the records).
// False, with the output buffer emptied, when a coordinate or size of the
// table would not be a finite number (margins too large for the host's text
// size and picked point): the host cannot read such a file, so it must not be
// saved. Every part is checked before it is written.
bool DrawTable(TJGdata& jg, const TableGrid& grid, const TableMargins& m, Integer numr,
               const std::function<void(const String&)>& status = {});
// The same, giving the grid's rows back as they are drawn, so that the grid
// and the output buffer are not both in memory whole; the grid is the single
// empty cell afterwards.
bool DrawTable(TJGdata& jg, TableGrid&& grid, const TableMargins& m, Integer numr,
               const std::function<void(const String&)>& status = {});
// The same at a placement of its own (the grid is kept).
bool DrawTable(TJGdata& jg, const TableGrid& grid, const TableMargins& m, Integer numr,
               const TablePlacement& place,
               const std::function<void(const String&)>& status = {});
// AddTableEntities at a placement.
void AddTableEntities(TJGdata& jg, const TableGrid& grid, const TableMargins& m, Integer numr,
                      const TablePlacement& place);
