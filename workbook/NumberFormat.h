// Numbers as a spreadsheet shows them: a cell's value and its number format
// code give the text the sheet shows, the way a Japanese-locale Excel does.
//
// What is shown: General; digit patterns (0 # ?, grouping and scaling commas,
// decimals, percent, scientific); quoted and escaped literals; sections
// positive;negative;zero;text; currency and locale tags; dates and times with
// the Japanese era and weekday names. Rounding is decimal and half away from
// zero on the value as the sheet keeps it (15 significant digits).
//
// Conditions such as [>=100] choose the section: the first section when its
// condition holds; otherwise the second when there are only two, or when its
// own condition holds (none given: a negative value); otherwise the third.
// Only the second section leaves out the minus sign of a negative value.
// Colours are ignored, `_x` shows one blank and `*x` (fill) shows nothing.
#pragma once

#include <string_view>

#include "base/Types.h"

namespace workbook {

// The format code of a built-in number format id as a Japanese-locale Excel
// shows it; empty when unknown.
std::string_view BuiltinFormat(int id);

// Supported false: the format (or the value in it) is one this engine does not
// show, and Text is the value as General shows it.
struct FormattedNumber {
  String Text;
  bool Supported = true;
};

// `value` shown in the format `formatCodeUtf8`; date1904: serial 0 is
// 1904-01-01 instead of the day before 1900-01-01. Never fails: any code and
// any value give a text.
FormattedNumber FormatNumber(double value, std::string_view formatCodeUtf8, bool date1904);

// The value in the General format alone (at most 11 characters, the minus sign
// aside).
String FormatGeneral(double value);

}  // namespace workbook
