// Where the host draws a text: the box of its characters, found from the
// text's position, direction, anchor code, size and spacing.
#pragma once

#include "exchange/JwwGaibu.h"
#include "base/Types.h"

// The drawn box of a text: it starts at (x, y), the left end of the baseline,
// runs `length` along the unit direction (ux, uy) and `height` across it, to
// the left of the direction (upwards for a horizontal text).
struct TextBox {
  Double x = 0.0, y = 0.0;
  Double ux = 1.0, uy = 0.0;
  Double length = 0.0, height = 0.0;

  Double CentreX() const { return x + ux * length / 2.0 - uy * height / 2.0; }
  Double CentreY() const { return y + uy * length / 2.0 + ux * height / 2.0; }
};

// The anchor code says which point of the box the text's position is: its
// column code % 3 is the left end, the centre or the right end, its row
// code / 3 the baseline, the middle or the top. Codes outside 0..8 count as 0.
// A direction of zero length (or not a number) counts as horizontal.
TextBox DrawnTextBox(const TJwwEntText& t);
