// Finding drawn tables in the host's entities: the way back from ruled lines
// and texts to a grid of cells. Horizontal and vertical lines become row and
// column borders, cells lie between consecutive borders, a missing inner rule
// joins cells, and each text goes into the cell that holds the centre of its
// drawn box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "base/Types.h"

// One table found in the drawing. Cell (c, r) lies between the column borders
// ColX[c], ColX[c + 1] and the row borders RowY[r], RowY[r + 1].
struct FoundTable {
  Integer RowCount = 0;
  Integer ColCount = 0;
  std::vector<Double> RowY;  // RowCount + 1 borders, top first
  std::vector<Double> ColX;  // ColCount + 1 borders, left first
  // For every cell, row by row: the index (r * ColCount + c) of the first cell
  // of the joined span it belongs to; its own index when it stands alone.
  std::vector<Integer> Span;
  // The cells that hold any text, by cell index, ascending; the texts of
  // those cells lie one after another in TextChars, the i-th ending at
  // TextEnd[i].
  std::vector<Integer> TextCell;
  std::vector<size_t> TextEnd;
  String TextChars;
  // Where the texts of each cell of TextCell stand, when PlaceTableTexts was
  // asked to keep it: the box around all of them and their smallest
  // character height. Empty otherwise.
  struct TextArea {
    Double left, right, bottom, top, height;
  };
  std::vector<TextArea> TextAreas;

  // The text of the i-th cell of TextCell.
  std::u16string_view Text(size_t i) const {
    const size_t from = i == 0 ? 0 : TextEnd[i - 1];
    return std::u16string_view(TextChars).substr(from, TextEnd[i] - from);
  }
  // The text of cell (c, r); empty for a cell without text and for every
  // cell of a joined span but its first.
  std::u16string_view Cell(Integer c, Integer r) const;
  size_t CellCount() const { return static_cast<size_t>(RowCount) * ColCount; }
};

struct TableSearch {
  std::vector<FoundTable> Tables;  // in reading order: top to bottom, then left to right
  size_t Largest = 0;              // index of the table with the most cells
  std::string WhyNone;             // when no table was found: why, in a sentence
  Double Tolerance = 0.0;          // the distance within which rules were taken as one
};

// The most cells a table may have: 2^20, and beyond that 64 for every line
// and text of the drawing, up to 2^25. A grid of a few crossing lines that
// would give more is refused (WhyNone says so) rather than filling the memory
// with empty cells.
constexpr size_t kMaxFoundCells = size_t{1} << 25;
size_t MaxFoundCells(const TJGdata& jg);

// Finds every table formed by the lines of jg (curve pieces included) and
// places jg's texts in their cells. Lines and texts with coordinates that are
// not numbers are ignored.
TableSearch FindTables(const TJGdata& jg);

// The same in two steps: the tables' rules and cells (their texts not yet
// placed), then the texts in the cells. Texts side by side in a cell are
// joined with a space, lines of texts stacked in it with a line break, top
// to bottom. With `keepAreas` every table's TextAreas are filled too, so that
// the alignment of its cells can be told.
TableSearch FindTableGrids(const TJGdata& jg);
void PlaceTableTexts(const TJGdata& jg, TableSearch& search, bool keepAreas = false);

