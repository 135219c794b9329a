#include "exchange/DimText.h"

#include <cmath>

#include "util/MyFunc.h"

Double DimLength(Double lx1, Double ly1, Double lx2, Double ly2) {
  const Double d = Distance2D(lx1, ly1, lx2, ly2);
  // The grid step, the division, the half-up and the multiplication are all in
  // extended precision, so that a length such as 2.3 (not exact in binary)
  // lands on the grid point the host expects. truncl keeps any length on the
  // grid without an integer conversion that would overflow for long lines.
  const long double step = 1e-10L;
  const long double cells = std::trunc(static_cast<long double>(d) / step + 0.5L);
  return static_cast<Double>(cells * step);
}

String DimLengthText(Double lx1, Double ly1, Double lx2, Double ly2) {
  return FloatToText(DimLength(lx1, ly1, lx2, ly2));
}
