/*
 * Tests the lines, then the texts, from the caller's start indexes up to the current counts,
 * stopping at the first infinite or NaN value.
 */
#include "table/TableFinite.h"

#include <cmath>
#include <initializer_list>

namespace {
bool Finite(std::initializer_list<Double> values) {
  for (Double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}
}  // namespace

bool AddedEntitiesFinite(const TJGdata& jg, Integer linesFrom, Integer textsFrom) {
  // A start index equal to the count skips the loop, so adding nothing passes.
  for (Integer k = linesFrom; k < jg.EntLineN; ++k) {
    const TJwwEntLine& l = jg.EntLine[static_cast<size_t>(k)];
    if (!Finite({l.x1, l.y1, l.x2, l.y2})) return false;
  }
  for (Integer k = textsFrom; k < jg.EntTextN; ++k) {
    const TJwwEntText& t = jg.EntText[static_cast<size_t>(k)];
    if (!Finite({t.mw, t.mh, t.md, t.x1, t.y1, t.x2, t.y2})) return false;
  }
  return true;
}
