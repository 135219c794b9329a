#include "table/SpanLayout.h"

#include <algorithm>
#include <tuple>

#include "table/TableLayout.h"
#include "exchange/Format.h"
#include "util/MyFunc.h"

// Sums are written in the order the plain layout combines the host's sizes,
// each partial sum kept as a Double, so that a table without merged ranges,
// line breaks or alignment comes out here with the very same coordinates.

std::vector<std::u16string_view> CellLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  for (;;) {
    const size_t at = text.find(kCellLineBreak);
    std::u16string_view line = text.substr(0, at);
    if (at != std::u16string_view::npos && !line.empty() && line.back() == u'\r')
      line.remove_suffix(1);
    lines.push_back(line);
    if (at == std::u16string_view::npos) return lines;
    text.remove_prefix(at + 1);
  }
}

bool SpanCrossesRowBoundary(const TableGrid& grid, Integer r) {
  return std::any_of(grid.Spans.begin(), grid.Spans.end(),
                     [r](const CellSpan& s) { return s.Row < r && r < s.Row + s.Rows; });
}

namespace {

// A merged range's extent, checked against the grid: a range reaching out of
// the grid is cut at its edge, and one of a single cell is no range.
struct Range {
  Integer c0, r0, c1, r1;  // columns [c0, c1), rows [r0, r1)
  Integer row;             // the row of the top-left cell, where its text is
};

std::vector<Range> Ranges(const TableGrid& grid, Integer begin, Integer end) {
  std::vector<Range> out;
  for (const CellSpan& s : grid.Spans) {
    const Integer c0 = std::max<Integer>(s.Col, 0);
    const Integer c1 = std::min<Integer>(s.Col + std::max<Integer>(s.Cols, 1), grid.ColCount);
    const Integer r0 = std::max<Integer>(s.Row, begin);
    const Integer r1 = std::min<Integer>(s.Row + std::max<Integer>(s.Rows, 1), end);
    if (c0 >= c1 || r0 >= r1 || (s.Cols <= 1 && s.Rows <= 1)) continue;
    out.push_back({c0, r0, c1, r1, s.Row});
  }
  return out;
}

// Visits the cells that show a text, row by row, each row left to right: a
// cell of no merged range, or the top-left cell of one. Cells that a range
// covers are passed over.
class CellWalk {
 public:
  CellWalk(std::vector<Range> ranges, Integer cols) : ranges_(std::move(ranges)), cols_(cols) {
    std::sort(ranges_.begin(), ranges_.end(),
              [](const Range& a, const Range& b) { return std::tie(a.r0, a.c0) < std::tie(b.r0, b.c0); });
  }
  // fn(c, r, range or nullptr) for every shown cell of row r; rows must come
  // in order.
  template <class Fn>
  void Row(Integer r, Fn&& fn) {
    std::erase_if(active_, [r](const Range* g) { return g->r1 <= r; });
    bool added = false;
    for (; next_ < ranges_.size() && ranges_[next_].r0 <= r; ++next_) {
      if (ranges_[next_].r1 > r) {
        active_.push_back(&ranges_[next_]);
        added = true;
      }
    }
    if (added) {
      std::sort(active_.begin(), active_.end(),
                [](const Range* a, const Range* b) { return a->c0 < b->c0; });
    }
    size_t a = 0;
    for (Integer c = 0; c < cols_;) {
      if (a < active_.size() && active_[a]->c0 == c) {
        const Range* g = active_[a++];
        if (g->row == r) fn(c, r, g);
        c = g->c1;
      } else {
        fn(c, r, static_cast<const Range*>(nullptr));
        ++c;
      }
    }
  }

 private:
  std::vector<Range> ranges_;
  Integer cols_;
  size_t next_ = 0;
  std::vector<const Range*> active_;
};

// Half-width cells of the widest line, and the number of lines.
struct LineCount {
  Integer widest = 0, lines = 1;
};
LineCount CountLines(std::u16string_view text) {
  LineCount n;
  if (text.find(kCellLineBreak) == std::u16string_view::npos) {
    n.widest = HalfWidthCount(text);
    return n;
  }
  const std::vector<std::u16string_view> lines = CellLines(text);
  n.lines = static_cast<Integer>(lines.size());
  for (std::u16string_view l : lines) n.widest = std::max(n.widest, HalfWidthCount(l));
  return n;
}

// Text anchor of a cell: left end 0, centre 1, right end 2 of the baseline.
// Without an alignment from the source: left, or right for a number when
// numbers are right-aligned.
Integer CellAnchor(const TableGrid& grid, Integer c, Integer r, std::u16string_view text,
                   Integer numr) {
  switch (grid.HasAlign() ? grid.CellHAlign(c, r) : HAlign::None) {
    case HAlign::Left: return 0;
    case HAlign::Center: return 1;
    case HAlign::Right: return 2;
    case HAlign::None: break;
  }
  return numr == 1 && IsNumberText(text) ? 2 : 0;
}

Double RowPitch(const SpanMetrics& t, const TableMargins& m) { return (t.H + m.T) + m.B; }

}  // namespace

SpanMetrics MeasureSpanTable(const TJGdata& jg, const TableGrid& grid, const TableMargins& m) {
  return MeasureSpanTable(jg, grid, m, HostPlacement(jg));
}

SpanMetrics MeasureSpanTable(const TJGdata& jg, const TableGrid& grid, const TableMargins& m,
                             const TablePlacement& place) {
  SpanMetrics t;
  const TableStyle& st = place.Style;
  const TJwwMojisyu style =
      TextStyleSize(st.Mjs, TJwwMojisyu{st.MjsW, st.MjsH, st.MjsD, st.MjsC}, jg.Mojisyu);
  t.W = style.W;
  t.H = style.H;
  t.D = style.D;
  t.X0 = place.X0;
  t.Y0 = place.Y0;
  t.pitch = CellLinePitch(t.H);
  const Integer cols = grid.ColCount, rows = grid.RowCount;
  std::vector<Integer> n(static_cast<size_t>(cols), 0);
  std::vector<Integer> lines(static_cast<size_t>(rows), 1);
  // Merged ranges wider or taller than one cell, with what their text needs.
  struct Need {
    const Range* g;
    LineCount count;
  };
  std::vector<Need> needs;
  const std::vector<Range> ranges = Ranges(grid, 0, rows);
  CellWalk walk(ranges, cols);
  for (Integer r = 0; r < rows; ++r) {
    walk.Row(r, [&](Integer c, Integer row, const Range* g) {
      const std::u16string_view text = grid.Cell(c, row);
      if (text.empty()) return;
      const LineCount count = CountLines(text);
      t.texts += static_cast<size_t>(count.lines);
      const bool wide = g && g->c1 - g->c0 > 1, tall = g && g->r1 - g->r0 > 1;
      if (!wide) n[static_cast<size_t>(c)] = std::max(n[static_cast<size_t>(c)], count.widest);
      if (!tall) lines[static_cast<size_t>(row)] = std::max(lines[static_cast<size_t>(row)], count.lines);
      if (wide || tall) needs.push_back({g, count});
    });
  }
  t.w.resize(static_cast<size_t>(cols));
  for (Integer c = 0; c < cols; ++c) {
    Double& w = t.w[static_cast<size_t>(c)];
    w = TextLength(SpaceString(n[static_cast<size_t>(c)]), t.W, t.D);
    // A kept width holds where the text fits; a wider text widens the column.
    if (static_cast<size_t>(c) < place.MinWidths.size() && place.MinWidths[static_cast<size_t>(c)] > w)
      w = place.MinWidths[static_cast<size_t>(c)];
  }
  const Double h = RowPitch(t, m);
  t.rowH.resize(static_cast<size_t>(rows));
  for (Integer r = 0; r < rows; ++r) {
    const Integer k = lines[static_cast<size_t>(r)];
    t.rowH[static_cast<size_t>(r)] = k > 1 ? h + (k - 1) * t.pitch : h;
  }

  // Wide ranges: the last column takes up what the columns lack.
  std::sort(needs.begin(), needs.end(), [](const Need& a, const Need& b) {
    return std::make_tuple(a.g->c1 - a.g->c0, a.g->c0, a.g->r0) <
           std::make_tuple(b.g->c1 - b.g->c0, b.g->c0, b.g->r0);
  });
  for (const Need& need : needs) {
    if (need.g->c1 - need.g->c0 < 2) continue;
    Double across = 0.0;
    for (Integer c = need.g->c0; c < need.g->c1; ++c)
      across = ((across + t.w[static_cast<size_t>(c)]) + m.L) + m.R;
    const Double room = (across - m.L) - m.R;
    const Double wanted = TextLength(SpaceString(need.count.widest), t.W, t.D);
    if (wanted > room) t.w[static_cast<size_t>(need.g->c1 - 1)] += wanted - room;
  }
  // Tall ranges: the last row takes up what the rows lack.
  std::sort(needs.begin(), needs.end(), [](const Need& a, const Need& b) {
    return std::make_tuple(a.g->r1 - a.g->r0, a.g->r0, a.g->c0) <
           std::make_tuple(b.g->r1 - b.g->r0, b.g->r0, b.g->c0);
  });
  for (const Need& need : needs) {
    if (need.g->r1 - need.g->r0 < 2) continue;
    Double down = 0.0;
    for (Integer r = need.g->r0; r < need.g->r1; ++r) down += t.rowH[static_cast<size_t>(r)];
    const Double wanted = h + (need.count.lines - 1) * t.pitch;
    if (wanted > down) t.rowH[static_cast<size_t>(need.g->r1 - 1)] += wanted - down;
  }
  Double tw = 0.0;
  for (Integer c = 0; c < cols; ++c) tw = ((tw + t.w[static_cast<size_t>(c)]) + m.L) + m.R;
  t.TW = tw;
  return t;
}

size_t CellTextLines(const TableGrid& grid, Integer begin, Integer end) {
  size_t lines = 0;
  for (Integer r = std::max<Integer>(begin, 0); r < std::min(end, grid.RowCount); ++r) {
    const Integer stored = std::min(grid.StoredCells(r), grid.ColCount);
    for (Integer c = 0; c < stored; ++c) {
      const std::u16string_view text = grid.Cell(c, r);
      if (!text.empty()) lines += 1 + static_cast<size_t>(std::count(text.begin(), text.end(), kCellLineBreak));
    }
  }
  return lines;
}

// ---- adding the entities ----

namespace {

// A piece of a rule that a merged range takes out: on boundary k, cells
// [a, b) across it.
struct Gap {
  Integer k, a, b;
  friend bool operator<(const Gap& x, const Gap& y) { return std::tie(x.k, x.a) < std::tie(y.k, y.a); }
};

// The segments of a set of parallel rules, boundary by boundary, each from
// its start to its end, leaving out the gaps.
class Segments {
 public:
  Segments(Integer boundaries, Integer length, std::vector<Gap> gaps)
      : last_(boundaries), length_(length), gaps_(std::move(gaps)) {
    std::sort(gaps_.begin(), gaps_.end());
  }
  // The next segment: boundary k, cells [a, b). False after the last.
  bool Next(Integer& k, Integer& a, Integer& b) {
    while (k_ <= last_) {
      while (g_ < gaps_.size() && gaps_[g_].k == k_ && gaps_[g_].a <= pos_) {
        pos_ = std::max(pos_, gaps_[g_].b);
        ++g_;
      }
      if (pos_ >= length_) {
        ++k_;
        pos_ = 0;
        continue;
      }
      k = k_;
      a = pos_;
      b = g_ < gaps_.size() && gaps_[g_].k == k_ ? gaps_[g_].a : length_;
      pos_ = b;
      return true;
    }
    return false;
  }
  // Segments from the first boundary on, wherever Next stands.
  size_t Count() const {
    Segments copy(*this);
    copy.k_ = copy.pos_ = 0;
    copy.g_ = 0;
    size_t n = 0;
    for (Integer k, a, b; copy.Next(k, a, b);) ++n;
    return n;
  }

 private:
  Integer last_, length_;
  std::vector<Gap> gaps_;
  Integer k_ = 0, pos_ = 0;
  size_t g_ = 0;
};

}  // namespace

struct SpanTableAdder::State {
  TJGdata& jg;
  const TableGrid& grid;
  const SpanMetrics& t;
  const TableMargins& m;
  Integer numr;
  SpanRows rows;
  TableGrid* consumed;
  std::vector<Double> x;  // left edge of each column, and the right edge of the table
  Integer n;              // rows drawn: the header rows, then those of the range
  std::vector<Double> y;  // top edge of each row drawn, and the bottom edge
  Double bottom;          // bottom edge of the vertical rules
  std::vector<Range> ranges;
  Segments across, down;
  CellWalk walk;
  enum class Stage { Horizontal, Vertical, Texts, Done } stage = Stage::Horizontal;
  Integer row;  // the next row drawn whose texts are added
  String text;

  // Rows are counted as drawn: 0 .. Header-1 are the grid's first rows, the
  // rest the range's rows from Begin on.
  Integer GridRow(Integer i) const { return i < rows.Header ? i : rows.Begin + (i - rows.Header); }

  static SpanRows Checked(SpanRows r, const TableGrid& grid) {
    r.Header = std::clamp<Integer>(r.Header, 0, grid.RowCount);
    r.Begin = std::max(r.Begin, r.Header);
    r.End = std::max(std::min(r.End, grid.RowCount), r.Begin);
    return r;
  }
  // The merged ranges as drawn: those of the header rows, and those of the
  // range moved up below them.
  static std::vector<Range> DrawnRanges(const TableGrid& grid, const SpanRows& r) {
    std::vector<Range> out = Ranges(grid, 0, r.Header);
    const Integer shift = r.Header - r.Begin;
    for (Range g : Ranges(grid, r.Begin, r.End)) {
      g.r0 += shift;
      g.r1 += shift;
      g.row += shift;  // above r0 when its first row is not drawn: no text
      out.push_back(g);
    }
    return out;
  }
  static std::vector<Gap> AcrossGaps(const std::vector<Range>& ranges) {
    std::vector<Gap> gaps;
    for (const Range& g : ranges)
      for (Integer r = g.r0 + 1; r < g.r1; ++r) gaps.push_back({r, g.c0, g.c1});
    return gaps;
  }
  static std::vector<Gap> DownGaps(const std::vector<Range>& ranges) {
    std::vector<Gap> gaps;
    for (const Range& g : ranges)
      for (Integer c = g.c0 + 1; c < g.c1; ++c) gaps.push_back({c, g.r0, g.r1});
    return gaps;
  }

  State(TJGdata& jg_, const TableGrid& grid_, const SpanMetrics& t_, const TableMargins& m_,
        Integer numr_, SpanRows rows_, TableGrid* consumed_)
      : jg(jg_), grid(grid_), t(t_), m(m_), numr(numr_), rows(Checked(rows_, grid_)),
        // Rows drawn twice (a repeated header) are not given back.
        consumed(rows.Header > 0 ? nullptr : consumed_),
        n(rows.Header + (rows.End - rows.Begin)),
        ranges(DrawnRanges(grid_, rows)),
        across(n > 0 ? n : -1, grid_.ColCount, AcrossGaps(ranges)),
        down(n > 0 ? grid_.ColCount : -1, n, DownGaps(ranges)),
        walk(ranges, grid_.ColCount), row(0) {
    const Integer cols = grid.ColCount;
    x.assign(static_cast<size_t>(cols) + 1, 0.0);
    for (Integer c = 0; c < cols; ++c)
      x[static_cast<size_t>(c) + 1] = ((x[static_cast<size_t>(c)] + t.w[static_cast<size_t>(c)]) + m.L) + m.R;
    y.assign(static_cast<size_t>(n) + 1, 0.0);
    const Double h = RowPitch(t, m);
    bool even = true;
    for (Integer i = 0; i < n; ++i) {
      const Double rh = t.rowH[static_cast<size_t>(GridRow(i))];
      y[static_cast<size_t>(i) + 1] = y[static_cast<size_t>(i)] - rh;
      even = even && rh == h;
    }
    // Rows of one height: the table's height as the plain layout has it.
    bottom = even ? -(h * n) : y.back();
    if (n <= 0) stage = Stage::Done;
  }

  // The text of the cell in column c of drawn row r (a merged range's first).
  void Cell(Integer c, Integer r, const Range* g) {
    const std::u16string_view cell = grid.Cell(c, GridRow(r));
    const Integer anchor = CellAnchor(grid, c, GridRow(r), cell, numr);
    jg.A_Mbs(anchor);
    const Integer c1 = g ? g->c1 : c + 1, r1 = g ? g->r1 : r + 1;
    const Double X0 = rows.X0, Y0 = rows.Y0, L = m.L, R = m.R, B = m.B;
    const Double wide = g ? ((x[static_cast<size_t>(c1)] - x[static_cast<size_t>(c)]) - L) - R
                          : t.w[static_cast<size_t>(c)];
    const Double left = (X0 + x[static_cast<size_t>(c)]) + L;
    const Double at = anchor == 2 ? left + wide : anchor == 1 ? left + wide / 2.0 : left;
    const Double base = (Y0 + y[static_cast<size_t>(r1)]) + B;  // bottom margin
    if (cell.find(kCellLineBreak) == std::u16string_view::npos) {
      text.assign(cell);
      jg.A_Text(0, at, Baseline(c, r, base, 1, 0), 10, 0, text);
      return;
    }
    const std::vector<std::u16string_view> lines = CellLines(cell);
    const Integer k = static_cast<Integer>(lines.size());
    for (Integer i = 0; i < k; ++i) {
      text.assign(lines[static_cast<size_t>(i)]);
      jg.A_Text(0, at, Baseline(c, r, base, k, i), 10, 0, text);
    }
  }

  // Baseline of line i of k in the cell whose top row drawn is r; base is its
  // bottom margin.
  Double Baseline(Integer c, Integer r, Double base, Integer k, Integer i) const {
    const VAlign v = grid.HasAlign() ? grid.CellVAlign(c, GridRow(r)) : VAlign::None;
    if (v == VAlign::None || v == VAlign::Bottom)
      return i == k - 1 ? base : base + (k - 1 - i) * t.pitch;
    const Double top = (rows.Y0 + y[static_cast<size_t>(r)]) - m.T;
    const Double block = t.H + (k - 1) * t.pitch;  // first line's top to last baseline
    const Double first = v == VAlign::Top ? top - t.H : (base + top) / 2.0 + block / 2.0 - t.H;
    return first - i * t.pitch;
  }
};

SpanTableAdder::SpanTableAdder(TJGdata& jg, const TableGrid& grid, const SpanMetrics& t,
                               const TableMargins& m, Integer numr, SpanRows rows,
                               TableGrid* consumed)
    : s_(std::make_unique<State>(jg, grid, t, m, numr, rows, consumed)) {}

SpanTableAdder::~SpanTableAdder() = default;

size_t SpanTableAdder::RuleCount() const { return s_->across.Count() + s_->down.Count(); }

Integer SpanTableAdder::LastAnchor() const {
  const State& s = *s_;
  for (Integer r = s.n - 1; r >= 0; --r) {
    for (Integer c = s.grid.ColCount - 1; c >= 0;) {
      const auto g = std::find_if(s.ranges.begin(), s.ranges.end(), [&](const Range& q) {
        return q.c0 <= c && c < q.c1 && q.r0 <= r && r < q.r1;
      });
      if (g == s.ranges.end() || g->row == r) {
        const Integer at = g == s.ranges.end() ? c : g->c0;
        const Integer gr = s.GridRow(r);
        return CellAnchor(s.grid, at, gr, s.grid.Cell(at, gr), s.numr);
      }
      c = g->c0 - 1;
    }
  }
  return -1;
}

bool SpanTableAdder::AddNext(size_t most) {
  State& s = *s_;
  const Double X0 = s.rows.X0, Y0 = s.rows.Y0;
  Integer k, a, b;
  if (s.stage == State::Stage::Horizontal) {
    // Horizontal rules, top to bottom, each left to right.
    for (size_t n = 0; n < most; ++n) {
      if (!s.across.Next(k, a, b)) {
        s.stage = State::Stage::Vertical;
        break;
      }
      const Double yy = Y0 + s.y[static_cast<size_t>(k)];
      s.jg.A_Line(X0 + s.x[static_cast<size_t>(a)], yy, X0 + s.x[static_cast<size_t>(b)], yy);
    }
  } else if (s.stage == State::Stage::Vertical) {
    // Vertical rules, left to right, each top to bottom.
    const Integer n = s.n;
    for (size_t i = 0; i < most; ++i) {
      if (!s.down.Next(k, a, b)) {
        s.stage = State::Stage::Texts;
        break;
      }
      const Double xx = X0 + s.x[static_cast<size_t>(k)];
      const Double y1 = a == 0 ? Y0 : Y0 + s.y[static_cast<size_t>(a)];
      const Double y2 = b == n ? Y0 + s.bottom : Y0 + s.y[static_cast<size_t>(b)];
      s.jg.A_Line(xx, y1, xx, y2);
    }
  } else if (s.stage == State::Stage::Texts) {
    const size_t perPart = std::max<size_t>(1, most / static_cast<size_t>(s.grid.ColCount));
    for (size_t n = 0; n < perPart && s.row < s.n; ++n, ++s.row) {
      s.walk.Row(s.row, [&](Integer c, Integer r, const Range* g) { s.Cell(c, r, g); });
    }
    if (s.consumed) s.consumed->DropRowsBefore(s.row < s.n ? s.GridRow(s.row) : s.rows.End);
    if (s.row >= s.n) s.stage = State::Stage::Done;
  }
  return s.stage != State::Stage::Done;
}

void AddSpanTableEntities(TJGdata& jg, const TableGrid& grid, const TableMargins& m,
                          Integer numr) {
  const SpanMetrics t = MeasureSpanTable(jg, grid, m);
  SpanTableAdder adder(jg, grid, t, m, numr, {0, grid.RowCount, t.X0, t.Y0});
  SetTableAttributes(jg);
  while (adder.AddNext(SIZE_MAX)) {
  }
}
