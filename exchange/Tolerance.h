// The one geometric tolerance of the exchange with the host: entities that
// the host would take as degenerate are never added or written.
#pragma once

#include <cmath>

#include "util/Types.h"

constexpr Double kExchangeTol = 1e-10;

// Two points coincide when both coordinates differ by less than the tolerance.
inline bool Coincide(Double xa, Double ya, Double xb, Double yb) {
  return std::fabs(xa - xb) < kExchangeTol && std::fabs(ya - yb) < kExchangeTol;
}

// A length, factor or direction component at or below the tolerance is zero.
inline bool IsZero(Double v) { return std::fabs(v) <= kExchangeTol; }

// A radius at or below the tolerance, negative ones included, is missing.
inline bool NoRadius(Double r) { return r <= kExchangeTol; }
