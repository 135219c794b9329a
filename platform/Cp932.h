// Code page 932 converted as Windows converts it with default flags, for
// systems that have no such conversion: the same bytes give the same text and
// the same text the same bytes in both builds. The table behind it is what
// Windows answered (tools/cp932/).
#pragma once

#include <string>
#include <string_view>

#include "base/Types.h"

namespace platform::cp932 {

// Appends the text of `bytes` to `out`. A first byte of a pair takes the byte
// after it whatever that is (a line feed too), except a NUL; an unassigned
// pair gives U+30FB, as does a first byte at the end of the text. With
// `carry`, a first byte that ends `bytes` is kept there instead, and a byte
// kept from the piece before is decoded with the first byte of this one.
void Decode(std::string_view bytes, String& out, std::string* carry = nullptr);

// Appends the bytes of `text`, each code unit on its own: what the code page
// lacks becomes its best fit ('é' as 'e', '¥' as 0x5C) or '?', and so does
// each half of a surrogate pair.
void Encode(std::u16string_view text, std::string& out);

}  // namespace platform::cp932
