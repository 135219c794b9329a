// The program's one UTF-8 / UTF-16 codec. Its error rule is a parameter: a
// lone surrogate (half of a broken pair) either becomes U+FFFD, or is kept
// as its own three-byte form, so that any UTF-16 text comes back unchanged
// from the bytes made of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/Types.h"

enum class LoneSurrogates { Replace, Keep };

constexpr bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// A high surrogate at i followed by a low one: one character in two units.
constexpr bool IsSurrogatePairAt(std::u16string_view s, size_t i) {
  return i + 1 < s.size() && IsHighSurrogate(s[i]) && IsLowSurrogate(s[i + 1]);
}

// The most UTF-8 bytes one UTF-16 code unit can take (a pair takes four).
inline constexpr size_t kUtf8BytesPerUnit = 3;

// Writes `text` in UTF-8 at `out`, which has room for kUtf8BytesPerUnit bytes
// per code unit, and returns the end of what was written.
char* EncodeUtf8(std::u16string_view text, char* out, LoneSurrogates rule);
std::string Utf16ToUtf8(std::u16string_view text,
                        LoneSurrogates rule = LoneSurrogates::Replace);

// Appends the UTF-16 text of UTF-8 bytes to `out`. A broken sequence gives one
// U+FFFD for its longest valid beginning, and decoding goes on after it; with
// Keep, the three-byte form of a surrogate (ED A0..BF xx) gives that code unit.
void AppendUtf16(std::string_view bytes, String& out,
                 LoneSurrogates rule = LoneSurrogates::Replace);
String Utf8ToUtf16(std::string_view bytes, LoneSurrogates rule = LoneSurrogates::Replace);
