// Numbers that a user types: a Japanese input method gives full-width digits,
// point and minus as readily as ASCII ones.
#pragma once

#include <optional>
#include <string_view>

#include "base/Types.h"

// The text with full-width digits, full stop, plus and minus (and the minus
// sign U+2212) turned into their ASCII forms; everything else as it was.
String HalfWidthNumberChars(std::u16string_view s);

// A number typed by the user, strictly: blanks around it, a sign, digits with
// one point, an exponent; full-width forms as above. nullopt for anything
// else ("1.5mm", "inf", "a", ""), and for a value that is not finite.
std::optional<Double> ParseTypedNumber(std::u16string_view s);
