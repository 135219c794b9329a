#include "table/TableFind.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <span>
#include <utility>

#include "table/TableGrid.h"
#include "base/Utf.h"
#include "exchange/TextBox.h"
#include "util/Messages.h"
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
  Integer whole = 1;      // pieces that each run its whole length (rules drawn on one another)
};

// A text that can be placed: the centre of its drawn box.
struct PlacedText {
  Double cx, cy, height;
  Double left, right, bottom, top;
};

// The text's string, whatever keeps it.
std::u16string_view TextOf(const TJwwEntText& t) { return t.st; }

// A text that shows something, at the centre of its drawn box; false for one
// of only blanks or one that lies nowhere (coordinates that are not numbers).
bool Placeable(const TJwwEntText& t, PlacedText& p) {
  if (!HasVisibleChars(TextOf(t))) return false;
  const TextBox box = DrawnTextBox(t);
  p.cx = box.CentreX();
  p.cy = box.CentreY();
  p.height = std::fabs(box.height);
  // The corners of the box: from (x, y) along the direction, and across it.
  const Double ax = box.ux * box.length, ay = box.uy * box.length;
  const Double cx = -box.uy * box.height, cy = box.ux * box.height;
  p.left = box.x + std::min({0.0, ax, cx, ax + cx});
  p.right = box.x + std::max({0.0, ax, cx, ax + cx});
  p.bottom = box.y + std::min({0.0, ay, cy, ay + cy});
  p.top = box.y + std::max({0.0, ay, cy, ay + cy});
  return std::isfinite(p.cx) && std::isfinite(p.cy) && std::isfinite(p.height);
}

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
  // The root of every member, by member; the sets are spent.
  std::vector<Integer> TakeRoots() {
    // A member's parent is never larger than it, so in ascending order the
    // parent's root is already known.
    for (Integer& p : parent_) p = parent_[static_cast<size_t>(p)];
    return std::move(parent_);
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
// numbers' own precision can tell apart. `smallest` is the smallest
// character, infinite without texts.
Double RuleTolerance(Double smallest, Double extent, Double largestCoord) {
  Double tol = std::isfinite(smallest) ? smallest / 10.0 : extent / 1e4;
  tol = std::max(tol, largestCoord * 1e-9);
  return tol > 0.0 ? tol : 1e-9;
}

// The smallest width or height of the texts that can be placed (infinite
// when none has one), and whether there is any such text. Only a text that
// would make it smaller is looked at closely.
Double SmallestCharacter(const TJGdata& jg, bool& anyText) {
  Double smallest = std::numeric_limits<Double>::infinity();
  anyText = false;
  PlacedText p;
  for (Integer i = 0; i < jg.EntTextN; ++i) {
    const TJwwEntText& t = jg.EntText[static_cast<size_t>(i)];
    const bool smaller = (t.mh > 0.0 && t.mh < smallest) || (t.mw > 0.0 && t.mw < smallest);
    if ((!smaller && anyText) || !Placeable(t, p)) continue;
    anyText = true;
    if (t.mh > 0.0) smallest = std::min(smallest, t.mh);
    if (t.mw > 0.0) smallest = std::min(smallest, t.mw);
  }
  return smallest;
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
    size_t run = j;  // the first piece of the edge being joined
    auto emit = [&](size_t end) {
      if (b - a <= tol) return;
      Integer whole = 0;
      for (size_t i = run; i < end; ++i) {
        if (pieces[i].a <= a + tol && pieces[i].b >= b - tol) ++whole;
      }
      edges.push_back({pos, a, b, borders, 0, std::max<Integer>(whole, 1)});
    };
    for (size_t i = j + 1; i < k; ++i) {
      if (pieces[i].a <= b + tol) {
        b = std::max(b, pieces[i].b);
      } else {
        emit(i);
        a = pieces[i].a;
        b = pieces[i].b;
        run = i;
      }
    }
    emit(k);
    if (edges.size() != before) ++borders;
    j = k;
  }
  return edges;
}

// How much of [lo, hi] the edges cover; `from` is where the search starts in
// `edges` (sorted along, not overlapping) and is moved on for the next span.
bool Covered(std::span<const Edge* const> edges, size_t& from, Double lo, Double hi) {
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
  std::span<const Edge* const> edges;  // a run of the component's edges
};

// `edges` come by border, then along it.
std::vector<ComponentBorder> Borders(const std::vector<const Edge*>& edges) {
  std::vector<ComponentBorder> out;
  for (size_t j = 0; j < edges.size();) {
    size_t k = j;
    bool qualifies = false;
    for (; k < edges.size() && edges[k]->border == edges[j]->border; ++k) {
      // A rule that meets only one rule across is a stub, not a border.
      if (edges[k]->crossings >= 2) qualifies = true;
    }
    if (qualifies) out.push_back({edges[j]->pos, std::span(edges).subspan(j, k - j)});
    j = k;
  }
  return out;
}

// Vertical rules drawn on one another over the whole height of the table
// (from `bottom` to `top`) are the borders of a column without width: an
// empty column drawn without margins. Each such rule after the first adds a
// border at the same place, so the column is given back, not lost.
void ZeroWideColumns(std::vector<ComponentBorder>& cols, Double bottom, Double top, Double tol) {
  std::vector<ComponentBorder> out;
  for (const ComponentBorder& b : cols) {
    Integer extra = 0;
    for (const Edge* e : b.edges) {
      if (e->a <= bottom + tol && e->b >= top - tol) extra = std::max(extra, e->whole - 1);
    }
    if (extra == 0 && out.empty()) continue;  // nothing changes so far
    if (out.empty()) out.assign(cols.begin(), cols.begin() + (&b - cols.data()));
    out.insert(out.end(), static_cast<size_t>(extra) + 1, b);
  }
  if (!out.empty()) cols = std::move(out);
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

String Count(size_t n) { return Utf8ToUtf16(std::to_string(n)); }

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
    // One table needs no buckets. Any bucket that grows with x serves, so
    // x is scaled by a multiplication rather than divided.
    const size_t n = tables.size() == 1 ? 1 : std::min<size_t>(4096, 2 * tables.size());
    perWidth_ = static_cast<Double>(n) / (right - left_);
    if (n == 1 || !(perWidth_ > 0.0) || !std::isfinite(perWidth_)) perWidth_ = 0.0;
    buckets_.resize(perWidth_ > 0.0 ? n : 1);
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
  Double left_ = 0.0, perWidth_ = 0.0;  // buckets per unit of x
  std::vector<std::vector<Integer>> buckets_;

  size_t Bucket(Double x) const {
    if (!(perWidth_ > 0.0)) return 0;
    const Double b = std::floor((x - left_) * perWidth_);
    return static_cast<size_t>(std::clamp(b, 0.0, static_cast<Double>(buckets_.size() - 1)));
  }
};

// The cell between borders b[k] and b[k + 1] that holds v: the last k whose
// border lies at or before v (`AtOrBefore`), -1 when none does. Tried first:
// the hint (the answer for the previous text of the table) and the border
// after it, since texts mostly come cell after cell; then where v would lie
// if the borders were evenly spaced, as a drawn table's mostly are.
template <class AtOrBefore>
std::ptrdiff_t CellAt(const std::vector<Double>& b, Double v, size_t& hint, AtOrBefore atOrBefore) {
  auto holds = [&](size_t k) {
    return atOrBefore(b[k], v) && (k + 1 == b.size() || !atOrBefore(b[k + 1], v));
  };
  if (hint < b.size() && holds(hint)) return static_cast<std::ptrdiff_t>(hint);
  if (hint + 1 < b.size() && holds(hint + 1)) return static_cast<std::ptrdiff_t>(++hint);
  const Double even =
      (v - b.front()) / (b.back() - b.front()) * static_cast<Double>(b.size() - 1);
  if (even >= 0.0 && even < static_cast<Double>(b.size()) && holds(static_cast<size_t>(even))) {
    hint = static_cast<size_t>(even);
    return static_cast<std::ptrdiff_t>(hint);
  }
  const auto k = std::partition_point(b.begin(), b.end(),
                                      [&](Double border) { return atOrBefore(border, v); }) -
                 b.begin() - 1;
  hint = static_cast<size_t>(std::max<std::ptrdiff_t>(k, 0));
  return k;
}

// Puts the texts of one cell in reading order: lines from top to bottom (texts
// whose centres lie within half a character height of the line's first are
// on one line), each line from left to right.
// `lineStart` tells for each text whether it begins a line below the first.
void ReadingOrder(std::vector<std::pair<PlacedText, size_t>>& inCell, std::vector<char>& lineStart) {
  using Text = std::pair<PlacedText, size_t>;
  std::sort(inCell.begin(), inCell.end(), [](const Text& l, const Text& r) {
    return l.first.cy != r.first.cy ? l.first.cy > r.first.cy : l.first.cx < r.first.cx;
  });
  lineStart.assign(inCell.size(), 0);
  for (size_t start = 0; start < inCell.size();) {
    if (start > 0) lineStart[start] = 1;
    const PlacedText& first = inCell[start].first;
    size_t end = start + 1;
    while (end < inCell.size() &&
           first.cy - inCell[end].first.cy <= std::min(first.height, inCell[end].first.height) / 2.0) {
      ++end;
    }
    std::sort(inCell.begin() + static_cast<std::ptrdiff_t>(start),
              inCell.begin() + static_cast<std::ptrdiff_t>(end),
              [](const Text& l, const Text& r) { return l.first.cx < r.first.cx; });
    start = end;
  }
}

// Orders (cell << 32 | text) pairs by cell, texts of one cell in the order
// they came: a stable radix sort on the cell's 16-bit digits. `cells` is how
// many cells there are (never more than 2^32: see kMaxFoundCells).
void SortByCell(std::vector<std::uint64_t>& placed, std::uint64_t cells) {
  std::vector<std::uint64_t> sorted(placed.size());
  for (unsigned shift = 32; shift < 64 && (cells - 1) >> (shift - 32) != 0; shift += 16) {
    std::vector<size_t> start((size_t{1} << 16) + 1, 0);
    for (std::uint64_t p : placed) ++start[((p >> shift) & 0xFFFF) + 1];
    for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (std::uint64_t p : placed) sorted[start[(p >> shift) & 0xFFFF]++] = p;
    placed.swap(sorted);
  }
}

}  // namespace

size_t MaxFoundCells(const TJGdata& jg) {
  const size_t entities = static_cast<size_t>(std::max(jg.EntLineN, 0)) +
                          static_cast<size_t>(std::max(jg.EntTextN, 0));
  return std::min(kMaxFoundCells, (size_t{1} << 20) + 64 * entities);
}

std::u16string_view FoundTable::Cell(Integer c, Integer r) const {
  if (c < 0 || r < 0 || c >= ColCount || r >= RowCount) return {};
  const Integer index = r * ColCount + c;
  auto it = std::lower_bound(TextCell.begin(), TextCell.end(), index);
  if (it == TextCell.end() || *it != index) return {};
  return Text(static_cast<size_t>(it - TextCell.begin()));
}

namespace {

// The cells of all tables numbered one after another: table i's from
// first[i]; first.back() is how many there are (no more than kMaxFoundCells).
std::vector<Integer> FirstCellNumbers(const std::vector<FoundTable>& tables) {
  std::vector<Integer> first(tables.size() + 1, 0);
  for (size_t i = 0; i < tables.size(); ++i) {
    first[i + 1] = first[i] + static_cast<Integer>(tables[i].CellCount());
  }
  return first;
}

// Which tables have joined cells. Tables without need no look at Span, which
// for texts that come in no order would be a look far away for every one.
std::vector<char> TablesWithJoinedCells(const std::vector<FoundTable>& tables) {
  std::vector<char> joined(tables.size(), 0);
  for (size_t ti = 0; ti < tables.size(); ++ti) {
    const std::vector<Integer>& span = tables[ti].Span;
    for (size_t k = 0; k < span.size() && !joined[ti]; ++k) joined[ti] = span[k] != static_cast<Integer>(k);
  }
  return joined;
}

// Every text that falls in a table: its cell's number, in drawing order, and
// which texts they are; their characters too while they come cell after cell.
struct LocatedTexts {
  std::vector<Integer> numbers;  // cell number of each placed text
  std::vector<size_t> ends;      // where each placed text's characters end in `chars`
  String chars;
  std::vector<FoundTable::TextArea> areas;  // each placed text's, while they come one by one
  std::vector<bool> isPlaced;    // by text index
  bool sorted = true;            // cell numbers rising
  bool oneByOne = true;          // and each text its cell's only one
};

// Each text goes into the smallest cell that holds the centre of its box (a
// table drawn inside the frame of another keeps its texts), and there into
// the first cell of its span.
LocatedTexts LocateTexts(const TJGdata& jg, const std::vector<FoundTable>& tables,
                         const std::vector<Integer>& first, bool keepAreas) {
  const TableIndex index(tables);
  struct Hint {
    size_t row = 0, col = 0;
  };
  std::vector<Hint> hints(tables.size());
  const std::vector<char> joined = TablesWithJoinedCells(tables);
  const size_t textCount = static_cast<size_t>(std::max(jg.EntTextN, 0));
  LocatedTexts out;
  out.isPlaced.assign(textCount, false);
  out.numbers.reserve(textCount);
  out.ends.reserve(textCount);
  PlacedText p;
  for (size_t i = 0; i < textCount; ++i) {
    const TJwwEntText& text = jg.EntText[i];
    if (!Placeable(text, p)) continue;
    Double best = 0.0;
    std::ptrdiff_t table = -1;
    Integer cell = 0;
    index.ForEachAt(p.cx, p.cy, [&](size_t ti) {
      const FoundTable& t = tables[ti];
      const auto c = CellAt(t.ColX, p.cx, hints[ti].col, [](Double b, Double v) { return b <= v; });
      const auto r = CellAt(t.RowY, p.cy, hints[ti].row, [](Double b, Double v) { return b >= v; });
      const size_t cc = static_cast<size_t>(std::clamp<std::ptrdiff_t>(c, 0, t.ColCount - 1));
      const size_t rr = static_cast<size_t>(std::clamp<std::ptrdiff_t>(r, 0, t.RowCount - 1));
      const Double area = (t.ColX[cc + 1] - t.ColX[cc]) * (t.RowY[rr] - t.RowY[rr + 1]);
      if (table < 0 || area < best) {
        best = area;
        table = static_cast<std::ptrdiff_t>(ti);
        const size_t k = rr * static_cast<size_t>(t.ColCount) + cc;
        cell = joined[ti] ? t.Span[k] : static_cast<Integer>(k);
      }
    });
    if (table < 0) continue;
    const Integer number = first[static_cast<size_t>(table)] + cell;
    if (out.oneByOne && !out.numbers.empty() && out.numbers.back() >= number) {
      // The characters are taken from the drawing later, in cell order.
      out.oneByOne = false;
      out.chars = String();
      out.ends = {};
      out.areas = {};
    }
    if (!out.numbers.empty() && out.numbers.back() > number) out.sorted = false;
    out.numbers.push_back(number);
    if (out.oneByOne) {
      out.chars += TextOf(text);
      out.ends.push_back(out.chars.size());
      if (keepAreas) out.areas.push_back({p.left, p.right, p.bottom, p.top, p.height});
    }
    out.isPlaced[i] = true;
  }
  return out;
}

// Each text alone in its cell, cell after cell: the tables' texts are the
// texts as they came.
void HandOutOneByOne(std::vector<FoundTable>& tables, const std::vector<Integer>& first,
                     LocatedTexts& located) {
  if (tables.size() == 1) {
    FoundTable& t = tables.front();
    t.TextCell = std::move(located.numbers);
    t.TextChars = std::move(located.chars);
    t.TextEnd = std::move(located.ends);
    t.TextAreas = std::move(located.areas);
    return;
  }
  const std::vector<Integer>& numbers = located.numbers;
  const std::vector<size_t>& ends = located.ends;
  for (size_t ti = 0, j = 0; ti < tables.size(); ++ti) {
    FoundTable& t = tables[ti];
    size_t k = j;
    for (; k < numbers.size() && numbers[k] < first[ti + 1]; ++k) {
      t.TextCell.push_back(numbers[k] - first[ti]);
    }
    const size_t from = j == 0 ? 0 : ends[j - 1];
    t.TextChars.assign(located.chars, from, k == j ? 0 : ends[k - 1] - from);
    for (size_t e = j; e < k; ++e) t.TextEnd.push_back(ends[e] - from);
    if (!located.areas.empty()) {
      t.TextAreas.assign(located.areas.begin() + static_cast<std::ptrdiff_t>(j),
                         located.areas.begin() + static_cast<std::ptrdiff_t>(k));
    }
    j = k;
  }
}

// Otherwise by cell, the texts of one cell in drawing order, then in reading
// order, joined by lines and blanks: (cell number << 32 | place among the placed
// texts), sorted.
void HandOutByCell(const TJGdata& jg, std::vector<FoundTable>& tables,
                   const std::vector<Integer>& first, LocatedTexts& located, bool keepAreas) {
  std::vector<Integer> which;  // the index of each placed text
  which.reserve(located.numbers.size());
  for (size_t i = 0; i < located.isPlaced.size(); ++i) {
    if (located.isPlaced[i]) which.push_back(static_cast<Integer>(i));
  }
  std::vector<std::uint64_t> order(located.numbers.size());
  for (size_t e = 0; e < located.numbers.size(); ++e) {
    order[e] = static_cast<std::uint64_t>(located.numbers[e]) << 32 | e;
  }
  located.numbers = {};
  if (!located.sorted) SortByCell(order, static_cast<std::uint64_t>(first.back()));
  std::vector<std::pair<PlacedText, size_t>> inCell;
  std::vector<char> lineStart;
  PlacedText p;
  size_t ti = 0;
  for (size_t j = 0; j < order.size();) {
    const Integer number = static_cast<Integer>(order[j] >> 32);
    size_t k = j + 1;
    while (k < order.size() && order[k] >> 32 == order[j] >> 32) ++k;
    while (number >= first[ti + 1]) ++ti;
    FoundTable& t = tables[ti];
    if (k - j == 1) {
      const TJwwEntText& text = jg.EntText[static_cast<size_t>(which[order[j] & 0xFFFFFFFF])];
      t.TextChars += TextOf(text);
      if (keepAreas) {
        Placeable(text, p);
        t.TextAreas.push_back({p.left, p.right, p.bottom, p.top, p.height});
      }
    } else {
      inCell.clear();
      for (size_t e = j; e < k; ++e) {
        const size_t at = order[e] & 0xFFFFFFFF;
        Placeable(jg.EntText[static_cast<size_t>(which[at])], p);
        inCell.push_back({p, at});
      }
      ReadingOrder(inCell, lineStart);
      FoundTable::TextArea area = {inCell[0].first.left, inCell[0].first.right,
                                   inCell[0].first.bottom, inCell[0].first.top,
                                   inCell[0].first.height};
      for (size_t e = 0; e < inCell.size(); ++e) {
        // Lines of one cell come apart by a line break, texts on one line by a space.
        if (e > 0) t.TextChars += lineStart[e] ? kCellLineBreak : u' ';
        t.TextChars += TextOf(jg.EntText[static_cast<size_t>(which[inCell[e].second])]);
        const PlacedText& q = inCell[e].first;
        area = {std::min(area.left, q.left), std::max(area.right, q.right),
                std::min(area.bottom, q.bottom), std::max(area.top, q.top),
                std::min(area.height, q.height)};
      }
      if (keepAreas) t.TextAreas.push_back(area);
    }
    t.TextCell.push_back(number - first[ti]);
    t.TextEnd.push_back(t.TextChars.size());
    j = k;
  }
}

}  // namespace

void PlaceTableTexts(const TJGdata& jg, TableSearch& search, bool keepAreas) {
  std::vector<FoundTable>& tables = search.Tables;
  if (tables.empty()) return;
  const std::vector<Integer> first = FirstCellNumbers(tables);
  LocatedTexts located = LocateTexts(jg, tables, first, keepAreas);
  if (located.oneByOne) {
    HandOutOneByOne(tables, first, located);
  } else {
    HandOutByCell(jg, tables, first, located, keepAreas);
  }
}

TableSearch FindTables(const TJGdata& jg) {
  TableSearch out = FindTableGrids(jg);
  PlaceTableTexts(jg, out);
  return out;
}

namespace {

// How far the drawing's usable lines reach, and how many there are.
struct LineExtent {
  Double minX = 0, maxX = 0, minY = 0, maxY = 0;
  size_t usable = 0;  // lines whose coordinates are all numbers
  Double Largest() const {
    return std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)});
  }
};

LineExtent MeasureLines(const TJGdata& jg) {
  LineExtent e;
  for (Integer i = 0; i < jg.EntLineN; ++i) {
    const TJwwEntLine& l = jg.EntLine[static_cast<size_t>(i)];
    if (!Finite(l.x1, l.y1, l.x2, l.y2)) continue;
    if (e.usable++ == 0) {
      e.minX = e.maxX = l.x1;
      e.minY = e.maxY = l.y1;
    }
    e.minX = std::min({e.minX, l.x1, l.x2});
    e.maxX = std::max({e.maxX, l.x1, l.x2});
    e.minY = std::min({e.minY, l.y1, l.y2});
    e.maxY = std::max({e.maxY, l.y1, l.y2});
  }
  return e;
}

// The horizontal and vertical pieces; slanted and zero-length lines take no part.
void AxisPieces(const TJGdata& jg, Double tol, size_t usable, std::vector<Piece>& hp,
                std::vector<Piece>& vp) {
  hp.reserve(usable);  // room for every line in each; what one does not use stays untouched
  vp.reserve(usable);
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
}

// Rules that cross are parts of one table: joins them in `parts` (horizontal
// rules first, then vertical ones) and counts each rule's crossings. False
// when they would take too many checks.
bool JoinCrossingRules(std::vector<Edge>& hs, std::vector<Edge>& vs, Double tol,
                       DisjointSets& parts) {
  const size_t nh = hs.size();
  size_t checks = 0;
  for (size_t i = 0; i < nh; ++i) {
    Edge& h = hs[i];
    auto first = std::lower_bound(vs.begin(), vs.end(), h.a - tol,
                                  [](const Edge& v, Double x) { return v.pos < x; });
    for (auto it = first; it != vs.end() && it->pos <= h.b + tol; ++it) {
      if (++checks > kMaxCrossingChecks) return false;
      if (it->a - tol <= h.pos && h.pos <= it->b + tol) {
        ++h.crossings;
        ++it->crossings;
        parts.Join(static_cast<Integer>(i), static_cast<Integer>(nh + (it - vs.begin())));
      }
    }
  }
  return true;
}

// The table that the borders of one part of crossing rules make (rows top
// first), with the cells that a missing inner rule joins.
FoundTable TableOfBorders(std::vector<ComponentBorder>& rows, const std::vector<ComponentBorder>& cols) {
  const size_t R = rows.size() - 1, C = cols.size() - 1;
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
  t.Span = spans.TakeRoots();
  return t;
}

// One table for every part of crossing rules that has two borders each way,
// as long as all tables together stay within `maxCells`; `tol` is the distance
// within which rules count as one; `tooLarge` says
// that a part was left out for that.
std::vector<FoundTable> TablesOfParts(const std::vector<Edge>& hs, const std::vector<Edge>& vs,
                                      DisjointSets& parts, size_t maxCells, Double tol,
                                      bool& tooLarge) {
  // The rules of each part, in border order.
  const size_t nh = hs.size();
  std::vector<Integer> order(nh + vs.size());
  std::iota(order.begin(), order.end(), Integer{0});
  std::vector<Integer> root(order.size());
  for (size_t i = 0; i < order.size(); ++i) root[i] = parts.Find(static_cast<Integer>(i));
  std::stable_sort(order.begin(), order.end(), [&](Integer l, Integer r) {
    return root[static_cast<size_t>(l)] < root[static_cast<size_t>(r)];
  });

  std::vector<FoundTable> tables;
  size_t cellsLeft = maxCells;  // for all tables together
  tooLarge = false;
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
    ZeroWideColumns(cols, rows.front().pos, rows.back().pos, tol);
    const size_t R = rows.size() - 1, C = cols.size() - 1;
    if (R > cellsLeft / C) {
      tooLarge = true;
      continue;
    }
    cellsLeft -= R * C;
    tables.push_back(TableOfBorders(rows, cols));
  }
  return tables;
}

}  // namespace

TableSearch FindTableGrids(const TJGdata& jg) {
  TableSearch out;

  // The smallest character, and whether there is any text to place.
  bool anyText = false;
  const Double smallest = SmallestCharacter(jg, anyText);

  // The lines, and how large the drawing is.
  const LineExtent extent = MeasureLines(jg);
  const size_t usable = extent.usable;
  if (usable == 0) {
    out.WhyNone = msg::Utf8(anyText ? "extract.none.texts-only" : "extract.none.nothing");
    return out;
  }
  const Double tol = RuleTolerance(
      smallest, std::max(extent.maxX - extent.minX, extent.maxY - extent.minY), extent.Largest());
  out.Tolerance = tol;

  // Horizontal and vertical rules, their pieces joined.
  std::vector<Piece> hp, vp;
  AxisPieces(jg, tol, usable, hp, vp);
  Integer hBorders = 0, vBorders = 0;
  std::vector<Edge> hs = JoinPieces(hp, tol, hBorders);
  std::vector<Edge> vs = JoinPieces(vp, tol, vBorders);
  hp = {};
  vp = {};
  if (hs.empty() && vs.empty()) {
    out.WhyNone = msg::Utf8("extract.none.slanted", {Count(usable)});
    return out;
  }
  if (hBorders < 2 || vBorders < 2) {
    out.WhyNone = msg::Utf8("extract.none.few-rules",
                            {Count(static_cast<size_t>(hBorders)), Count(static_cast<size_t>(vBorders))});
    return out;
  }

  // Rules that cross are parts of one table.
  DisjointSets parts(hs.size() + vs.size());
  if (!JoinCrossingRules(hs, vs, tol, parts)) {
    out.WhyNone = msg::Utf8("extract.none.crossings", {Count(usable)});
    return out;
  }

  // A table of cells for every part.
  const size_t maxCells = MaxFoundCells(jg);
  bool tooLarge = false;
  out.Tables = TablesOfParts(hs, vs, parts, maxCells, tol, tooLarge);
  hs = {};
  vs = {};

  if (out.Tables.empty()) {
    out.WhyNone = tooLarge ? msg::Utf8("extract.none.too-many-cells",
                                       {Count(static_cast<size_t>(maxCells)),
                                        Count(static_cast<size_t>(jg.EntLineN)),
                                        Count(static_cast<size_t>(jg.EntTextN))})
                           : msg::Utf8("extract.none.no-cell");
    return out;
  }

  TablesInReadingOrder(out.Tables);
  for (size_t i = 1; i < out.Tables.size(); ++i) {
    if (out.Tables[i].CellCount() > out.Tables[out.Largest].CellCount()) out.Largest = i;
  }
  return out;
}
