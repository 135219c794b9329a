#include "table/TableLayout.h"

#include <algorithm>
#include <cstdint>

#include "table/SpanLayout.h"
#include "table/TableFinite.h"
#include "exchange/Format.h"
#include "util/MyFunc.h"

// Sums are written in the order the host's sizes are combined, each partial
// sum kept as a Double, so the coordinates match the drawing to the last bit.

TableStyle CurrentTableStyle(const TJGdata& jg) {
  TableStyle s;
  s.LGrp = jg.CurLGrp;
  s.Lay = jg.CurLay;
  s.Col = jg.CurCol;
  s.Ltp = jg.CurLtp;
  s.Wid = jg.CurWid;
  s.Mjs = jg.CurMjs;
  s.MjsW = jg.CurMjsW;
  s.MjsH = jg.CurMjsH;
  s.MjsD = jg.CurMjsD;
  s.MjsC = jg.CurMjsC;
  s.Font = jg.CurFont;
  return s;
}

TablePlacement HostPlacement(const TJGdata& jg) {
  TablePlacement p;
  p.Style = CurrentTableStyle(jg);
  // No picked point from the host: the table starts at the origin.
  if (jg.IPoints.size() > 1) {
    p.X0 = jg.IPoints[1].x;
    p.Y0 = jg.IPoints[1].y;
  }
  return p;
}

TableMetrics MeasureTable(const TJGdata& jg, const TableGrid& grid, const TableMargins& m) {
  return MeasureTable(jg, grid, m, HostPlacement(jg));
}

TableMetrics MeasureTable(const TJGdata& jg, const TableGrid& grid, const TableMargins& m,
                          const TablePlacement& place) {
  TableMetrics t;
  const TableStyle& st = place.Style;
  const TJwwMojisyu style =
      TextStyleSize(st.Mjs, TJwwMojisyu{st.MjsW, st.MjsH, st.MjsD, st.MjsC}, jg.Mojisyu);
  t.W = style.W;
  t.H = style.H;
  t.D = style.D;
  t.X0 = place.X0;
  t.Y0 = place.Y0;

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
    Double& w = t.w[static_cast<size_t>(c)];
    w = TextLength(SpaceString(t.n[static_cast<size_t>(c)]), t.W, t.D);
    // A kept width holds where the text fits; a wider text widens the column.
    if (static_cast<size_t>(c) < place.MinWidths.size() && place.MinWidths[static_cast<size_t>(c)] > w) {
      w = place.MinWidths[static_cast<size_t>(c)];
    }
  }

  t.h = (t.H + m.T) + m.B;
  Double tw = 0.0;
  for (Integer c = 0; c < cols; ++c) tw = ((tw + t.w[static_cast<size_t>(c)]) + m.L) + m.R;
  t.TW = tw;
  t.TH = t.h * rows;
  return t;
}

namespace {

// Entities at most in one part of a streamed draw: within one block of the
// lists, so that setting the counts back and adding the next part reuses the
// same records without the lists shrinking and growing again.
constexpr size_t kPartEntities = static_cast<size_t>(TJGdata::kListBlock);

// The table's entities in drawing order: the horizontal rules top to bottom,
// the vertical rules left to right, then the cell texts row by row. They are
// added a part at a time; every running sum is carried from one part to the
// next, so the parts together are exactly the entities of one pass.
// The rows one part of a table shows, and where it stands: the first
// `header` rows of the grid, then rows from .. to-1, its left edge at x0.
struct PartRows {
  Integer header = 0, from = 0, to = 0;
  Double x0 = 0.0;
  Integer Count() const { return header + (to - from); }
  Integer GridRow(Integer k) const { return k < header ? k : from + (k - header); }
};

// The parts of a placement: one of every row when it names none.
std::vector<PartRows> PartsOf(const TableGrid& grid, const TableMetrics& t,
                              const TablePlacement& place) {
  std::vector<PartRows> parts;
  if (place.Parts.empty()) {
    parts.push_back({0, 0, grid.RowCount, t.X0});
    return parts;
  }
  Double x0 = t.X0;
  for (const TablePlacement::Part& p : place.Parts) {
    parts.push_back({place.HeaderRows, p.From, p.To, x0});
    x0 = (x0 + t.TW) + place.Gap;
  }
  return parts;
}

class TableAdder {
 public:
  // `consumed` (when given, the grid itself) gives back the rows added.
  TableAdder(TJGdata& jg, const TableGrid& grid, const TableMetrics& t, const TableMargins& m,
             Integer numr, const PartRows& part, TableGrid* consumed = nullptr)
      : jg_(jg), grid_(grid), t_(t), m_(m), numr_(numr), part_(part),
        TH_(part.Count() == grid.RowCount ? t.TH : t.h * part.Count()), consumed_(consumed),
        f_(-t.h) {}

  // Everything is drawn in one set of attributes (the host's current ones
  // unless a replaced table gives its own), without flags.
  static void SetAttributes(TJGdata& jg, const TableStyle& s) {
    jg.A_LGrp(s.LGrp);
    jg.A_Lay(s.Lay);
    jg.A_Col(s.Col, 0);
    jg.A_Ltp(s.Ltp, 0);
    jg.A_Wid(s.Wid);
    jg.A_Mjs(s.Mjs, s.MjsW, s.MjsH, s.MjsD, s.MjsC, 0);
    jg.A_Font(s.Font);
    jg.A_PCol(s.Col, 0);
    jg.A_SCol(0);
    jg.A_Attr(0);
  }

  // The anchor of the part's last cell: the pending one once it is added.
  Integer LastAnchor() const {
    return Anchor(grid_.Cell(grid_.ColCount - 1, part_.GridRow(part_.Count() - 1)));
  }

  // Adds the next part: at most `most` rules, or else whole rows of texts of
  // at most `most` cells (one row at least). False once everything is added.
  bool AddNext(size_t most) {
    const Integer cols = grid_.ColCount;
    const Integer rows = part_.Count();
    const Double X0 = part_.x0, Y0 = t_.Y0;
    if (stage_ == Stage::Horizontal) {
      // Horizontal rules, top to bottom.
      for (size_t n = 0; n < most && k_ <= rows; ++n, ++k_) {
        jg_.A_Line(X0, Y0 + off_, X0 + t_.TW, Y0 + off_);
        off_ = off_ - t_.h;
      }
      if (k_ > rows) Next(Stage::Vertical);
    } else if (stage_ == Stage::Vertical) {
      // Vertical rules, left to right.
      for (size_t n = 0; n < most && k_ <= cols; ++n, ++k_) {
        jg_.A_Line(X0 + x_, Y0, X0 + x_, Y0 - TH_);
        if (k_ < cols) x_ = ((x_ + t_.w[static_cast<size_t>(k_)]) + m_.L) + m_.R;
      }
      if (k_ > cols) Next(Stage::Texts);
    } else if (stage_ == Stage::Texts) {
      // Cell texts on the bottom margin of their row: left-aligned after the
      // left margin, or numbers right-aligned at the right edge of the text area.
      const size_t perPart = std::max<size_t>(1, most / static_cast<size_t>(cols));
      const Double L = m_.L, R = m_.R, B = m_.B;
      for (size_t n = 0; n < perPart && k_ < rows; ++n, ++k_) {
        Double x = 0.0;
        for (Integer c = 0; c < cols; ++c) {
          const std::u16string_view cell = grid_.Cell(c, part_.GridRow(k_));
          text_.assign(cell);  // one buffer for every cell: the record keeps its own copy
          const Double wc = t_.w[static_cast<size_t>(c)];
          const Integer anchor = Anchor(cell);
          jg_.A_Mbs(anchor);
          if (anchor == 2)
            jg_.A_Text(0, ((X0 + x) + L) + wc, (Y0 + f_) + B, 10, 0, text_);
          else
            jg_.A_Text(0, (X0 + x) + L, (Y0 + f_) + B, 10, 0, text_);
          x = ((x + wc) + L) + R;
        }
        f_ = f_ - t_.h;
      }
      if (consumed_) consumed_->DropRowsBefore(k_);
      if (k_ >= rows) Next(Stage::Done);
    }
    return stage_ != Stage::Done;
  }

 private:
  enum class Stage { Horizontal, Vertical, Texts, Done };
  void Next(Stage s) {
    stage_ = s;
    k_ = 0;
  }
  Integer Anchor(std::u16string_view cell) const {
    return numr_ == 1 && IsNumberText(cell) ? 2 : 0;
  }

  TJGdata& jg_;
  const TableGrid& grid_;
  const TableMetrics& t_;
  const TableMargins& m_;
  const Integer numr_;
  const PartRows part_;
  const Double TH_;  // height of the part
  TableGrid* const consumed_;
  Stage stage_ = Stage::Horizontal;
  Integer k_ = 0;     // next rule or row of the stage
  Double off_ = 0.0;  // offset of the next horizontal rule
  Double x_ = 0.0;    // offset of the next vertical rule
  Double f_;          // offset of the next row's bottom
  String text_;
};

// Adds the table a part at a time and writes each part as it is added. The
// table is the adders make(0) .. make(count - 1), drawn one after another
// (the whole table, or its parts side by side); `rules` and `texts` bound
// what they add together, for the room made ahead, and `lastAnchor` is the
// anchor the last of them leaves pending (-1: none).
template <class MakeAdder>
bool StreamTable(TJGdata& jg, size_t count, MakeAdder&& make, size_t rules, size_t texts,
                 const TableStyle& style, Integer lastAnchor) {
  const Integer entities = jg.EntN, lines = jg.EntLineN, textsBefore = jg.EntTextN;
  // Room for one part in the lists, and for every entity in the output buffer.
  TJGdata::Room room;
  room.lines = room.texts = room.entities = kPartEntities;
  room.written = static_cast<size_t>(entities) + rules + texts;
  jg.ReserveFor(room);
  // The list of line ends is copied whole when it grows, so it gets room for
  // the table's lines by a bound rather than an average: one line a rule, at
  // most two a text (all texts share every attribute but the anchor), a few
  // attribute lines where the table begins, and the host's entities as
  // ReserveFor counts them.
  const size_t host = static_cast<size_t>(entities);
  jg.t_Mem.reserve(static_cast<size_t>(std::max<Integer>(jg.t_MemN, 0)) + host + host / 2 +
                       rules + 2 * texts + 64,
                   0);
  TableAdder::SetAttributes(jg, style);
  // The writing starts from the pending attributes as the whole table leaves
  // them; only the anchor changes from cell to cell.
  if (lastAnchor >= 0) jg.A_Mbs(lastAnchor);

  TJGdata::EntWalk walk;
  jg.S_EntAllBegin(walk, -1, -1, -1, -1, -1, -1, -1, 0);
  jg.S_EntAllRange(walk, 0, entities);
  const TJwwTextStore::Mark textsMark = jg.TextsMark();
  auto drop = [&] {
    jg.EntN = entities;
    jg.EntLineN = lines;
    jg.EntTextN = textsBefore;
    jg.DropTextsAfter(textsMark);
  };
  for (size_t i = 0; i < count; ++i) {
    auto adder = make(i);
    for (bool more = true; more;) {
      more = adder.AddNext(kPartEntities);
      // Checked before the part is written; after a stop by the Esc key the
      // rest is still checked, so that the answer does not depend on the key.
      if (!AddedEntitiesFinite(jg, lines, textsBefore)) {
        drop();
        jg.StopJwwGaibu();
        return false;
      }
      jg.S_EntAllRange(walk, entities, jg.EntN);
      drop();
    }
  }
  jg.S_EntAllEnd(walk);
  return true;
}

}  // namespace

void SetTableAttributes(TJGdata& jg) { TableAdder::SetAttributes(jg, CurrentTableStyle(jg)); }

void AddTableEntities(TJGdata& jg, const TableGrid& grid, const TableMargins& m,
                      Integer numr) {
  AddTableEntities(jg, grid, m, numr, HostPlacement(jg));
}

namespace {

// The adders that draw `grid` at a placement, handed to `use` as
// use(count, make, rules, texts, lastAnchor): adders make(0) .. make(count-1)
// draw the table in order, adding at most `rules` rules and `texts` texts
// together, and leave anchor `lastAnchor` pending (-1: none). A table with
// merged ranges, line breaks or alignment takes the span layout, any other
// the plain one.
template <class Use>
bool WithTableAdders(TJGdata& jg, const TableGrid& grid, const TableMargins& m, Integer numr,
                     const TablePlacement& place, TableGrid* consumed, Use&& use) {
  if (grid.HasLayoutExtras()) {
    const SpanMetrics t = MeasureSpanTable(jg, grid, m, place);
    std::vector<SpanRows> parts;
    if (place.Parts.empty()) {
      parts.push_back({0, grid.RowCount, t.X0, t.Y0});
    } else {
      // Side by side, each headed by the header rows; rows drawn twice are
      // not given back.
      consumed = nullptr;
      Double x0 = t.X0;
      for (const TablePlacement::Part& p : place.Parts) {
        parts.push_back({p.From, p.To, x0, t.Y0, place.HeaderRows});
        x0 = (x0 + t.TW) + place.Gap;
      }
    }
    auto make = [&](size_t i) { return SpanTableAdder(jg, grid, t, m, numr, parts[i], consumed); };
    size_t rules = 0;
    for (size_t i = 0; i < parts.size(); ++i) rules += make(i).RuleCount();
    const size_t texts = t.texts + (parts.size() - 1) * CellTextLines(grid, 0, place.HeaderRows);
    return use(parts.size(), make, rules, texts, make(parts.size() - 1).LastAnchor());
  }
  const TableMetrics t = MeasureTable(jg, grid, m, place);
  const std::vector<PartRows> parts = PartsOf(grid, t, place);
  // Rows are given back as they are drawn only when each is drawn once.
  if (parts.size() != 1 || parts.front().header != 0) consumed = nullptr;
  const size_t repeated = static_cast<size_t>(place.HeaderRows) * grid.ColCount * (parts.size() - 1);
  const size_t rules = static_cast<size_t>(grid.RowCount + grid.ColCount + 2) * parts.size() + repeated;
  const size_t filled = static_cast<size_t>(t.filled) + repeated;
  auto make = [&](size_t i) { return TableAdder(jg, grid, t, m, numr, parts[i], consumed); };
  return use(parts.size(), make, rules, filled,
             TableAdder(jg, grid, t, m, numr, parts.back()).LastAnchor());
}

}  // namespace

void AddTableEntities(TJGdata& jg, const TableGrid& grid, const TableMargins& m, Integer numr,
                      const TablePlacement& place) {
  WithTableAdders(jg, grid, m, numr, place, nullptr,
                  [&](size_t count, auto& make, size_t rules, size_t texts, Integer) {
                    // Room for every rule and text in one step, so that a table of
                    // millions of cells does not copy the lists again at every doubling.
                    TJGdata::Room room;
                    room.lines = rules;
                    room.texts = texts;
                    room.entities = room.lines + room.texts;
                    jg.ReserveFor(room);
                    TableAdder::SetAttributes(jg, place.Style);
                    for (size_t i = 0; i < count; ++i) {
                      auto adder = make(i);
                      while (adder.AddNext(SIZE_MAX)) {
                      }
                    }
                    return true;
                  });
}

namespace {

bool DrawTableParts(TJGdata& jg, const TableGrid& grid, const TableMargins& m, Integer numr,
                    const TablePlacement& place,
                    const std::function<void(const String&)>& status, TableGrid* consumed) {
  if (status) status(u"処理中です");
  return WithTableAdders(jg, grid, m, numr, place, consumed,
                         [&](size_t count, auto& make, size_t rules, size_t texts,
                             Integer lastAnchor) {
                           return StreamTable(jg, count, make, rules, texts, place.Style,
                                              lastAnchor);
                         });
}

}  // namespace

bool DrawTable(TJGdata& jg, const TableGrid& grid, const TableMargins& m, Integer numr,
               const std::function<void(const String&)>& status) {
  return DrawTableParts(jg, grid, m, numr, HostPlacement(jg), status, nullptr);
}

bool DrawTable(TJGdata& jg, const TableGrid& grid, const TableMargins& m, Integer numr,
               const TablePlacement& place, const std::function<void(const String&)>& status) {
  return DrawTableParts(jg, grid, m, numr, place, status, nullptr);
}

bool DrawTable(TJGdata& jg, TableGrid&& grid, const TableMargins& m, Integer numr,
               const std::function<void(const String&)>& status) {
  const bool drawn = DrawTableParts(jg, grid, m, numr, HostPlacement(jg), status, &grid);
  grid.Clear();
  return drawn;
}

void WriteTableOutput(TJGdata& jg) {
  TJGdata::Room room;
  room.written = static_cast<size_t>(jg.EntN);
  jg.ReserveFor(room);
  jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
}
