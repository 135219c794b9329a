// Table import: reading table text from a file or the clipboard, and turning
// its lines into the grid of cells that the layout draws. One line of text is
// one row of the table; cells are split by the comma-text rules.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Types.h"
#include "platform/Platform.h"

// Longest line kept from a table file or the clipboard; longer lines are cut.
constexpr size_t kTableMaxLineLength = 4096;
// Cells kept from one line; further fields of a longer line are not stored.
constexpr Integer kTableMaxCellsPerLine = 200;
// Largest table text taken in: a file of more bytes, or clipboard text of more
// code units, is too large to import and leaves the table empty (one cell),
// so a wrong file cannot exhaust the memory.
constexpr size_t kTableMaxFileBytes = size_t{64} << 20;
constexpr size_t kTableMaxTextLength = size_t{64} << 20;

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
};

// Rebuilds the grid from lines of text: blank lines (only spaces, full-width
// spaces and control characters) add no row by themselves but keep their row
// number, so a blank line before a later line becomes an empty row. Every cell
// of an earlier import is gone.
void MemoToGridLines(const std::vector<String>& lines, TableGrid& grid);

// Incremental form of MemoToGridLines for callers that stream lines.
class TableGridBuilder {
 public:
  explicit TableGridBuilder(TableGrid& grid);
  // Builds the grid in the storage of `text` itself: the lines must be those
  // of Text(), added in order; each row's cells are written over the text
  // before the end of the line they come from (they are never longer), so
  // the table never costs a second copy of its text.
  TableGridBuilder(TableGrid& grid, String&& text);
  ~TableGridBuilder();
  TableGridBuilder(const TableGridBuilder&) = delete;
  TableGridBuilder& operator=(const TableGridBuilder&) = delete;
  // The text the lines come from, when building in place.
  std::u16string_view Text() const { return grid_.text_; }
  void AddLine(std::u16string_view line);

 private:
  TableGrid& grid_;
  Integer line_ = 0;
  std::vector<String> buffer_;  // the cell buffer of one line
};

// Reads a table file: the whole file, decoded by its byte-order mark (ANSI
// code page without one); a NUL ends the text; CR LF, CR and LF end lines; a
// final break gives no empty line; lines are cut to 4096 code units.
// *ok (when given) is false when the file cannot be read or is larger than
// kTableMaxFileBytes; the result is then empty.
std::vector<String> ReadTableFileLines(const String& path, bool* ok);

// Splits clipboard text into lines by the same rules (NUL ends the text, any
// of CR LF, CR, LF ends a line, no empty last line, 4096 code units a line).
// Text longer than kTableMaxTextLength gives no lines.
std::vector<String> SplitClipboardText(const String& text);

enum class TableFileStatus { Ok, Unreadable, TooLarge };

// Reads a table file straight into the grid without keeping its lines. When
// the file cannot be read or is too large the grid is the single empty cell.
// `error` (when given) says why a file could not be read.
TableFileStatus LoadTableFile(const String& path, TableGrid& grid,
                              platform::FileError* error = nullptr);
// Fills the grid from clipboard-style text (the same rules as above); false,
// with the single empty cell, when the text is too large.
bool LoadTableText(const String& text, TableGrid& grid);
// The same, building the grid in the storage of `text`.
bool LoadTableText(String&& text, TableGrid& grid);
