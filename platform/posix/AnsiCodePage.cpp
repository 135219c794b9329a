// The ANSI code page where the system has none: a setting, converted by iconv.
// Texts reach 60 MB, so ASCII is copied directly and only the stretches
// between plain characters go through iconv, into one growing buffer.
#include <errno.h>
#include <iconv.h>

#include <bit>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/Platform.h"

namespace platform {
namespace {

// Code page used until something else is chosen. CP932 is the Japanese
// code page as Windows has it: 0x5C is the backslash, 0x8160 the full-width
// tilde and the NEC specials (0x8740 = U+2460) exist; iconv's "SHIFT_JIS"
// differs on all three.
constexpr const char* kDefaultCodePage = "CP932";
constexpr const char* kUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

struct CodePage {
  iconv_t toUtf16 = kNoHandle;
  iconv_t toAnsi = kNoHandle;
  // ASCII bytes stand for themselves and the code page keeps no shift state
  // across them, so they can be copied without iconv.
  bool asciiCompatible = false;
  bool opened = false;
};

std::mutex gMutex;
CodePage gCodePage;

bool OpenCodePage(const char* name, CodePage& cp) {
  cp.toUtf16 = iconv_open(kUtf16, name);
  cp.toAnsi = iconv_open(name, kUtf16);
  if (cp.toUtf16 == kNoHandle || cp.toAnsi == kNoHandle) {
    if (cp.toUtf16 != kNoHandle) iconv_close(cp.toUtf16);
    if (cp.toAnsi != kNoHandle) iconv_close(cp.toAnsi);
    cp.toUtf16 = cp.toAnsi = kNoHandle;
    return false;
  }
  cp.asciiCompatible = true;
  for (int c = 0; c < 0x80 && cp.asciiCompatible; ++c) {
    char byte = static_cast<char>(c);
    char16_t unit = 0;
    char* in = &byte;
    size_t inLeft = 1;
    char* out = reinterpret_cast<char*>(&unit);
    size_t outLeft = sizeof unit;
    iconv(cp.toUtf16, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cp.toUtf16, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) ||
        outLeft != 0 || unit != c) {
      cp.asciiCompatible = false;
      break;
    }
    char back[8];
    unit = static_cast<char16_t>(c);
    in = reinterpret_cast<char*>(&unit);
    inLeft = sizeof unit;
    out = back;
    outLeft = sizeof back;
    iconv(cp.toAnsi, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cp.toAnsi, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) ||
        iconv(cp.toAnsi, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1) ||
        out != back + 1 || back[0] != byte) {
      cp.asciiCompatible = false;
    }
  }
  cp.opened = true;
  return true;
}

CodePage& Current() {
  if (!gCodePage.opened) {
    // Without the default code page (a C library lacking it) non-ASCII bytes
    // decode to U+FFFD and non-ASCII characters encode to '?'.
    if (!OpenCodePage(kDefaultCodePage, gCodePage)) gCodePage.asciiCompatible = true;
    gCodePage.opened = true;
  }
  return gCodePage;
}

// In an ASCII-compatible multi-byte code page (CP932, EUC, GBK, GB18030, Big5,
// UHC, UTF-8) no byte below 0x30 is ever the second byte of a character, so
// such a byte always starts a character and a stretch can end before it.
inline bool StartsCharacter(unsigned char b) { return b < 0x30; }

}  // namespace

String AnsiToUtf16(std::string_view bytes) {
  std::lock_guard<std::mutex> lock(gMutex);
  CodePage& cp = Current();
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  String out;
  out.resize(n + 8);
  size_t pos = 0;
  auto ensure = [&](size_t room) {
    if (out.size() - pos < room) out.resize(out.size() + room + out.size() / 2);
  };

  size_t i = 0;
  while (i < n) {
    if (cp.asciiCompatible) {
      ensure(n - i);
      char16_t* dst = out.data() + pos;
      size_t k = i;
      while (k < n && s[k] < 0x80) *dst++ = s[k++];
      pos += k - i;
      i = k;
      if (i == n) break;
    }
    size_t j = n;
    if (cp.asciiCompatible) {
      j = i + 1;
      while (j < n && !StartsCharacter(s[j])) ++j;
    }
    if (cp.toUtf16 == kNoHandle) {
      ensure(j - i);
      for (; i < j; ++i) out[pos++] = s[i] < 0x80 ? s[i] : u'\uFFFD';
      continue;
    }
    iconv(cp.toUtf16, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(s + i));
    size_t inLeft = j - i;
    while (inLeft > 0) {
      ensure(inLeft + 2);
      char* dst = reinterpret_cast<char*>(out.data() + pos);
      char* const start = dst;
      size_t outLeft = (out.size() - pos) * sizeof(char16_t);
      size_t r = iconv(cp.toUtf16, &in, &inLeft, &dst, &outLeft);
      pos += static_cast<size_t>(dst - start) / sizeof(char16_t);
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        ensure(out.size() - pos + 16);
        continue;
      }
      // An invalid or cut-off byte sequence: one replacement character for its
      // first byte, then decoding goes on with the next byte.
      ensure(1);
      out[pos++] = u'\uFFFD';
      ++in;
      --inLeft;
      iconv(cp.toUtf16, nullptr, nullptr, nullptr, nullptr);
    }
    i = j;
  }
  out.resize(pos);
  return out;
}

std::string Utf16ToAnsi(const String& text) {
  std::lock_guard<std::mutex> lock(gMutex);
  CodePage& cp = Current();
  const char16_t* s = text.data();
  const size_t n = text.size();
  std::string out;
  out.resize(n + 8);
  size_t pos = 0;
  auto ensure = [&](size_t room) {
    if (out.size() - pos < room) out.resize(out.size() + room + out.size() / 2);
  };

  size_t i = 0;
  while (i < n) {
    if (cp.asciiCompatible) {
      ensure(n - i);
      char* dst = out.data() + pos;
      size_t k = i;
      while (k < n && s[k] < 0x80) *dst++ = static_cast<char>(s[k++]);
      pos += k - i;
      i = k;
      if (i == n) break;
    }
    size_t j = n;
    if (cp.asciiCompatible) {
      j = i + 1;
      while (j < n && s[j] >= 0x80) ++j;
    }
    if (cp.toAnsi == kNoHandle) {
      ensure(j - i);
      for (; i < j; ++i) {
        bool pair = s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < j && s[i + 1] >= 0xDC00 &&
                    s[i + 1] <= 0xDFFF;
        out[pos++] = s[i] < 0x80 ? static_cast<char>(s[i]) : '?';
        if (pair) ++i;
      }
      continue;
    }
    iconv(cp.toAnsi, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(s + i));
    size_t inLeft = (j - i) * sizeof(char16_t);
    while (inLeft > 0) {
      ensure(inLeft + 8);
      char* dst = out.data() + pos;
      char* const start = dst;
      size_t outLeft = out.size() - pos;
      size_t r = iconv(cp.toAnsi, &in, &inLeft, &dst, &outLeft);
      pos += static_cast<size_t>(dst - start);
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        ensure(out.size() - pos + 16);
        continue;
      }
      // A character the code page cannot hold (or a lone surrogate) becomes
      // the code page's default character; a surrogate pair is one character.
      const char16_t* unit = reinterpret_cast<const char16_t*>(in);
      size_t skip = 1;
      if (*unit >= 0xD800 && *unit <= 0xDBFF && inLeft >= 2 * sizeof(char16_t) &&
          unit[1] >= 0xDC00 && unit[1] <= 0xDFFF) {
        skip = 2;
      }
      ensure(1);
      out[pos++] = '?';
      in += skip * sizeof(char16_t);
      inLeft -= skip * sizeof(char16_t);
    }
    // Returns a shifting code page to its initial state before plain ASCII.
    ensure(16);
    char* dst = out.data() + pos;
    char* const start = dst;
    size_t outLeft = out.size() - pos;
    iconv(cp.toAnsi, nullptr, nullptr, &dst, &outLeft);
    pos += static_cast<size_t>(dst - start);
    i = j;
  }
  out.resize(pos);
  return out;
}

bool SetAnsiCodePage(const std::string& iconvName) {
  if (iconvName.empty()) return false;
  CodePage fresh;
  if (!OpenCodePage(iconvName.c_str(), fresh)) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  if (gCodePage.toUtf16 != kNoHandle) iconv_close(gCodePage.toUtf16);
  if (gCodePage.toAnsi != kNoHandle) iconv_close(gCodePage.toAnsi);
  gCodePage = fresh;
  return true;
}

}  // namespace platform
