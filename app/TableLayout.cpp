#include "app/TableLayout.h"

#include <algorithm>

#include "exchange/Format.h"
#include "util/MyFunc.h"

// Sums are written in the order the host's sizes are combined, each partial
// sum kept as a Double, so the coordinates match the drawing to the last bit.

TableMetrics MeasureTable(const TJGdata& jg, const TableGrid& grid, const TableMargins& m) {
  TableMetrics t;
  const TJwwMojisyu style = TextStyleSize(jg.CurMjs, jg.CurFreeSize(), jg.Mojisyu);
  t.W = style.W;
  t.H = style.H;
  t.D = style.D;
  // No picked point from the host: the table starts at the origin.
  if (jg.IPoints.size() > 1) {
    t.X0 = jg.IPoints[1].x;
    t.Y0 = jg.IPoints[1].y;
  }

  const Integer cols = grid.ColCount;
  const Integer rows = grid.RowCount;
  t.n.assign(static_cast<size_t>(cols), 0);
  t.w.assign(static_cast<size_t>(cols), 0.0);
  for (Integer r = 0; r < rows; ++r) {
    // Cells beyond those stored for a row are empty and count 0.
    const Integer stored = std::min(grid.StoredCells(r), cols);
    for (Integer c = 0; c < stored; ++c) {
      const std::u16string_view text = grid.Cell(c, r);
      if (text.empty()) continue;
      ++t.filled;
      const Integer count = HalfWidthCount(text);
      if (count > t.n[static_cast<size_t>(c)]) t.n[static_cast<size_t>(c)] = count;
    }
  }
  for (Integer c = 0; c < cols; ++c) {
    t.w[static_cast<size_t>(c)] = TextLength(SpaceString(t.n[static_cast<size_t>(c)]), t.W, t.D);
  }

  t.h = (t.H + m.T) + m.B;
  Double tw = 0.0;
  for (Integer c = 0; c < cols; ++c) tw = ((tw + t.w[static_cast<size_t>(c)]) + m.L) + m.R;
  t.TW = tw;
  t.TH = t.h * rows;
  return t;
}

void AddTableEntities(TJGdata& jg, const TableGrid& grid, const TableMargins& m,
                      Integer numr) {
  const TableMetrics t = MeasureTable(jg, grid, m);
  const Integer cols = grid.ColCount;
  const Integer rows = grid.RowCount;
  const Double X0 = t.X0, Y0 = t.Y0, h = t.h;
  const Double L = m.L, R = m.R, B = m.B;

  const Integer rules = rows + cols + 2;
  // Room for every rule and text in one step, so that a table of millions
  // of cells does not copy the lists again at every doubling.
  TJGdata::Room room;
  room.lines = static_cast<size_t>(rules);
  room.texts = static_cast<size_t>(t.filled);
  room.entities = static_cast<size_t>(rules) + static_cast<size_t>(t.filled);
  jg.ReserveFor(room);

  // Everything is drawn in the host's current attributes, without flags.
  jg.A_LGrp(jg.CurLGrp);
  jg.A_Lay(jg.CurLay);
  jg.A_Col(jg.CurCol, 0);
  jg.A_Ltp(jg.CurLtp, 0);
  jg.A_Wid(jg.CurWid);
  jg.A_Mjs(jg.CurMjs, jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC, 0);
  jg.A_Font(jg.CurFont);
  jg.A_PCol(jg.CurCol, 0);
  jg.A_SCol(0);
  jg.A_Attr(0);

  // Horizontal rules, top to bottom.
  Double off = 0.0;
  for (Integer k = 0; k <= rows; ++k) {
    jg.A_Line(X0, Y0 + off, X0 + t.TW, Y0 + off);
    off = off - h;
  }
  // Vertical rules, left to right.
  Double x = 0.0;
  for (Integer k = 0; k <= cols; ++k) {
    jg.A_Line(X0 + x, Y0, X0 + x, Y0 - t.TH);
    if (k < cols) x = ((x + t.w[static_cast<size_t>(k)]) + L) + R;
  }
  // Cell texts on the bottom margin of their row: left-aligned after the left
  // margin, or numbers right-aligned at the right edge of the text area.
  Double f = -h;
  String text;  // one buffer for every cell: the record keeps its own copy
  for (Integer r = 0; r < rows; ++r) {
    x = 0.0;
    for (Integer c = 0; c < cols; ++c) {
      text.assign(grid.Cell(c, r));
      const Double wc = t.w[static_cast<size_t>(c)];
      if (numr == 1 && IsNumberText(text)) {
        jg.A_Mbs(2);
        jg.A_Text(0, ((X0 + x) + L) + wc, (Y0 + f) + B, 10, 0, text);
      } else {
        jg.A_Mbs(0);
        jg.A_Text(0, (X0 + x) + L, (Y0 + f) + B, 10, 0, text);
      }
      x = ((x + wc) + L) + R;
    }
    f = f - h;
  }
}

void DrawTable(TJGdata& jg, const TableGrid& grid, const TableMargins& m, Integer numr,
               const std::function<void(const String&)>& status) {
  if (status) status(u"処理中です");
  AddTableEntities(jg, grid, m, numr);
  WriteTableOutput(jg);
}

void WriteTableOutput(TJGdata& jg) {
  TJGdata::Room room;
  room.written = static_cast<size_t>(jg.EntN);
  jg.ReserveFor(room);
  jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
}
