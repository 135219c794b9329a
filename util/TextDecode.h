// Decoding of text files by their byte-order mark, and splitting into lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Types.h"
#include "base/Utf.h"
#include "util/FindUnits.h"

enum class TextEncoding { Ansi, Utf8Bom, Utf16LE, Utf16BE, Utf8 };

// Detects the byte-order mark (EF BB BF, FF FE, FE FF) and decodes the rest;
// without a mark the bytes are decoded in the ANSI code page. Invalid UTF-8
// and undecodable ANSI bytes become U+FFFD; UTF-16 code units are kept as
// they are (lone surrogates included); an odd trailing byte of UTF-16 is
// dropped.
String DecodeByBom(std::string_view bytes, TextEncoding* encoding = nullptr);

// A table's text (a file or standard input): as DecodeByBom, except that
// bytes without a mark that are valid UTF-8 throughout and hold at least one
// multi-byte sequence are read as UTF-8 (TextEncoding::Utf8), since editors
// save UTF-8 without a mark today. Anything else without a mark stays in the
// ANSI code page. The exchange file keeps DecodeByBom: the host writes its
// own code page.
String DecodeTableBytes(std::string_view bytes, TextEncoding* encoding = nullptr);

// Whether the bytes are well-formed UTF-8 (no overlong form, no surrogate,
// nothing past U+10FFFF, no sequence cut off) with at least one multi-byte
// sequence.
bool IsMultiByteUtf8(std::string_view bytes);

// Utf8ToUtf16 and Utf16ToUtf8 come from base/Utf.h: by default invalid UTF-8
// and lone surrogates become U+FFFD.

// Splits text into lines: CR LF, lone CR and lone LF end a line; a NUL ends
// the text; a break at the very end gives no empty last line. Lines longer
// than maxLineLength code units are cut (0 = no limit).
std::vector<String> SplitTextLines(const String& text, size_t maxLineLength = 0);

// Calls fn(line) for every line by the same rules without building a vector.
template <class Fn>
void ForEachTextLine(std::u16string_view text, Fn&& fn) {
  const char16_t* start = text.data();
  const char16_t* const end = start + text.size();
  // One pass: a line ends at CR or LF, and a NUL ends the text.
  while (start < end) {
    const char16_t* q = FindAnyOf(start, end, u'\r', u'\n', u'\0', u'\0');
    if (q < end && *q == u'\0') {
      if (q > start) fn(std::u16string_view(start, q - start));
      return;
    }
    fn(std::u16string_view(start, q - start));
    if (q == end) return;
    if (*q == u'\r' && q + 1 < end && q[1] == u'\n') ++q;
    start = q + 1;
  }
}
