// The text style that a style number stands for when setting or writing the
// text style of the exchange.
#pragma once

#include "exchange/JwwGaibu.h"

// A style number outside 0..10 means the host's current style, and with it
// the host's free size and colour when that style is the free one (0). An
// explicit 0 keeps the caller's size and colour.
inline void TakeHostTextStyle(const TJGdata& g, Integer& mjs, Double& mw, Double& mh,
                              Double& md, Integer& col) {
  if (mjs >= 0 && mjs <= 10) return;
  mjs = g.CurMjs;
  if (mjs == 0) {
    mw = g.CurMjsW;
    mh = g.CurMjsH;
    md = g.CurMjsD;
    col = g.CurMjsC;
  }
}
