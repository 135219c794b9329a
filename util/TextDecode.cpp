#include "util/TextDecode.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/Platform.h"

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

inline bool InRange(unsigned char b, unsigned char lo, unsigned char hi) {
  return b >= lo && b <= hi;
}

String DecodeUtf16(std::string_view bytes, bool bigEndian) {
  String out(bytes.size() / 2, u'\0');  // an odd last byte is dropped
  const size_t n = out.size();
  const bool sameOrder = bigEndian == (std::endian::native == std::endian::big);
  if (sameOrder) {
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

String Utf8ToUtf16(std::string_view bytes) {
  // Every byte gives at most one code unit (four bytes give two).
  String out(bytes.size(), u'\0');
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = s + bytes.size();
  char16_t* d = out.data();
  while (s < end) {
    // Plain ASCII, eight bytes at a time.
    while (end - s >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s, 8);
      if (word & 0x8080808080808080ull) break;
      for (int k = 0; k < 8; ++k) d[k] = s[k];
      d += 8;
      s += 8;
    }
    if (s == end) break;
    const unsigned char b = *s;
    if (b < 0x80) {
      *d++ = b;
      ++s;
      continue;
    }
    // The common well-formed cases first: most Japanese text is three-byte
    // characters outside the ranges that need the checks below.
    if (((b >= 0xE1 && b <= 0xEC) || b >= 0xEE) && b <= 0xEF && end - s >= 3 &&
        (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
      *d++ = static_cast<char16_t>((b & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
      s += 3;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF && end - s >= 2 && (s[1] & 0xC0) == 0x80) {
      *d++ = static_cast<char16_t>((b & 0x1F) << 6 | (s[1] & 0x3F));
      s += 2;
      continue;
    }
    // The allowed range of the second byte rules out overlong forms,
    // surrogates and values past U+10FFFF; a broken sequence gives one
    // U+FFFD for its longest valid beginning, and decoding goes on after it.
    int len;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t c;
    if (InRange(b, 0xC2, 0xDF)) {
      len = 2;
      c = b & 0x1F;
    } else if (InRange(b, 0xE0, 0xEF)) {
      len = 3;
      c = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (InRange(b, 0xF0, 0xF4)) {
      len = 4;
      c = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      *d++ = kReplacement;
      ++s;
      continue;
    }
    const unsigned char* p = s + 1;
    bool ok = true;
    for (int k = 1; k < len; ++k, ++p) {
      if (p == end || !InRange(*p, lo, hi)) {
        ok = false;
        break;
      }
      c = (c << 6) | (*p & 0x3F);
      lo = 0x80;
      hi = 0xBF;
    }
    s = p;
    if (!ok) {
      *d++ = kReplacement;
    } else if (c >= 0x10000) {
      c -= 0x10000;
      *d++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *d++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      *d++ = static_cast<char16_t>(c);
    }
  }
  out.resize(static_cast<size_t>(d - out.data()));
  return out;
}

std::string Utf16ToUtf8(const String& text) {
  const char16_t* s = text.data();
  const size_t n = text.size();
  auto isHigh = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  auto isLow = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };

  // First the exact length, so the text is written without regrowing.
  size_t length = 0;
  for (size_t i = 0; i < n; ++i) {
    const char16_t u = s[i];
    if (u < 0x80) {
      length += 1;
    } else if (u < 0x800) {
      length += 2;
    } else if (isHigh(u) && i + 1 < n && isLow(s[i + 1])) {
      length += 4;
      ++i;
    } else {
      length += 3;  // lone surrogates become U+FFFD, three bytes too
    }
  }

  std::string out(length, '\0');
  char* d = out.data();
  for (size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c < 0x80) {
      *d++ = static_cast<char>(c);
      continue;
    }
    if (isHigh(s[i]) && i + 1 < n && isLow(s[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    if (c < 0x800) {
      *d++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *d++ = static_cast<char>(0xE0 | (c >> 12));
      *d++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      *d++ = static_cast<char>(0xF0 | (c >> 18));
      *d++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *d++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *d++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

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
    if (maxLineLength > 0 && line.size() > maxLineLength) line = line.substr(0, maxLineLength);
    lines.emplace_back(line);
  });
  return lines;
}
