// Entities put straight into a drawing's lists, as the reader leaves them,
// without the checks that adding them would make: for tests that build a
// drawn table by hand.
#pragma once

#include "exchange/JwwGaibu.h"

inline void PutLine(TJGdata& jg, Double x1, Double y1, Double x2, Double y2) {
  TJwwEntLine l;
  l.x1 = x1;
  l.y1 = y1;
  l.x2 = x2;
  l.y2 = y2;
  jg.EntLine.push_back(l);
  jg.EntLineN = static_cast<Integer>(jg.EntLine.size());
}

// A text whose characters are `size` high and, full-width, `size` wide, its
// baseline's left end at (x, y).
inline void PutText(TJGdata& jg, Double x, Double y, const String& s, Double size) {
  TJwwEntText t;
  t.mw = t.mh = size;
  t.x1 = x;
  t.y1 = y;
  t.x2 = 10;
  t.st = jg.KeepText(s);
  jg.EntText.push_back(t);
  jg.EntTextN = static_cast<Integer>(jg.EntText.size());
}
