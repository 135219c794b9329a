// A table found in the drawing as the table model: its joined spans as
// merged ranges and the alignment its texts show, so that a workbook or a
// paste gets back what the drawing shows.
#pragma once

#include <vector>

#include "table/TableFind.h"
#include "table/TableGrid.h"
#include "workbook/Sheet.h"

// The joined spans of a table that are rectangles, as merged ranges, in cell
// order; a joined span of another shape is left out (its text stays in its
// first cell).
std::vector<CellSpan> FoundSpans(const FoundTable& table);

// How the text of each cell of TextCell stands in its cell (or merged range),
// from TextAreas: left, centre or right, top, centre or bottom; None where the
// text leaves no room to tell (it fills the cell) and when TextAreas were not
// kept. The margins of the table's cells are taken as the smallest gaps
// between any text and its cell on each side. `spans` are FoundSpans(table).
struct FoundAlignment {
  HAlign h = HAlign::None;
  VAlign v = VAlign::None;
};
std::vector<FoundAlignment> FoundAlignments(const FoundTable& table,
                                            const std::vector<CellSpan>& spans);

// The table as a sheet: every cell's text, the merged ranges and, when
// TextAreas were kept, each text's alignment. Its size is the table's, empty
// rows and columns at its end included.
workbook::Sheet FoundTableSheet(const FoundTable& table);
