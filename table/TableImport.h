// Table import: reading table text from a file or the clipboard, and turning
// its lines into the grid of cells that the layout draws. One line of text is
// one row of the table; cells are split by the comma-text rules.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Types.h"
#include "platform/Platform.h"
#include "table/TableGrid.h"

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
