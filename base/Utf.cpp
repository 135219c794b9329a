#include "base/Utf.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

inline bool InRange(unsigned char b, unsigned char lo, unsigned char hi) {
  return b >= lo && b <= hi;
}

}  // namespace

char* EncodeUtf8(std::u16string_view text, char* out, LoneSurrogates rule) {
  auto* d = reinterpret_cast<unsigned char*>(out);
  const char16_t* s = text.data();
  const char16_t* const end = s + text.size();
  while (s < end) {
    const char16_t u = *s++;
    if (u < 0x80) {
      *d++ = static_cast<unsigned char>(u);
      continue;
    }
    if (u < 0x800) {
      *d++ = static_cast<unsigned char>(0xC0 | u >> 6);
      *d++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
      continue;
    }
    if (IsHighSurrogate(u) && s < end && IsLowSurrogate(*s)) {
      const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (*s++ - 0xDC00);
      *d++ = static_cast<unsigned char>(0xF0 | c >> 18);
      *d++ = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
      *d++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
      *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
      continue;
    }
    const char16_t c = IsSurrogate(u) && rule == LoneSurrogates::Replace ? kReplacement : u;
    *d++ = static_cast<unsigned char>(0xE0 | c >> 12);
    *d++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
  return reinterpret_cast<char*>(d);
}

std::string Utf16ToUtf8(std::u16string_view text, LoneSurrogates rule) {
  // First the exact length, so the text is written without regrowing; a lone
  // surrogate takes three bytes under either rule.
  size_t length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u < 0x80) {
      length += 1;
    } else if (u < 0x800) {
      length += 2;
    } else if (IsSurrogatePairAt(text, i)) {
      length += 4;
      ++i;
    } else {
      length += 3;
    }
  }
  std::string out(length, '\0');
  EncodeUtf8(text, out.data(), rule);
  return out;
}

void AppendUtf16(std::string_view bytes, String& out, LoneSurrogates rule) {
  // Every byte gives at most one code unit (four bytes give two).
  const size_t start = out.size();
  out.resize(start + bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = s + bytes.size();
  char16_t* d = out.data() + start;
  // The second byte after ED: up to 9F keeps surrogates out, up to BF lets
  // their three-byte forms in.
  const unsigned char surrogateHi = rule == LoneSurrogates::Keep ? 0xBF : 0x9F;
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
    // surrogates (unless kept) and values past U+10FFFF; a broken sequence
    // gives one U+FFFD for its longest valid beginning.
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
      if (b == 0xED) hi = surrogateHi;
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
}

String Utf8ToUtf16(std::string_view bytes, LoneSurrogates rule) {
  String out;
  AppendUtf16(bytes, out, rule);
  return out;
}
