/*
 * Turns raw bytes into UTF-16 text and text into lines. A byte-order mark decides the encoding
 * first; without one, DecodeTableBytes scans the whole input for multi-byte UTF-8 before handing
 * over to DecodeByBom, which falls back to the ANSI code page. Both report their choice through an
 * optional pointer.
 */
#include "util/TextDecode.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/Platform.h"

namespace {

String DecodeUtf16(std::string_view bytes, bool bigEndian) {
  String out(bytes.size() / 2, u'\0');  // an odd last byte is dropped
  const size_t n = out.size();
  const bool sameOrder = bigEndian == (std::endian::native == std::endian::big);
  if (sameOrder) {
    // Copied bytewise, because the source view need not be aligned for char16_t.
    std::memcpy(out.data(), bytes.data(), n * 2);
  } else {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < n; ++i) {
      out[i] = static_cast<char16_t>(s[2 * i] << 8 | s[2 * i + 1]);
    }
  }
  return out;
}

}  // namespace

String DecodeByBom(std::string_view bytes, TextEncoding* encoding) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  TextEncoding found = TextEncoding::Ansi;
  String text;
  if (starts("\xEF\xBB\xBF")) {
    found = TextEncoding::Utf8Bom;
    text = Utf8ToUtf16(bytes.substr(3));
  } else if (starts("\xFF\xFE")) {
    found = TextEncoding::Utf16LE;
    text = DecodeUtf16(bytes.substr(2), false);
  } else if (starts("\xFE\xFF")) {
    found = TextEncoding::Utf16BE;
    text = DecodeUtf16(bytes.substr(2), true);
  } else {
    text = platform::AnsiToUtf16(bytes);
  }
  if (encoding) *encoding = found;
  return text;
}

std::vector<String> SplitTextLines(const String& text, size_t maxLineLength) {
  std::vector<String> lines;
  ForEachTextLine(text, [&](std::u16string_view line) {
    // Shortens the view only: the rest of a long line is dropped and does not become a line of its
    // own.
    if (maxLineLength > 0 && line.size() > maxLineLength) line = line.substr(0, maxLineLength);
    lines.emplace_back(line);
  });
  return lines;
}

bool IsMultiByteUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  bool multi = false;
  while (p < end) {
    // Eight ASCII bytes at a time, the usual case.
    if (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      // The mask picks the top bit of each of the eight bytes, so zero means all are ASCII,
      // whatever the machine's byte order.
      if ((w & 0x8080808080808080ull) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    size_t n;
    // Only the lead bytes E0, ED, F0 and F4 narrow this range: E0 80 80 fails because 80 is below
    // A0.
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
      return false;
    }
    // Must come before p[1] is read, as the lead byte may be the last one.
    if (static_cast<size_t>(end - p) < n) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (size_t i = 2; i < n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += n;
    multi = true;
  }
  return multi;
}

String DecodeTableBytes(std::string_view bytes, TextEncoding* encoding) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  const bool marked = starts("\xEF\xBB\xBF") || starts("\xFF\xFE") || starts("\xFE\xFF");
  // Marked input has to be kept out: EF BB BF is itself a valid three-byte sequence and would be
  // reported as plain Utf8.
  if (!marked && IsMultiByteUtf8(bytes)) {
    if (encoding) *encoding = TextEncoding::Utf8;
    return Utf8ToUtf16(bytes);
  }
  return DecodeByBom(bytes, encoding);
}
