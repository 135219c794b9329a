// The value types shared by every layer: texts are UTF-16 code units so that
// every index, length and surrogate rule is literal.
#pragma once

#include <cstdint>
#include <string>

using String = std::u16string;
using Integer = std::int32_t;
using Double = double;
using Boolean = bool;
