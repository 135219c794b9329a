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

// What an import dropped or had to guess, so that the user hears about it;
// the import itself is the same with or without notes. Lines are counted
// from 1, blank lines included, as an editor counts them.
struct TableImportNote {
  enum class Kind {
    ManyCells,      // more than kTableMaxCellsPerLine cells; the rest dropped
    LongLine,       // more than kTableMaxLineLength characters; the rest dropped
    UnclosedQuote,  // a quote never closed: the cell ran to the end of the line
    BlankSplit,     // half-width blanks split the line into more cells than the first row
    Nul,            // a NUL ended the text; what follows was not read
  };
  Kind kind;
  Integer line;
  Integer cells = 0;     // ManyCells, BlankSplit: the cells the line had
  Integer expected = 0;  // BlankSplit: the cells of the first row
};

struct TableImportNotes {
  // At most kKeptPerKind notes of each kind are kept; `counts` has them all.
  static constexpr size_t kKeptPerKind = 5;
  std::vector<TableImportNote> notes;
  Integer counts[5] = {0, 0, 0, 0, 0};
  void Add(const TableImportNote& note);
  bool Empty() const { return notes.empty(); }
};

// The notes as sentences for the user, in the user's language: one per kept
// note, then one per kind with more lines than were kept.
std::vector<String> DescribeImportNotes(const TableImportNotes& notes);

// What the splitting of one line found, for the notes: every field (the cells
// past the limit too), whether a quote was left open, and whether a run of
// half-width blanks without a comma separated two fields.
struct LineScan {
  Integer fields = 0;
  bool unclosedQuote = false;
  bool blankSplit = false;
};
LineScan ScanTableLine(std::u16string_view line);

// Rebuilds the grid from lines of text: blank lines (only spaces, full-width
// spaces and control characters) add no row by themselves but keep their row
// number, so a blank line before a later line becomes an empty row. Every cell
// of an earlier import is gone.
void MemoToGridLines(const std::vector<String>& lines, TableGrid& grid,
                     TableImportNotes* notes = nullptr);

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
  // Notes on what the lines lose (cells, quotes, blanks) go here from now on.
  void SetNotes(TableImportNotes* notes) { notes_ = notes; }
  void AddLine(std::u16string_view line);

 private:
  TableGrid& grid_;
  Integer line_ = 0;
  TableImportNotes* notes_ = nullptr;
  Integer firstRowCells_ = 0;  // cells of the first row, once there is one
  std::vector<String> buffer_;  // the cell buffer of one line
};

// Reads a table file: the whole file, decoded by its byte-order mark (ANSI
// code page without one); a NUL ends the text; CR LF, CR and LF end lines; a
// final break gives no empty line; lines are cut to 4096 code units.
// *ok (when given) is false when the file cannot be read or is larger than
// kTableMaxFileBytes; the result is then empty.
// The text is decoded as DecodeTableBytes says (UTF-8 without a mark when it
// is valid UTF-8). `notes` (when given) hears of long lines and a NUL.
std::vector<String> ReadTableFileLines(const String& path, bool* ok,
                                       TableImportNotes* notes = nullptr);

// Splits clipboard text into lines by the same rules (NUL ends the text, any
// of CR LF, CR, LF ends a line, no empty last line, 4096 code units a line).
// Text longer than kTableMaxTextLength gives no lines.
std::vector<String> SplitClipboardText(const String& text, TableImportNotes* notes = nullptr);

enum class TableFileStatus { Ok, Unreadable, TooLarge };

// Reads a table file straight into the grid without keeping its lines. When
// the file cannot be read or is too large the grid is the single empty cell.
// `error` (when given) says why a file could not be read.
TableFileStatus LoadTableFile(const String& path, TableGrid& grid,
                              platform::FileError* error = nullptr,
                              TableImportNotes* notes = nullptr);
// Fills the grid from clipboard-style text (the same rules as above); false,
// with the single empty cell, when the text is too large.
bool LoadTableText(const String& text, TableGrid& grid, TableImportNotes* notes = nullptr);
// The same, building the grid in the storage of `text`.
bool LoadTableText(String&& text, TableGrid& grid, TableImportNotes* notes = nullptr);
