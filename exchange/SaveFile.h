// What the two ways of saving the exchange file share.
#pragma once

#include <cstddef>

#include "base/Types.h"

// After a failed write the host must find no exchange file rather than a
// partial or stale one: removes `fn` unless `written`; returns `written`.
bool KeptIfWritten(bool written, const String& fn);

// ---- test seam ----
namespace jww_testing {
// Saving in parts converts each part on `threads` converter threads beside
// the writer (0: the writer alone); SIZE_MAX restores as many as the machine
// has processors to spare.
void ConvertSlicesOn(size_t threads);
}  // namespace jww_testing
