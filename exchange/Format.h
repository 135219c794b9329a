// The rules of the exchange file's line language, each written once and
// called by the reader, the entity commands, the adders, the output, the
// file's pre-scan and the preview: the text kind codes, the one tolerance and
// what it rejects, what counts as a visible text, the sizes of a text style,
// the corners of a solid and the ring test.
#pragma once

#include <array>
#include <cmath>
#include <string_view>

#include "exchange/JwwRecords.h"
#include "util/MyFunc.h"  // HasVisibleChars: whether a text shows anything
#include "base/Types.h"

// --- Text kind codes ---

// The text line codes in the order of their kind numbers 0..9.
inline constexpr std::array<std::string_view, 10> kTextCodes = {
    "ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};

// The code written for text kind `no`; a kind outside 0..9 is written as "ch".
constexpr std::string_view TextCode(Integer no) {
  return no >= 1 && no <= 9 ? kTextCodes[static_cast<size_t>(no)] : kTextCodes[0];
}

// The kind number of the two characters of a text code; -1 when they are none.
template <class Char>
constexpr Integer TextCodeNo(Char first, Char second) {
  if (first != Char('c')) return -1;
  for (Integer k = 0; k < 10; ++k)
    if (second == Char(kTextCodes[static_cast<size_t>(k)][1])) return k;
  return -1;
}

// The kind number of a text line's first field; -1 when it is no text code.
inline Integer TextCodeNo(std::u16string_view f0) {
  return f0.size() == 2 ? TextCodeNo(f0[0], f0[1]) : -1;
}

// --- The tolerance ---
// Entities that the host would take as degenerate are never added or written.

inline constexpr Double kExchangeTol = 1e-10;

// Two points coincide when both coordinates differ by less than the tolerance.
inline bool Coincide(Double xa, Double ya, Double xb, Double yb) {
  return std::fabs(xa - xb) < kExchangeTol && std::fabs(ya - yb) < kExchangeTol;
}

// A length, factor or direction component at or below the tolerance is zero.
inline bool IsZero(Double v) { return std::fabs(v) <= kExchangeTol; }

// A radius at or below the tolerance, negative ones included, is missing.
inline bool NoRadius(Double r) { return r <= kExchangeTol; }

// A text or dimension text without a direction vector is not drawn.
inline bool NoDirection(Double dx, Double dy) { return IsZero(dx) && IsZero(dy); }

// An arc or circular solid needs a radius and a flattening that is not zero.
inline bool NoRadiusOrFlat(Double r, Double h) { return NoRadius(r) || IsZero(h); }

// A ring solid's inner radius lies strictly between the tolerance and the
// outer radius less the tolerance. A radius that is not a number never does,
// so such a ring is rejected like any other that does not fit.
inline bool RingRejected(Double r, Double ri, Double h) {
  return NoRadius(r) || !(ri > kExchangeTol && ri < r - kExchangeTol) || IsZero(h);
}

// The codes of the circular solids: a sector solid takes 0, 5, 100 and -1, an
// elliptic one 0 and 100.
inline bool SectorCodeAccepted(Integer cod) {
  return cod == 0 || cod == 5 || cod == 100 || cod == -1;
}
inline bool EllipseCodeAccepted(Integer cod) { return cod == 0 || cod == 100; }

// A mark's code runs from -7 to 11 (others become -3); its factor is never zero
// (a zero factor becomes 1).
inline Integer MarkCode(Integer cod) { return cod < -7 || cod > 11 ? -3 : cod; }
inline Double MarkFactor(Double bai) { return IsZero(bai) ? 1.0 : bai; }

// Corners of a solid that the host passes coincide when both coordinates
// differ by at most this much; the host's own finer test, not the tolerance.
inline bool HostCornersMeet(Double x1, Double y1, Double x2, Double y2) {
  return std::fabs(x1 - x2) <= 1e-12 && std::fabs(y1 - y2) <= 1e-12;
}

// --- Four-corner solids ---

// What four corners come to: coinciding neighbours leave the triangle of the
// other corners, coinciding opposite corners leave no area; the first pair
// that coincides (1-2, 1-3, 1-4, 2-3, 2-4, 3-4) decides.
struct SolidCorners {
  int count = 4;                 // 0 nothing, 3 a triangle, 4 all four corners
  std::array<int, 3> keep{};     // the triangle's corners, 0-based
};
SolidCorners ReduceSolidCorners(const std::array<Double, 4>& x, const std::array<Double, 4>& y);

// --- Text styles ---

// Styles 1..10 are rows of the host's table; any other number is a free size.
inline bool IsNumberedStyle(Integer mjs) { return mjs >= 1 && mjs <= 10; }

// Width, height, spacing and colour of style `mjs`: its row of the host's
// table, or `freeSize` for a free size.
inline TJwwMojisyu TextStyleSize(Integer mjs, const TJwwMojisyu& freeSize,
                                 const std::array<TJwwMojisyu, 11>& rows) {
  return IsNumberedStyle(mjs) ? rows[static_cast<size_t>(mjs)] : freeSize;
}

// A style number outside 0..10 means the host's current style, and with it
// the host's free size and colour when that style is the free one (0). An
// explicit 0 keeps the caller's size and colour.
inline void TakeHostTextStyle(Integer& mjs, TJwwMojisyu& size, Integer hostMjs,
                              const TJwwMojisyu& hostSize) {
  if (mjs >= 0 && mjs <= 10) return;
  mjs = hostMjs;
  if (mjs == 0) size = hostSize;
}
