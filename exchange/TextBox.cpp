/*
 * Steps back from a text's anchor to the left end of its baseline.
 */
#include "exchange/TextBox.h"

#include <cmath>

#include "util/MyFunc.h"

TextBox DrawnTextBox(const TJwwEntText& t) {
  TextBox b;
  const Double len = std::hypot(t.x2, t.y2);
  if (std::isfinite(len) && len > 0.0) {
    b.ux = t.x2 / len;
    b.uy = t.y2 / len;
  }
  b.length = TextLength(t.st, t.mw, t.md);
  b.height = t.mh;
  const Integer cc = (t.cc >= 0 && t.cc <= 8) ? t.cc : 0;
  // Code 5 is column 2, row 1: back one full length, down half a height.
  const Double along = -(cc % 3) * b.length / 2.0;
  const Double across = -(cc / 3) * b.height / 2.0;
  b.x = t.x1 + along * b.ux - across * b.uy;
  b.y = t.y1 + along * b.uy + across * b.ux;
  return b;
}
