/*
 * Picks the drawn table with the most cells among the host's entities and plans how a new table
 * takes its place. Planning reads jg without changing it: the search yields the old table's
 * corner, column widths, prevailing attributes and the indexes of its lines and texts, and these
 * become a placement for the layout code, split into parts when limits ask for it. Applying the
 * plan then takes the old entities out of the drawing order. The indexes point into jg's line and
 * text lists, so those lists must stay as they were between planning and applying.
 */
#include "table/TableReplace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "table/TableFind.h"
#include "table/TableParts.h"
#include "exchange/TextBox.h"
#include "util/Messages.h"
#include "util/MyFunc.h"

namespace {

// The border in `b` (sorted either way) within `tol` of v.
bool OnBorder(const std::vector<Double>& b, Double v, Double tol) {
  for (Double x : b) {
    if (std::fabs(x - v) <= tol) return true;
  }
  return false;
}

// RowY runs downwards, so its front is the top edge. A point exactly on the outline counts as
// outside.
bool Inside(const FoundTable& t, Double x, Double y) {
  return x > t.ColX.front() && x < t.ColX.back() && y > t.RowY.back() && y < t.RowY.front();
}

// True when table `t` lies inside one of the parts (a table drawn in a cell).
bool Within(const FoundTable& t, const std::vector<size_t>& parts,
            const std::vector<FoundTable>& tables) {
  for (size_t p : parts) {
    const FoundTable& o = tables[p];
    // Edges may coincide, so a part would lie within itself; the address check rules that out.
    if (t.ColX.front() >= o.ColX.front() && t.ColX.back() <= o.ColX.back() &&
        t.RowY.front() <= o.RowY.front() && t.RowY.back() >= o.RowY.back() && &t != &o) {
      return true;
    }
  }
  return false;
}

// The value most of `items` have, by `same`; the first of them on a tie.
template <class T, class Same>
size_t MostCommon(const std::vector<T>& items, Same same) {
  // Each item not yet counted gathers all its equals and marks them, so a kind is counted once.
  // For A B B A C, A scores 2 at index 0 and B's 2 does not beat it, so 0 is returned. The result
  // is a position in `items`, and 0 for an empty list, so callers check for that first.
  size_t best = 0, bestCount = 0;
  std::vector<char> counted(items.size(), 0);
  for (size_t i = 0; i < items.size(); ++i) {
    if (counted[i]) continue;
    size_t count = 0;
    for (size_t j = i; j < items.size(); ++j) {
      if (!counted[j] && same(items[i], items[j])) {
        counted[j] = 1;
        ++count;
      }
    }
    if (count > bestCount) {
      best = i;
      bestCount = count;
    }
  }
  return best;
}

}  // namespace

ReplaceTarget FindReplaceTarget(const TJGdata& jg) {
  ReplaceTarget out;
  // A table without texts keeps the host's text style.
  out.Style = CurrentTableStyle(jg);
  const TableSearch search = FindTableGrids(jg);
  if (search.Tables.empty()) {
    out.WhyNone = search.WhyNone.empty() ? msg::Utf8("replace.none.no-table") : search.WhyNone;
    return out;
  }
  const std::vector<FoundTable>& tables = search.Tables;
  const Double tol = search.Tolerance;
  const std::vector<std::vector<size_t>> groups = GroupTableParts(tables, tol);
  // A rectangle (a table of one cell, such as a drawing's frame) is not a
  // table that a table could replace.
  size_t chosen = 0, most = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    size_t cells = 0;
    // Cells are summed over a group: three parts of 20 cells make 60 and win over a single table
    // of 50. On a tie the earlier group stays chosen.
    for (size_t i : groups[g]) cells += tables[i].CellCount();
    if (cells >= 2) ++out.TableCount;
    if (cells > most) {
      most = cells;
      chosen = g;
    }
  }
  if (most < 2) {
    out.WhyNone = msg::Utf8("replace.none.single-cells");
    return out;
  }
  const std::vector<size_t>& parts = groups[chosen];
  // Groups run left to right, so the first part's corner is that of the whole table. RowCount is
  // the first part's alone.
  const FoundTable& first = tables[parts.front()];
  out.Parts = parts.size();
  out.RowCount = first.RowCount;
  out.ColCount = first.ColCount;
  out.X0 = first.ColX.front();
  out.Y0 = first.RowY.front();
  for (Integer c = 0; c < first.ColCount; ++c) out.ColWidths.push_back(first.ColX[c + 1] - first.ColX[c]);

  // Its rules: horizontal and vertical lines on one of its borders that stay
  // within its outline, give or take half its smallest cell (a rule drawn by
  // hand may stick out a little); a longer line along a border is not its.
  for (Integer i = 0; i < jg.EntLineN; ++i) {
    const TJwwEntLine& l = jg.EntLine[static_cast<size_t>(i)];
    const Double dx = std::fabs(l.x2 - l.x1), dy = std::fabs(l.y2 - l.y1);
    if (!std::isfinite(dx) || !std::isfinite(dy)) continue;
    // Slanted lines and those no longer than the tolerance in either direction are neither, and
    // are passed over.
    const bool horizontal = dy <= tol && dx > tol, vertical = dx <= tol && dy > tol;
    if (!horizontal && !vertical) continue;
    for (size_t p : parts) {
      const FoundTable& t = tables[p];
      Double cell = std::numeric_limits<Double>::infinity();
      for (Integer r = 0; r < t.RowCount; ++r) cell = std::min(cell, t.RowY[r] - t.RowY[r + 1]);
      for (Integer c = 0; c < t.ColCount; ++c) cell = std::min(cell, t.ColX[c + 1] - t.ColX[c]);
      // With a smallest cell of 6 the slack is 3 (for a tolerance below that): on a table from 0
      // to 100, a rule from -2 to 102 is taken, one reaching 104 is not.
      const Double slack = std::max(tol, cell / 2.0);
      const Double lo = horizontal ? std::min(l.x1, l.x2) : std::min(l.y1, l.y2);
      const Double hi = horizontal ? std::max(l.x1, l.x2) : std::max(l.y1, l.y2);
      const bool mine =
          horizontal ? OnBorder(t.RowY, (l.y1 + l.y2) / 2.0, tol) && lo >= t.ColX.front() - slack &&
                           hi <= t.ColX.back() + slack
                     : OnBorder(t.ColX, (l.x1 + l.x2) / 2.0, tol) && lo >= t.RowY.back() - slack &&
                           hi <= t.RowY.front() + slack;
      if (mine) {
        out.Lines.push_back(i);
        // A line on a border shared by two parts is listed once.
        break;
      }
    }
  }

  // Its texts: those whose drawn box has its centre in one of its parts, but
  // not in a smaller table drawn inside it.
  for (Integer i = 0; i < jg.EntTextN; ++i) {
    const TJwwEntText& t = jg.EntText[static_cast<size_t>(i)];
    if (!HasVisibleChars(t.st)) continue;
    const TextBox box = DrawnTextBox(t);
    const Double x = box.CentreX(), y = box.CentreY();
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    bool in = false;
    for (size_t p : parts) in = in || Inside(tables[p], x, y);
    if (!in) continue;
    for (size_t g = 0; g < groups.size() && in; ++g) {
      if (g == chosen) continue;
      for (size_t o : groups[g]) {
        // Only tables lying within a part claim the text. A frame around the whole table also
        // contains it, but must not take it away.
        if (Inside(tables[o], x, y) && Within(tables[o], parts, tables)) in = false;
      }
    }
    if (in) out.Texts.push_back(i);
  }

  // The attributes most of its rules and texts have.
  TableStyle& s = out.Style;
  if (!out.Lines.empty()) {
    // `k` is a position in out.Lines, not a line index, hence the double lookup below.
    const size_t k = MostCommon(out.Lines, [&](Integer a, Integer b) {
      return jg.EntLine[static_cast<size_t>(a)].att == jg.EntLine[static_cast<size_t>(b)].att;
    });
    const TJwwEntAttr& a = jg.Att(jg.EntLine[static_cast<size_t>(out.Lines[k])].att);
    s.LGrp = a.LGrp;
    s.Lay = a.Lay;
    s.Col = a.Col;
    s.Ltp = a.Ltp;
    s.Wid = a.Wid;
  }
  if (!out.Texts.empty()) {
    auto text = [&](Integer i) -> const TJwwEntText& { return jg.EntText[static_cast<size_t>(i)]; };
    // Layer and line type are not compared, as the style takes those from the rules.
    const size_t k = MostCommon(out.Texts, [&](Integer a, Integer b) {
      const TJwwEntText& x = text(a);
      const TJwwEntText& y = text(b);
      return x.cn == y.cn && x.mw == y.mw && x.mh == y.mh && x.md == y.md &&
             std::u16string_view(x.fo) == std::u16string_view(y.fo) &&
             jg.Att(x.att).Col == jg.Att(y.att).Col;
    });
    const TJwwEntText& t = text(out.Texts[k]);
    out.HasTexts = true;
    s.Mjs = t.cn;
    s.MjsW = t.mw;
    s.MjsH = t.mh;
    s.MjsD = t.md;
    s.MjsC = jg.Att(t.att).Col;
    s.Font = String(std::u16string_view(t.fo));
  }
  return out;
}

void LeaveOutOfOutput(TJGdata& jg, const ReplaceTarget& target) {
  // The clamp keeps a negative count from turning into a huge size in the cast.
  std::vector<char> line(static_cast<size_t>(std::max(jg.EntLineN, 0)), 0);
  std::vector<char> text(static_cast<size_t>(std::max(jg.EntTextN, 0)), 0);
  for (Integer i : target.Lines) line[static_cast<size_t>(i)] = 1;
  for (Integer i : target.Texts) text[static_cast<size_t>(i)] = 1;
  Integer kept = 0;
  for (Integer i = 0; i < jg.EntN; ++i) {
    const TJwwEntNo e = jg.EntNo[static_cast<size_t>(i)];
    const bool drop = (e.yn == kEntLine && e.no < line.size() && line[e.no]) ||
                      (e.yn == kEntText && e.no < text.size() && text[e.no]);
    // Closes the gaps in place, which works because `kept` never passes `i`. With the second and
    // fourth of five entities dropped, the others move to 0, 1 and 2 in their old order. The line
    // and text records stay put, so the indexes in EntNo remain valid.
    if (!drop) jg.EntNo[static_cast<size_t>(kept++)] = e;
  }
  jg.EntN = kept;
}

TablePlacement ReplacePlacement(const ReplaceTarget& target, const TableMargins& m,
                                bool keepWidths) {
  TablePlacement p;
  p.Style = target.Style;
  p.X0 = target.X0;
  p.Y0 = target.Y0;
  if (keepWidths) {
    // MeasureTable adds the margins back: a column 30 wide with margins 2 and 3 keeps a text width
    // of 25. A result below the width of the new texts has no effect there.
    for (Double w : target.ColWidths) p.MinWidths.push_back((w - m.L) - m.R);
  }
  return p;
}

TablePlan PlanTable(const TJGdata& jg, const TableGrid& grid, const TableMargins& m, bool replace,
                    bool keepWidths, const TableSplitLimits& limits) {
  TablePlan plan;
  plan.Replace = replace;
  plan.Place = HostPlacement(jg);
  if (replace) {
    plan.Target = FindReplaceTarget(jg);
    if (!plan.Target.Found()) {
      // Returns before any split is planned, with the placement still the host's.
      plan.NoTable = true;
      return plan;
    }
    const ReplaceTarget& t = plan.Target;
    if (t.TableCount > 1) {
      plan.Notes.push_back(msg::Text("replace.several", {IntToText(static_cast<Integer>(t.TableCount)),
                                                         IntToText(t.RowCount), IntToText(t.ColCount)}));
    }
    if (t.Parts > 1) {
      plan.Notes.push_back(msg::Text("replace.parts", {IntToText(static_cast<Integer>(t.Parts))}));
    }
    plan.Place = ReplacePlacement(t, m, keepWidths);
  }
  // Comes after the replacement, so that the split works from the old table's style, corner and
  // kept widths.
  if (limits.Splits()) {
    Integer overLimit = 0;
    if (!PlanTableSplit(jg, grid, m, limits, plan.Place, plan.Problem, &overLimit)) return plan;
    if (overLimit > 0) plan.Notes.push_back(TableSplitOverLimitNote(grid, overLimit));
  }
  return plan;
}

void ApplyTablePlan(TJGdata& jg, const TablePlan& plan) {
  // A plan that is not Ok leaves the old table in the drawing. This has to run before DrawTable,
  // which writes the entities still counted in EntN ahead of the new table.
  if (plan.Ok() && plan.Replace) LeaveOutOfOutput(jg, plan.Target);
}
