// The text that a dimension shows when its caller gave none: the length of
// its measure line, brought to the nearest multiple of 1e-10 (halves upwards)
// so that lengths such as 5 or 2.3 read back as the host would write them.
#pragma once

#include "base/Types.h"

// The length of (lx1, ly1)-(lx2, ly2) on the 1e-10 grid, as a Double.
Double DimLength(Double lx1, Double ly1, Double lx2, Double ly2);

// DimLength written as the exchange file writes a number.
String DimLengthText(Double lx1, Double ly1, Double lx2, Double ly2);
