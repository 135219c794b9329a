// What the two ways of saving the exchange file share.
#pragma once

#include <cstddef>

#include "base/Types.h"

// After a failed write the host must find no exchange file rather than a
// partial or stale one: removes `fn` unless `written`; returns `written`.
bool KeptIfWritten(bool written, const String& fn);

// ---- test seam ----
namespace jww_testing {
// Makes the entity list output (without curves) on `threads` maker threads,
// in chunks of `chunk` order positions, each made from the set that the
// `replay` positions before it leave; (SIZE_MAX, 0, 0) restores the usual
// ones, and 0 threads makes it on the calling thread alone. Making chunk
// number `failing` runs out of memory.
void MakeInChunks(size_t threads, Integer chunk, Integer replay, Integer failing = -1);
}  // namespace jww_testing
