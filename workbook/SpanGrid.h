// Cells placed row by row around merged ranges, as a spreadsheet's clipboard
// lists them: a cell that spans rows keeps its columns taken in the rows
// below, so the next cell there goes past them. Gives the plain sheet.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "base/Types.h"
#include "workbook/Sheet.h"

namespace workbook {

class SpanGrid {
 public:
  enum class Cap : std::uint8_t { None, Cells, Cols, Rows };

  explicit SpanGrid(size_t maxCells) : maxCells_(maxCells) {}

  // Starts the next row. A hidden row takes no cells and is left out: a
  // merged range that crosses it loses that row.
  void BeginRow(bool hidden = false) { BeginRows(1, hidden); }
  // Starts `count` rows at once, as many BeginRow calls would; the cells
  // then go into the last of them.
  void BeginRows(Integer count, bool hidden = false);
  // The first column at or after `col` that no cell of this row or merged
  // range from above takes.
  Integer FreeColumn(Integer col) const;
  // Puts a cell at `col` of the current row, spanning cols x rows (each at
  // least 1; a span that would run into a taken cell, or past the widest
  // sheet, is cut short). A cell on a taken column, or left of a cell
  // already put in this row, is not shown (false; a value under a merged
  // range). An empty cell without alignment only takes its place. Breaking
  // a cap stops everything: see Broken().
  bool Put(Integer col, Integer cols, Integer rows, String text, HAlign h = HAlign::None,
           VAlign v = VAlign::None);
  Cap Broken() const { return broken_; }
  // The next column after the last cell put in this row (0 at its start).
  Integer Cursor() const { return cursor_; }

  // The sheet: trailing empty rows and columns cut, merged ranges cut to
  // the rows that were listed. None when a cap broke (`error` names it) or
  // when no cell shows anything (`error` empty).
  std::optional<Sheet> Finish(String& error);

 private:
  struct Taken {
    Integer end;         // one past its last column
    Integer left;        // rows below this one it still takes
    std::int64_t merge;  // its merged range in sheet_.Merges, or -1
  };
  size_t maxCells_;
  Cap broken_ = Cap::None;
  Integer row_ = -1;  // the current visible row
  Integer cursor_ = 0;
  bool hiddenRow_ = false;
  std::map<Integer, Taken> taken_;  // by first column, in the current row
  Sheet sheet_;
};

}  // namespace workbook
