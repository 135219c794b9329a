// The table model: the grid of cell texts that an import fills, the window
// shows and the layout draws, with the merged ranges, line breaks and
// alignment that a workbook can add.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Types.h"

// Longest line kept from a table file or the clipboard; longer lines are cut.
constexpr size_t kTableMaxLineLength = 4096;
// Cells kept from one line; further fields of a longer line are not stored.
constexpr Integer kTableMaxCellsPerLine = 200;
// Largest table text taken in: a file of more bytes, or clipboard text of more
// code units, is too large to import and leaves the table empty (one cell),
// so a wrong file cannot exhaust the memory.
constexpr size_t kTableMaxFileBytes = size_t{64} << 20;
constexpr size_t kTableMaxTextLength = size_t{64} << 20;

// How a cell's text stands in its cell, when the source says so (a
// workbook); None keeps the layout's own rule (left, or right for numbers
// when they are right-aligned, at the bottom margin).
enum class HAlign : std::uint8_t { None, Left, Center, Right };
enum class VAlign : std::uint8_t { None, Top, Center, Bottom };

// A merged range: the cell at (Col, Row) covers Cols x Rows cells (both at
// least 1); only that top-left cell's text is shown.
struct CellSpan {
  Integer Col = 0, Row = 0, Cols = 1, Rows = 1;
  friend bool operator==(const CellSpan&, const CellSpan&) = default;
};

// The line break inside a cell's text (Alt+Enter in a spreadsheet).
constexpr char16_t kCellLineBreak = u'\n';

// The imported table: ColCount × RowCount cells, both at least 1. Cells are
// stored row by row, only as many per row as the line had; every other cell
// reads as empty. A fresh grid is the single empty cell. The texts of all
// cells sit end to end in one buffer, so a table of millions of small cells
// costs its characters and one offset each, not one text object per cell.
class TableGrid {
 public:
  Integer ColCount = 1;
  Integer RowCount = 1;

  // Cell of column c, row r (both from 0); empty outside the stored cells.
  // The view stays valid until the grid changes.
  std::u16string_view Cell(Integer c, Integer r) const;
  // Number of cells stored for row r (0 for a blank row).
  Integer StoredCells(Integer r) const;
  // Back to the single empty cell, releasing the storage.
  void Clear();
  // Rows before r read as empty from now on (their count stays), and their
  // storage is given back once it is a good part of what the grid holds, so
  // that a caller done with the first rows need not keep them.
  void DropRowsBefore(Integer r);
  // True for the single cell that OK refuses to draw.
  bool IsSingleCell() const { return ColCount == 1 && RowCount == 1; }

  // --- what a workbook adds; a text import leaves all of it empty ---
  // Merged ranges, none overlapping another, each inside the grid.
  std::vector<CellSpan> Spans;
  // The alignment the source gives cell (c, r); None, None where it gives none.
  HAlign CellHAlign(Integer c, Integer r) const;
  VAlign CellVAlign(Integer c, Integer r) const;
  void SetAlign(Integer c, Integer r, HAlign h, VAlign v);
  bool HasAlign() const { return !align_.empty(); }
  // True when some cell's text holds a line break.
  bool HasLineBreaks() const;
  // True when the table carries merged ranges, line breaks or alignment, so
  // that it cannot be drawn by the plain rule of one line per cell.
  bool HasLayoutExtras() const { return !Spans.empty() || HasAlign() || HasLineBreaks(); }

  // --- building, used by the import ---
  // Sets up row `line` (rows before it that were not set up stay empty) and
  // stores its cells; the column count grows to the widest row.
  void SetRow(Integer line, const String* cells, Integer count);
  // Room for `units` code units of cell text (the table's text is an upper
  // bound), so that a big table fills its buffer without copying it.
  void Reserve(size_t units);

 private:
  friend class TableGridBuilder;
  // SetRow for a builder working in place: the cells go over the text at
  // the end of the cells stored so far and must end by `limit`, the end of
  // the line they were split from.
  void SetRowIn(Integer line, const String* cells, Integer count, size_t limit);
  bool inPlace_ = false;  // text_ is the table text the rows are split from

  std::u16string text_;                 // every stored cell's text, end to end
  std::vector<std::uint32_t> cellEnd_;  // cellEnd_[i]: end of stored cell i in text_
  std::vector<std::uint32_t> rowEnd_;   // rowEnd_[r - rowBase_]: end of row r in cellEnd_
  Integer firstRow_ = 0;                // rows before it read as empty
  Integer rowBase_ = 0;                 // rows before it are no longer stored
  // (row << 32 | column) -> HAlign | VAlign << 4, for the cells that have one.
  std::unordered_map<std::uint64_t, std::uint8_t> align_;
};

