// Conversions between texts and numbers, 0-based text accessors, half-width
// character classes, width measuring and comma-text splitting.
#pragma once

#include <string_view>

#include "base/Types.h"

// --- Conversions and character classes ---
Integer StrToIntSafe(std::u16string_view s);
String IntToText(Integer v);
Double StrToFloatSafe(std::u16string_view s);
// The same reading of a text of bytes, each byte the character of its own
// code (ASCII as it is): the same Double, bit for bit.
Double StrToFloatBytes(std::string_view s);
// The same for a text whose bytes may be read up to sixteen from its start
// (past its end, when it is shorter), the usual numbers without widening.
Double StrToFloatBytesPadded(std::string_view s);
String FloatToText(Double x);  // always writes the full stop as decimal separator
// The same texts written into a buffer of at least kNumberChars characters
// (returning the end; characters past the end, within those kNumberChars,
// may have been overwritten) or appended to a text, without a text of their
// own.
inline constexpr int kNumberChars = 32;
char* FloatToChars(char* out, Double x);
char* IntToChars(char* out, Integer v);
void AppendFloatText(String& out, Double x);
void AppendIntText(String& out, Integer v);
Integer StrLen(const String& s);
String CharAt(const String& s, Integer i);
Integer StrPos0(const String& sub, const String& s);
String SubStrFrom(const String& s, Integer i);
String SubStr(const String& s, Integer i, Integer n);
Boolean IsHankaku(const String& ch);
Boolean IsHankaku(char16_t ch);  // fast form for one code unit
Integer SurrogateKind(const String& ch);
Boolean FileExistsSafe(const String& name);
Boolean DeleteFileSafe(const String& name);
Boolean EscPressed();
Integer MakeRGB(Integer r, Integer g, Integer b);

// --- Text measuring and splitting ---
Integer HalfWidthCount(std::u16string_view s);
Double TextLength(std::u16string_view s, Double w, Double d);
String SpaceString(Integer n);
String RemoveSpaces(const String& s);
String ExtractNumber(const String& s);
// RemoveSpaces(s) is not empty, and ExtractNumber(s) == s, without building
// either text.
Boolean HasVisibleChars(std::u16string_view s);
Boolean IsNumberText(std::u16string_view s);
// Splits s into at most `capacity` cells; never stores past cells[capacity-1]
// and never returns more than the number of cells stored. -1 on failure.
Integer SplitCommaText(std::u16string_view s, String* cells, Integer capacity);
Double Distance2D(Double x1, Double y1, Double x2, Double y2);
Double RoundDigits(Integer digits, Integer mode, Double x);
