// Turns the cells of a sheet as its file holds them (every row and column,
// merged ranges over them) into the Sheet a reader gives back: hidden rows
// and columns left out, values under a merged range dropped, trailing empty
// rows and columns cut. Both workbook readers feed it.
#pragma once

#include <string>
#include <vector>

#include "workbook/Sheet.h"

namespace workbook {

// Cells one sheet may hold, and characters one cell may hold (a
// spreadsheet's own limit), so that a crafted file cannot exhaust the memory.
constexpr size_t kMaxSheetCells = 2000000;
constexpr size_t kMaxCellText = 32767;

// "B3" for column 1, row 2.
std::u16string CellName(Integer col, Integer row);

class SheetBuilder {
 public:
  // Rows or columns first..last (from 0) are hidden. Ranges come in order.
  void HideRows(Integer first, Integer last) { Hide(rows_, first, last); }
  void HideCols(Integer first, Integer last) { Hide(cols_, first, last); }
  // A cell with something to show, in row-major order. False (with the
  // message) when a cap is broken.
  bool AddCell(Integer col, Integer row, String&& text, HAlign h, VAlign v, String& error);
  // False (with the message) when `more` further cells would break the cap
  // on cells, so that a caller can refuse before it makes them.
  bool Room(size_t more, String& error) const;
  // A merged range: top-left (col, row), cols x rows cells; `ref` names it.
  void AddMerge(Integer col, Integer row, Integer cols, Integer rows, std::u16string ref);
  // The finished sheet; false with the message when merges overlap or
  // nothing is left to show.
  bool Finish(std::u16string_view sheetName, Sheet& out, String& error);

 private:
  struct Range {
    Integer first, last;
    Integer hiddenBefore;  // hidden rows or columns before `first`
  };
  struct Raw {
    Integer col, row;
    String text;
    HAlign h;
    VAlign v;
    bool dropped;
  };
  struct Merge {
    Integer col, row, cols, rows;
    std::u16string ref;
  };
  static void Hide(std::vector<Range>& ranges, Integer first, Integer last);
  static bool Hidden(const std::vector<Range>& ranges, Integer x);
  static Integer Visible(const std::vector<Range>& ranges, Integer x);
  // The first x in [first, last] that is not hidden, or -1.
  static Integer FirstShown(const std::vector<Range>& ranges, Integer first, Integer last);

  std::vector<Range> rows_, cols_;
  std::vector<Raw> cells_;
  std::vector<Merge> merges_;
};

}  // namespace workbook
