/*
 * Converts a found table's grid, joined cells and text areas into a workbook sheet with merges and
 * alignments. FoundTableSheet first has FoundSpans derive the merged rectangles, then
 * FoundAlignments judge each text against its cell or merged range. Cells are numbered row by row
 * (column = index % ColCount, row = index / ColCount), and spans must stay sorted that way for the
 * text lookup. Y grows upwards, so a row's top edge is the larger value.
 */
#include "table/FoundGrid.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Where a cell's text may stand: the cell, or its merged range.
struct Box {
  Double left, right, bottom, top;
};

// ColX and RowY hold edges: a box ending at the last column reads ColX[ColCount], one entry more
// than there are columns.
Box CellBox(const FoundTable& t, Integer c, Integer r, Integer cols, Integer rows) {
  return {t.ColX[static_cast<size_t>(c)], t.ColX[static_cast<size_t>(c + cols)],
          t.RowY[static_cast<size_t>(r + rows)], t.RowY[static_cast<size_t>(r)]};
}

// The boxes of the cells that hold text, in TextCell's order.
std::vector<Box> TextCellBoxes(const FoundTable& t, const std::vector<CellSpan>& spans) {
  std::vector<Box> out;
  out.reserve(t.TextCell.size());
  size_t s = 0;  // spans and texts both come in cell order
  for (Integer cell : t.TextCell) {
    const Integer c = cell % t.ColCount, r = cell / t.ColCount;
    while (s < spans.size() && spans[s].Row * t.ColCount + spans[s].Col < cell) ++s;
    // A text in a covered cell other than the span's first gets a single-cell box.
    if (s < spans.size() && spans[s].Row == r && spans[s].Col == c) {
      out.push_back(CellBox(t, c, r, spans[s].Cols, spans[s].Rows));
    } else {
      out.push_back(CellBox(t, c, r, 1, 1));
    }
  }
  return out;
}

}  // namespace

std::vector<CellSpan> FoundSpans(const FoundTable& table) {
  struct Extent {
    Integer minCol, maxCol, maxRow;
    size_t cells;
  };
  std::unordered_map<Integer, Extent> joined;  // by the span's first cell
  const Integer cols = table.ColCount;
  for (size_t k = 0; k < table.Span.size(); ++k) {
    const Integer root = table.Span[k];
    if (root == static_cast<Integer>(k)) continue;
    const Integer c = static_cast<Integer>(k) % cols, r = static_cast<Integer>(k) / cols;
    // The root itself was skipped above, so a new extent starts by counting it as one cell.
    auto [it, fresh] = joined.try_emplace(root, Extent{root % cols, root % cols, root / cols, 1});
    Extent& e = it->second;
    e.minCol = std::min(e.minCol, c);
    e.maxCol = std::max(e.maxCol, c);
    e.maxRow = std::max(e.maxRow, r);
    ++e.cells;
  }
  std::vector<CellSpan> out;
  for (const auto& [root, e] : joined) {
    const Integer c = root % cols, r = root / cols;
    // With 4 columns, cells 5, 6, 9 and 10 under root 5 cover columns 1 to 2 and rows 1 to 2: area
    // 4, 4 cells, a 2 by 2 span. Without cell 10 the count is 3 and the group is dropped.
    const size_t area = static_cast<size_t>(e.maxCol - c + 1) * static_cast<size_t>(e.maxRow - r + 1);
    // The first cell is the span's top-left one only when it is a rectangle.
    if (e.minCol == c && e.cells == area) out.push_back({c, r, e.maxCol - c + 1, e.maxRow - r + 1});
  }
  // The map has no order, and TextCellBoxes walks the spans forward just once.
  std::sort(out.begin(), out.end(), [](const CellSpan& a, const CellSpan& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
  });
  return out;
}

std::vector<FoundAlignment> FoundAlignments(const FoundTable& table,
                                            const std::vector<CellSpan>& spans) {
  std::vector<FoundAlignment> out(table.TextCell.size());
  // The defaults returned here still number one per text, so FoundTableSheet can index them.
  if (table.TextAreas.size() != table.TextCell.size()) return out;
  const std::vector<Box> boxes = TextCellBoxes(table, spans);
  // The margins: the smallest gap on each side between a text and its cell.
  // A text that sticks out of its cell says nothing about them.
  Double mL = HUGE_VAL, mR = HUGE_VAL, mT = HUGE_VAL, mB = HUGE_VAL;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const FoundTable::TextArea& a = table.TextAreas[i];
    const Box& b = boxes[i];
    if (a.left >= b.left) mL = std::min(mL, a.left - b.left);
    if (a.right <= b.right) mR = std::min(mR, b.right - a.right);
    if (a.top <= b.top) mT = std::min(mT, b.top - a.top);
    if (a.bottom >= b.bottom) mB = std::min(mB, a.bottom - b.bottom);
  }
  // Still infinite when no text stayed inside on that side; subtracting that would ruin the slack
  // below.
  if (mL == HUGE_VAL) mL = 0.0;
  if (mR == HUGE_VAL) mR = 0.0;
  if (mT == HUGE_VAL) mT = 0.0;
  if (mB == HUGE_VAL) mB = 0.0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const FoundTable::TextArea& a = table.TextAreas[i];
    const Box& b = boxes[i];
    // Within a tenth of a character, as rules are taken as one.
    const Double tol = a.height / 10.0;
    const Double left = (a.left - b.left) - mL, right = (b.right - a.right) - mR;
    // Only slack beyond the margins shows an alignment. With a cell from 0 to 10, margins of 1 and
    // a text from 2 to 6, left is 1 and right is 3, so d = -2 gives Left if tol is 0.2. A lone
    // text inside its cell sets the margins itself: its slack is 0 and the default stays.
    if (left + right > tol) {
      const Double d = left - right;
      out[i].h = std::fabs(d) <= tol ? HAlign::Center : d < 0 ? HAlign::Left : HAlign::Right;
    }
    const Double top = (b.top - a.top) - mT, bottom = (a.bottom - b.bottom) - mB;
    if (top + bottom > tol) {
      const Double d = top - bottom;
      out[i].v = std::fabs(d) <= tol ? VAlign::Center : d < 0 ? VAlign::Top : VAlign::Bottom;
    }
  }
  return out;
}

workbook::Sheet FoundTableSheet(const FoundTable& table) {
  workbook::Sheet sheet;
  sheet.Cols = table.ColCount;
  sheet.Rows = table.RowCount;
  const std::vector<CellSpan> spans = FoundSpans(table);
  const std::vector<FoundAlignment> align = FoundAlignments(table, spans);
  sheet.Cells.reserve(table.TextCell.size());
  for (size_t i = 0; i < table.TextCell.size(); ++i) {
    workbook::SheetCell cell;
    cell.Col = table.TextCell[i] % table.ColCount;
    cell.Row = table.TextCell[i] / table.ColCount;
    cell.Text = String(table.Text(i));
    cell.H = static_cast<workbook::HAlign>(align[i].h);
    cell.V = static_cast<workbook::VAlign>(align[i].v);
    sheet.Cells.push_back(std::move(cell));
  }
  sheet.Merges.reserve(spans.size());
  for (const CellSpan& s : spans) sheet.Merges.push_back({s.Col, s.Row, s.Cols, s.Rows});
  return sheet;
}

// FoundTableSheet casts alignments by number, so renumbering one enum alone could otherwise change
// them silently.
static_assert(static_cast<int>(workbook::HAlign::Right) == static_cast<int>(HAlign::Right) &&
                  static_cast<int>(workbook::HAlign::Center) == static_cast<int>(HAlign::Center) &&
                  static_cast<int>(workbook::VAlign::Bottom) == static_cast<int>(VAlign::Bottom) &&
                  static_cast<int>(workbook::VAlign::Center) == static_cast<int>(VAlign::Center),
              "the table's and the sheet's alignments are numbered alike");
