// What the two ways of saving the exchange file share.
#pragma once

#include "base/Types.h"

// After a failed write the host must find no exchange file rather than a
// partial or stale one: removes `fn` unless `written`; returns `written`.
bool KeptIfWritten(bool written, const String& fn);
