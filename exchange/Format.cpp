/*
 * Compares corner pairs in a fixed order and drops the later corner of the first neighbours that
 * coincide.
 */
#include "exchange/Format.h"

SolidCorners ReduceSolidCorners(const std::array<Double, 4>& x, const std::array<Double, 4>& y) {
  auto meet = [&](int a, int b) { return Coincide(x[a], y[a], x[b], y[b]); };
  if (meet(0, 1)) return {3, {0, 2, 3}};
  if (meet(0, 2)) return {0, {}};
  // Corners 3 and 0 are neighbours too, since the outline closes there.
  if (meet(0, 3)) return {3, {0, 1, 2}};
  if (meet(1, 2)) return {3, {0, 1, 3}};
  if (meet(1, 3)) return {0, {}};
  if (meet(2, 3)) return {3, {0, 1, 2}};
  return {4, {}};
}
