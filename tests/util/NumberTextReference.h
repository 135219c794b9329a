// The number codecs as they were before their fast paths were reworked: the
// yardstick the current ones must match for every input.
#pragma once

#include <string_view>

#include "base/Types.h"

namespace numref {

Integer StrToIntSafe(std::u16string_view s);
Double StrToFloatSafe(std::u16string_view s);
// Buffers of at least 32 characters; the end of the text is returned.
char* FloatToChars(char* out, Double x);
char16_t* FloatToChars16(char16_t* out, Double x);
char* IntToChars(char* out, Integer v);
char16_t* IntToChars16(char16_t* out, Integer v);

}  // namespace numref
