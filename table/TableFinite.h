// Whether a laid-out table can go to the host: every coordinate and size a
// finite number (huge margins or a huge text size from the host could make
// one infinite, and the host cannot read that).
#pragma once

#include "exchange/JwwGaibu.h"
#include "base/Types.h"

// True when every line from index linesFrom on and every text from index
// textsFrom on has finite coordinates and sizes.
bool AddedEntitiesFinite(const TJGdata& jg, Integer linesFrom, Integer textsFrom);
