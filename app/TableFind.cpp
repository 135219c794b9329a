#include "app/TableFind.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

#include "exchange/TextBox.h"
#include "util/MyFunc.h"

namespace {

// Part of a rule: at `pos` across its direction, from `a` to `b` along it.
struct Piece {
  Double pos, a, b;
};

// A rule after joining: its pieces that touch or overlap at one position.
struct Edge {
  Double pos, a, b;
  Integer border;         // index of its position among all rules of its direction
  Integer crossings = 0;  // rules of the other direction that it meets
};

// A text that can be placed: the centre of its drawn box.
struct PlacedText {
  Double cx, cy, height;
  Integer index;  // in EntText
};

// Sets of indices whose root is always the smallest member, so the root of a
// joined span of cells is its first cell.
class DisjointSets {
 public:
  explicit DisjointSets(size_t n) : parent_(n) {
    std::iota(parent_.begin(), parent_.end(), Integer{0});
  }
  Integer Find(Integer i) {
    while (parent_[static_cast<size_t>(i)] != i) {
      Integer& p = parent_[static_cast<size_t>(i)];
      p = parent_[static_cast<size_t>(p)];
      i = p;
    }
    return i;
  }
  void Join(Integer a, Integer b) {
    a = Find(a);
    b = Find(b);
    if (a < b) parent_[static_cast<size_t>(b)] = a;
    else if (b < a) parent_[static_cast<size_t>(a)] = b;
  }

 private:
  std::vector<Integer> parent_;
};

// Checking whether two rules cross is the search's main work; a drawing that
// asks for more checks than this is refused instead of taking minutes.
constexpr size_t kMaxCrossingChecks = size_t{200} << 20;

bool Finite(Double a, Double b, Double c, Double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Distance within which rules count as one: a tenth of the smallest character
// (so the narrowest column of a drawn table, half a character, stays a column),
// or without texts a ten-thousandth of the drawing; never below what the
// numbers' own precision can tell apart.
Double RuleTolerance(const std::vector<PlacedText>& texts, const TJGdata& jg,
                     Double extent, Double largestCoord) {
  Double smallest = std::numeric_limits<Double>::infinity();
  for (const PlacedText& p : texts) {
    const TJwwEntText& t = jg.EntText[static_cast<size_t>(p.index)];
    if (t.mh > 0.0) smallest = std::min(smallest, t.mh);
    if (t.mw > 0.0) smallest = std::min(smallest, t.mw);
  }
  Double tol = std::isfinite(smallest) ? smallest / 10.0 : extent / 1e4;
  tol = std::max(tol, largestCoord * 1e-9);
  return tol > 0.0 ? tol : 1e-9;
}

// Sorts the pieces of one direction by position, takes pieces whose positions
// lie within `tol` of the first of their group as one border (at the middle
// of the group), and joins pieces of a border that touch or overlap. Edges
// come out ordered by border, then along it; borders by position.
std::vector<Edge> JoinPieces(std::vector<Piece>& pieces, Double tol, Integer& borders) {
  std::sort(pieces.begin(), pieces.end(),
            [](const Piece& l, const Piece& r) { return l.pos < r.pos; });
  std::vector<Edge> edges;
  borders = 0;
  for (size_t j = 0; j < pieces.size();) {
    size_t k = j + 1;
    while (k < pieces.size() && pieces[k].pos - pieces[j].pos <= tol) ++k;
    const Double pos = (pieces[j].pos + pieces[k - 1].pos) / 2.0;
    std::sort(pieces.begin() + static_cast<std::ptrdiff_t>(j),
              pieces.begin() + static_cast<std::ptrdiff_t>(k),
              [](const Piece& l, const Piece& r) { return l.a < r.a; });
    const size_t before = edges.size();
    Double a = pieces[j].a, b = pieces[j].b;
    auto emit = [&] {
      if (b - a > tol) edges.push_back({pos, a, b, borders});
    };
    for (size_t i = j + 1; i < k; ++i) {
      if (pieces[i].a <= b + tol) {
        b = std::max(b, pieces[i].b);
      } else {
        emit();
        a = pieces[i].a;
        b = pieces[i].b;
      }
    }
    emit();
    if (edges.size() != before) ++borders;
    j = k;
  }
  return edges;
}

// How much of [lo, hi] the edges cover; `from` is where the search starts in
// `edges` (sorted along, not overlapping) and is moved on for the next span.
bool Covered(const std::vector<const Edge*>& edges, size_t& from, Double lo, Double hi) {
  while (from < edges.size() && edges[from]->b <= lo) ++from;
  Double sum = 0.0;
  for (size_t i = from; i < edges.size() && edges[i]->a < hi; ++i) {
    sum += std::min(hi, edges[i]->b) - std::max(lo, edges[i]->a);
  }
  // A rule that runs along most of the cell's side closes it; a short stub does not.
  return sum >= (hi - lo) / 2.0;
}

// Borders of one component: for each border that a qualifying edge lies on,
// its position and every edge of the component on it, along the border.
struct ComponentBorder {
  Double pos;
  std::vector<const Edge*> edges;
};

std::vector<ComponentBorder> Borders(const std::vector<const Edge*>& edges) {
  std::vector<ComponentBorder> out;
  bool qualifies = false;
  for (const Edge* e : edges) {
    if (out.empty() || e->border != out.back().edges.front()->border) {
      if (!out.empty() && !qualifies) out.pop_back();
      out.push_back({e->pos, {}});
      qualifies = false;
    }
    out.back().edges.push_back(e);
    // A rule that meets only one rule across is a stub, not a border.
    if (e->crossings >= 2) qualifies = true;
  }
  if (!out.empty() && !qualifies) out.pop_back();
  return out;
}

// Tables side by side are read from left to right, bands of them from top to
// bottom: a table belongs to the band of the table above it when their
// heights overlap.
void TablesInReadingOrder(std::vector<FoundTable>& tables) {
  std::stable_sort(tables.begin(), tables.end(), [](const FoundTable& l, const FoundTable& r) {
    return l.RowY.front() > r.RowY.front();
  });
  for (size_t j = 0; j < tables.size();) {
    Double bandBottom = tables[j].RowY.back();
    size_t k = j + 1;
    while (k < tables.size() && tables[k].RowY.front() > bandBottom) {
      bandBottom = std::min(bandBottom, tables[k].RowY.back());
      ++k;
    }
    std::stable_sort(tables.begin() + static_cast<std::ptrdiff_t>(j),
                     tables.begin() + static_cast<std::ptrdiff_t>(k),
                     [](const FoundTable& l, const FoundTable& r) {
                       return l.ColX.front() < r.ColX.front();
                     });
    j = k;
  }
}

std::string Rules(Integer n, const char* direction) {
  return std::to_string(n) + " " + direction + (n == 1 ? " rule" : " rules");
}

// The tables whose outline holds a point, found through buckets of the
// drawing's width, each holding the tables that reach into it.
class TableIndex {
 public:
  explicit TableIndex(const std::vector<FoundTable>& tables) : tables_(tables) {
    left_ = tables.front().ColX.front();
    Double right = tables.front().ColX.back();
    for (const FoundTable& t : tables) {
      left_ = std::min(left_, t.ColX.front());
      right = std::max(right, t.ColX.back());
    }
    const size_t n = std::min<size_t>(4096, 2 * tables.size());
    width_ = (right - left_) / static_cast<Double>(n);
    buckets_.resize(width_ > 0.0 ? n : 1);
    for (size_t i = 0; i < tables.size(); ++i) {
      const size_t last = Bucket(tables[i].ColX.back());
      for (size_t b = Bucket(tables[i].ColX.front()); b <= last; ++b) {
        buckets_[b].push_back(static_cast<Integer>(i));
      }
    }
  }
  template <class F>
  void ForEachAt(Double x, Double y, F f) const {
    for (Integer i : buckets_[Bucket(x)]) {
      const FoundTable& t = tables_[static_cast<size_t>(i)];
      if (x > t.ColX.front() && x < t.ColX.back() && y > t.RowY.back() && y < t.RowY.front()) {
        f(static_cast<size_t>(i));
      }
    }
  }

 private:
  const std::vector<FoundTable>& tables_;
  Double left_ = 0.0, width_ = 0.0;
  std::vector<std::vector<Integer>> buckets_;

  size_t Bucket(Double x) const {
    if (!(width_ > 0.0)) return 0;
    const Double b = std::floor((x - left_) / width_);
    return static_cast<size_t>(std::clamp(b, 0.0, static_cast<Double>(buckets_.size() - 1)));
  }
};

// Puts the texts of one cell in reading order: lines from top to bottom (texts
// whose centres lie within half a character height of the line's first are
// on one line), each line from left to right.
void ReadingOrder(std::vector<Integer>& inCell, const std::vector<PlacedText>& texts) {
  auto at = [&](Integer i) -> const PlacedText& { return texts[static_cast<size_t>(i)]; };
  std::sort(inCell.begin(), inCell.end(), [&](Integer l, Integer r) {
    return at(l).cy != at(r).cy ? at(l).cy > at(r).cy : at(l).cx < at(r).cx;
  });
  for (size_t start = 0; start < inCell.size();) {
    const PlacedText& first = at(inCell[start]);
    size_t end = start + 1;
    while (end < inCell.size() &&
           first.cy - at(inCell[end]).cy <= std::min(first.height, at(inCell[end]).height) / 2.0) {
      ++end;
    }
    std::sort(inCell.begin() + static_cast<std::ptrdiff_t>(start),
              inCell.begin() + static_cast<std::ptrdiff_t>(end),
              [&](Integer l, Integer r) { return at(l).cx < at(r).cx; });
    start = end;
  }
}

// Each text goes into the smallest cell that holds the centre of its box (a
// table drawn inside the frame of another keeps its texts), and there into
// the first cell of its span. Texts of one cell are joined with a space.
void PlaceTexts(const TJGdata& jg, const std::vector<PlacedText>& texts,
                std::vector<FoundTable>& tables) {
  const TableIndex index(tables);
  std::vector<Integer> table(texts.size(), -1), cell(texts.size(), 0);
  for (size_t i = 0; i < texts.size(); ++i) {
    const PlacedText& p = texts[i];
    Double best = 0.0;
    index.ForEachAt(p.cx, p.cy, [&](size_t ti) {
      const FoundTable& t = tables[ti];
      const auto c = std::upper_bound(t.ColX.begin(), t.ColX.end(), p.cx) - t.ColX.begin() - 1;
      const auto r = std::upper_bound(t.RowY.begin(), t.RowY.end(), p.cy, std::greater<>()) -
                     t.RowY.begin() - 1;
      const size_t cc = static_cast<size_t>(std::clamp<std::ptrdiff_t>(c, 0, t.ColCount - 1));
      const size_t rr = static_cast<size_t>(std::clamp<std::ptrdiff_t>(r, 0, t.RowCount - 1));
      const Double area = (t.ColX[cc + 1] - t.ColX[cc]) * (t.RowY[rr] - t.RowY[rr + 1]);
      if (table[i] < 0 || area < best) {
        best = area;
        table[i] = static_cast<Integer>(ti);
        cell[i] = t.Span[rr * static_cast<size_t>(t.ColCount) + cc];
      }
    });
  }

  std::vector<Integer> inCell;
  for (size_t ti = 0; ti < tables.size(); ++ti) {
    FoundTable& t = tables[ti];
    // The texts of the table by cell: counted, then laid out cell after cell.
    std::vector<Integer> start(t.CellCount() + 1, 0);
    for (size_t i = 0; i < texts.size(); ++i) {
      if (table[i] == static_cast<Integer>(ti)) ++start[static_cast<size_t>(cell[i]) + 1];
    }
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    if (start.back() == 0) continue;
    std::vector<Integer> byCell(static_cast<size_t>(start.back()));
    std::vector<Integer> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < texts.size(); ++i) {
      if (table[i] == static_cast<Integer>(ti)) {
        byCell[static_cast<size_t>(fill[static_cast<size_t>(cell[i])]++)] = static_cast<Integer>(i);
      }
    }
    fill = {};
    for (size_t k = 0; k + 1 < start.size(); ++k) {
      const Integer a = start[k], b = start[k + 1];
      if (a == b) continue;
      inCell.assign(byCell.begin() + a, byCell.begin() + b);
      if (inCell.size() > 1) ReadingOrder(inCell, texts);
      String joined;
      for (size_t e = 0; e < inCell.size(); ++e) {
        if (e > 0) joined += u' ';
        joined += jg.EntText[static_cast<size_t>(texts[static_cast<size_t>(inCell[e])].index)].st;
      }
      t.TextCell.push_back(static_cast<Integer>(k));
      t.Text.push_back(std::move(joined));
    }
  }
}

}  // namespace

size_t MaxFoundCells(const TJGdata& jg) {
  const size_t entities = static_cast<size_t>(std::max(jg.EntLineN, 0)) +
                          static_cast<size_t>(std::max(jg.EntTextN, 0));
  return std::min(kMaxFoundCells, (size_t{1} << 20) + 64 * entities);
}

const String& FoundTable::Cell(Integer c, Integer r) const {
  static const String empty;
  if (c < 0 || r < 0 || c >= ColCount || r >= RowCount) return empty;
  const Integer index = r * ColCount + c;
  auto it = std::lower_bound(TextCell.begin(), TextCell.end(), index);
  if (it == TextCell.end() || *it != index) return empty;
  return Text[static_cast<size_t>(it - TextCell.begin())];
}

TableSearch FindTables(const TJGdata& jg) {
  TableSearch out;

  // Texts that show something, at the centre of their drawn box.
  std::vector<PlacedText> texts;
  for (Integer i = 0; i < jg.EntTextN; ++i) {
    const TJwwEntText& t = jg.EntText[static_cast<size_t>(i)];
    if (!HasVisibleChars(t.st)) continue;
    const TextBox box = DrawnTextBox(t);
    const Double cx = box.CentreX(), cy = box.CentreY();
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(box.height)) continue;
    texts.push_back({cx, cy, std::fabs(box.height), i});
  }

  // The lines, and how large the drawing is.
  Double minX = 0, maxX = 0, minY = 0, maxY = 0, largest = 0;
  size_t usable = 0;
  for (Integer i = 0; i < jg.EntLineN; ++i) {
    const TJwwEntLine& l = jg.EntLine[static_cast<size_t>(i)];
    if (!Finite(l.x1, l.y1, l.x2, l.y2)) continue;
    if (usable++ == 0) {
      minX = maxX = l.x1;
      minY = maxY = l.y1;
    }
    minX = std::min({minX, l.x1, l.x2});
    maxX = std::max({maxX, l.x1, l.x2});
    minY = std::min({minY, l.y1, l.y2});
    maxY = std::max({maxY, l.y1, l.y2});
  }
  if (usable == 0) {
    out.WhyNone = texts.empty() ? "the drawing holds no lines"
                                : "the drawing holds texts but no lines";
    return out;
  }
  largest = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)});
  const Double tol = RuleTolerance(texts, jg, std::max(maxX - minX, maxY - minY), largest);
  out.Tolerance = tol;

  // Horizontal and vertical pieces; slanted and zero-length lines take no part.
  std::vector<Piece> hp, vp;
  for (Integer i = 0; i < jg.EntLineN; ++i) {
    const TJwwEntLine& l = jg.EntLine[static_cast<size_t>(i)];
    if (!Finite(l.x1, l.y1, l.x2, l.y2)) continue;
    const Double dx = std::fabs(l.x2 - l.x1), dy = std::fabs(l.y2 - l.y1);
    if (dy <= tol && dx > tol) {
      hp.push_back({(l.y1 + l.y2) / 2.0, std::min(l.x1, l.x2), std::max(l.x1, l.x2)});
    } else if (dx <= tol && dy > tol) {
      vp.push_back({(l.x1 + l.x2) / 2.0, std::min(l.y1, l.y2), std::max(l.y1, l.y2)});
    }
  }
  Integer hBorders = 0, vBorders = 0;
  std::vector<Edge> hs = JoinPieces(hp, tol, hBorders);
  std::vector<Edge> vs = JoinPieces(vp, tol, vBorders);
  hp = {};
  vp = {};
  if (hs.empty() && vs.empty()) {
    out.WhyNone = "none of its " + std::to_string(usable) + " lines is horizontal or vertical";
    return out;
  }
  if (hBorders < 2 || vBorders < 2) {
    out.WhyNone = "it has " + Rules(hBorders, "horizontal") + " and " +
                  Rules(vBorders, "vertical") + "; a table needs at least two of each";
    return out;
  }

  // Rules that cross are parts of one table.
  const size_t nh = hs.size();
  DisjointSets parts(nh + vs.size());
  size_t checks = 0;
  for (size_t i = 0; i < nh; ++i) {
    Edge& h = hs[i];
    auto first = std::lower_bound(vs.begin(), vs.end(), h.a - tol,
                                  [](const Edge& v, Double x) { return v.pos < x; });
    for (auto it = first; it != vs.end() && it->pos <= h.b + tol; ++it) {
      if (++checks > kMaxCrossingChecks) {
        out.WhyNone = "its " + std::to_string(usable) +
                      " lines cross too often to be searched for a table";
        return out;
      }
      if (it->a - tol <= h.pos && h.pos <= it->b + tol) {
        ++h.crossings;
        ++it->crossings;
        parts.Join(static_cast<Integer>(i), static_cast<Integer>(nh + (it - vs.begin())));
      }
    }
  }

  // The rules of each part, in border order.
  std::vector<Integer> order(nh + vs.size());
  std::iota(order.begin(), order.end(), Integer{0});
  std::vector<Integer> root(order.size());
  for (size_t i = 0; i < order.size(); ++i) root[i] = parts.Find(static_cast<Integer>(i));
  std::stable_sort(order.begin(), order.end(), [&](Integer l, Integer r) {
    return root[static_cast<size_t>(l)] < root[static_cast<size_t>(r)];
  });

  const size_t maxCells = MaxFoundCells(jg);
  size_t cellsLeft = maxCells;  // for all tables together
  bool tooLarge = false;
  for (size_t j = 0; j < order.size();) {
    size_t k = j;
    std::vector<const Edge*> he, ve;
    while (k < order.size() && root[static_cast<size_t>(order[k])] ==
                                   root[static_cast<size_t>(order[j])]) {
      const size_t e = static_cast<size_t>(order[k++]);
      if (e < nh) he.push_back(&hs[e]);
      else ve.push_back(&vs[e - nh]);
    }
    j = k;
    std::vector<ComponentBorder> rows = Borders(he), cols = Borders(ve);
    if (rows.size() < 2 || cols.size() < 2) continue;
    const size_t R = rows.size() - 1, C = cols.size() - 1;
    if (R > cellsLeft / C) {
      tooLarge = true;
      continue;
    }
    cellsLeft -= R * C;
    std::reverse(rows.begin(), rows.end());  // top first

    FoundTable t;
    t.RowCount = static_cast<Integer>(R);
    t.ColCount = static_cast<Integer>(C);
    for (const ComponentBorder& b : rows) t.RowY.push_back(b.pos);
    for (const ComponentBorder& b : cols) t.ColX.push_back(b.pos);

    // A missing inner rule joins the cells on either side of it.
    DisjointSets spans(R * C);
    for (size_t r = 1; r < R; ++r) {
      size_t from = 0;
      for (size_t c = 0; c < C; ++c) {
        if (!Covered(rows[r].edges, from, t.ColX[c], t.ColX[c + 1])) {
          spans.Join(static_cast<Integer>((r - 1) * C + c), static_cast<Integer>(r * C + c));
        }
      }
    }
    for (size_t c = 1; c < C; ++c) {
      size_t from = 0;
      for (size_t r = R; r-- > 0;) {  // bottom row first: the edges run upwards
        if (!Covered(cols[c].edges, from, t.RowY[r + 1], t.RowY[r])) {
          spans.Join(static_cast<Integer>(r * C + c - 1), static_cast<Integer>(r * C + c));
        }
      }
    }
    t.Span.resize(R * C);
    for (size_t i = 0; i < R * C; ++i) t.Span[i] = spans.Find(static_cast<Integer>(i));
    out.Tables.push_back(std::move(t));
  }
  hs = {};
  vs = {};

  if (out.Tables.empty()) {
    out.WhyNone = tooLarge ? "its rules would make a table of more than " +
                                 std::to_string(maxCells) + " cells, too many for its " +
                                 std::to_string(jg.EntLineN) + " lines and " +
                                 std::to_string(jg.EntTextN) + " texts"
                           : "its horizontal and vertical rules close no cell";
    return out;
  }

  TablesInReadingOrder(out.Tables);
  for (size_t i = 1; i < out.Tables.size(); ++i) {
    if (out.Tables[i].CellCount() > out.Tables[out.Largest].CellCount()) out.Largest = i;
  }

  PlaceTexts(jg, texts, out.Tables);
  return out;
}
