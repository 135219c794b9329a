// The ANSI code page where the system has none: a setting, converted by iconv.
//
// Texts reach 60 MB. ASCII is copied directly; the rest goes through iconv
// in stretches, into one growing buffer. For long texts in a single- or
// double-byte code page (CP932 and its kin) iconv is asked once per byte pair
// and per character to fill lookup tables, and the text is converted through
// those, several times faster than iconv and with the very same result.
#include "platform/posix/AnsiCodePage.h"

#include <errno.h>
#include <iconv.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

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
constexpr size_t kFailed = static_cast<size_t>(-1);
// Below this many bytes or code units building the tables costs more than
// it saves. The exchange file is read in pieces just short of 256 KB, which
// must stay above it.
constexpr size_t kTableThreshold = 128 * 1024;
constexpr char16_t kNoChar = 0xFFFF;  // a noncharacter: no code page maps to it

enum ByteKind : std::uint8_t { kInvalid, kSingle, kLead };

struct DecodeTable {
  bool built = false;
  bool usable = false;
  ByteKind kind[256] = {};
  char16_t single[256] = {};
  std::vector<char16_t> pair;  // [(lead - 0x80) * 256 + trail], kNoChar = invalid
};

struct EncodeTable {
  bool built = false;
  bool usable = false;
  std::vector<std::uint16_t> code;  // per code unit: byte, or lead << 8 | trail; 0 = none
};

struct CodePage {
  iconv_t toUtf16 = kNoHandle;
  iconv_t toAnsi = kNoHandle;
  // ASCII bytes stand for themselves and the code page keeps no shift state
  // across them, so they can be copied without iconv.
  bool asciiCompatible = false;
  bool opened = false;
  DecodeTable decode;
  EncodeTable encode;
};

std::mutex gMutex;
CodePage gCodePage;
posix::testing::AnsiPath gPath = posix::testing::AnsiPath::BySize;

// One conversion of a short piece from the initial state, with the shift
// state flushed; false when iconv refuses it. `errorCode` tells why.
bool Convert(iconv_t cd, const void* in, size_t inSize, char* out, size_t& outSize,
             int& errorCode) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(static_cast<const char*>(in));
  char* dst = out;
  size_t outLeft = outSize;
  errorCode = 0;
  if (iconv(cd, &src, &inSize, &dst, &outLeft) == kFailed ||
      iconv(cd, nullptr, nullptr, &dst, &outLeft) == kFailed) {
    errorCode = errno;
    return false;
  }
  outSize = static_cast<size_t>(dst - out);
  return true;
}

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
    const char byte = static_cast<char>(c);
    const char16_t unit = static_cast<char16_t>(c);
    char16_t decoded = 0;
    char encoded[8];
    size_t decodedSize = sizeof decoded, encodedSize = sizeof encoded;
    int error;
    cp.asciiCompatible =
        Convert(cp.toUtf16, &byte, 1, reinterpret_cast<char*>(&decoded), decodedSize, error) &&
        decodedSize == sizeof decoded && decoded == unit &&
        Convert(cp.toAnsi, &unit, sizeof unit, encoded, encodedSize, error) &&
        encodedSize == 1 && encoded[0] == byte;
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

// Once built, a table serves texts of every length.
bool UseTables(const CodePage& cp, size_t size, bool built) {
  if (cp.toUtf16 == kNoHandle || !cp.asciiCompatible) return false;
  switch (gPath) {
    case posix::testing::AnsiPath::IconvOnly: return false;
    case posix::testing::AnsiPath::TablesOnly: return true;
    default: return built || size >= kTableThreshold;
  }
}

// Asks iconv about every byte and byte pair; the table is usable when every
// character takes one or two bytes and gives one UTF-16 code unit.
void BuildDecodeTable(CodePage& cp) {
  DecodeTable& t = cp.decode;
  t.built = true;
  t.usable = false;
  t.pair.assign(128 * 256, kNoChar);
  char16_t out[4];
  int error;
  for (int b = 0x80; b < 0x100; ++b) {
    const unsigned char in[2] = {static_cast<unsigned char>(b), 0};
    size_t outSize = sizeof out;
    if (Convert(cp.toUtf16, in, 1, reinterpret_cast<char*>(out), outSize, error)) {
      if (outSize != sizeof(char16_t) || out[0] == kNoChar) return;
      t.kind[b] = kSingle;
      t.single[b] = out[0];
      continue;
    }
    if (error != EINVAL) continue;  // no character starts with this byte
    t.kind[b] = kLead;
    // Trail bytes below 0x30 are never tried: the stretches of the iconv
    // path end before them, so both paths treat them alike.
    for (int trail = 0x30; trail < 0x100; ++trail) {
      const unsigned char two[2] = {static_cast<unsigned char>(b), static_cast<unsigned char>(trail)};
      outSize = sizeof out;
      if (Convert(cp.toUtf16, two, 2, reinterpret_cast<char*>(out), outSize, error)) {
        if (outSize != sizeof(char16_t) || out[0] == kNoChar) return;
        t.pair[(b - 0x80) * 256 + trail] = out[0];
      } else if (error == EINVAL) {
        return;  // characters of three or more bytes: leave it to iconv
      }
    }
  }
  t.usable = true;
}

void BuildEncodeTable(CodePage& cp) {
  EncodeTable& t = cp.encode;
  t.built = true;
  t.usable = false;
  t.code.assign(0x10000, 0);
  char out[8];
  int error;
  for (std::uint32_t u = 0x80; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    const char16_t unit = static_cast<char16_t>(u);
    size_t outSize = sizeof out;
    if (!Convert(cp.toAnsi, &unit, sizeof unit, out, outSize, error)) continue;
    if (outSize == 1 && out[0] != 0) {
      t.code[u] = static_cast<unsigned char>(out[0]);
    } else if (outSize == 2 && static_cast<unsigned char>(out[0]) >= 0x80) {
      t.code[u] = static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                             static_cast<unsigned char>(out[1]));
    } else {
      return;  // longer forms: leave it to iconv
    }
  }
  t.usable = true;
}

// The converted text and how much of it is filled; it grows by half again
// whenever a step needs more room than is left.
template <class Text>
struct Output {
  explicit Output(size_t size) { text.resize(size); }
  void Ensure(size_t room) {
    if (text.size() - pos < room) text.resize(text.size() + room + text.size() / 2);
  }
  Text Take() {
    text.resize(pos);
    return std::move(text);
  }
  Text text;
  size_t pos = 0;
};

// ---- decoding ----

// Copies plain ASCII from s[i] on; returns where it stopped.
inline size_t CopyAscii(const unsigned char* s, size_t i, size_t n, char16_t*& d) {
  while (n - i >= 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & 0x8080808080808080ull) break;
    for (int k = 0; k < 8; ++k) d[k] = s[i + k];
    d += 8;
    i += 8;
  }
  while (i < n && s[i] < 0x80) *d++ = s[i++];
  return i;
}

void DecodeWithTable(const DecodeTable& t, const unsigned char* s, size_t n, String& out) {
  const size_t start = out.size();
  out.resize(start + n);  // one code unit per byte at most
  char16_t* d = out.data() + start;
  size_t i = 0;
  while (i < n) {
    i = CopyAscii(s, i, n, d);
    if (i == n) break;
    const unsigned char b = s[i];
    if (t.kind[b] == kSingle) {
      *d++ = t.single[b];
      ++i;
      continue;
    }
    if (t.kind[b] == kLead && i + 1 < n) {
      const char16_t u = t.pair[(b - 0x80) * 256 + s[i + 1]];
      if (u != kNoChar) {
        *d++ = u;
        i += 2;
        continue;
      }
    }
    // An invalid or cut-off byte sequence: one replacement character for its
    // first byte, then decoding goes on with the next byte.
    *d++ = u'\uFFFD';
    ++i;
  }
  out.resize(static_cast<size_t>(d - out.data()));
}

String DecodeWithIconv(const CodePage& cp, const unsigned char* s, size_t n) {
  Output<String> out(n + 8);
  size_t i = 0;
  while (i < n) {
    if (cp.asciiCompatible) {
      out.Ensure(n - i);
      char16_t* d = out.text.data() + out.pos;
      i = CopyAscii(s, i, n, d);
      out.pos = static_cast<size_t>(d - out.text.data());
      if (i == n) break;
    }
    size_t j = n;
    if (cp.asciiCompatible) {
      j = i + 1;
      while (j < n && !StartsCharacter(s[j])) ++j;
    }
    if (cp.toUtf16 == kNoHandle) {
      out.Ensure(j - i);
      for (; i < j; ++i) out.text[out.pos++] = s[i] < 0x80 ? s[i] : u'\uFFFD';
      continue;
    }
    iconv(cp.toUtf16, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(s + i));
    size_t inLeft = j - i;
    while (inLeft > 0) {
      out.Ensure(inLeft + 2);
      char* dst = reinterpret_cast<char*>(out.text.data() + out.pos);
      char* const start = dst;
      size_t outLeft = (out.text.size() - out.pos) * sizeof(char16_t);
      size_t r = iconv(cp.toUtf16, &in, &inLeft, &dst, &outLeft);
      out.pos += static_cast<size_t>(dst - start) / sizeof(char16_t);
      if (r != kFailed) break;
      if (errno == E2BIG) {
        out.Ensure(out.text.size() - out.pos + 16);
        continue;
      }
      // As in the table: one replacement character for the first byte.
      out.Ensure(1);
      out.text[out.pos++] = u'\uFFFD';
      ++in;
      --inLeft;
      iconv(cp.toUtf16, nullptr, nullptr, nullptr, nullptr);
    }
    i = j;
  }
  return out.Take();
}

// ---- encoding ----

inline bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

std::string EncodeWithTable(const CodePage& cp, const char16_t* s, size_t n) {
  const EncodeTable& t = cp.encode;
  std::string out(n * 2, '\0');  // two bytes per code unit at most
  char* d = out.data();
  for (size_t i = 0; i < n; ++i) {
    const char16_t u = s[i];
    if (u < 0x80) {
      *d++ = static_cast<char>(u);
    } else if (const std::uint16_t c = t.code[u]) {
      if (c > 0xFF) *d++ = static_cast<char>(c >> 8);
      *d++ = static_cast<char>(c & 0xFF);
    } else if (IsHigh(u) && i + 1 < n && IsLow(s[i + 1])) {
      // A character outside the table's plane: iconv decides, rarely.
      char buf[8];
      size_t size = sizeof buf;
      int error;
      if (Convert(cp.toAnsi, s + i, 2 * sizeof(char16_t), buf, size, error) && size <= 2) {
        for (size_t k = 0; k < size; ++k) *d++ = buf[k];
      } else {
        *d++ = '?';
      }
      ++i;
    } else {
      *d++ = '?';  // the code page's default character
    }
  }
  out.resize(static_cast<size_t>(d - out.data()));
  return out;
}

std::string EncodeWithIconv(const CodePage& cp, const char16_t* s, size_t n) {
  Output<std::string> out(n + 8);
  size_t i = 0;
  while (i < n) {
    if (cp.asciiCompatible) {
      out.Ensure(n - i);
      char* d = out.text.data() + out.pos;
      while (i < n && s[i] < 0x80) *d++ = static_cast<char>(s[i++]);
      out.pos = static_cast<size_t>(d - out.text.data());
      if (i == n) break;
    }
    size_t j = n;
    if (cp.asciiCompatible) {
      j = i + 1;
      while (j < n && s[j] >= 0x80) ++j;
    }
    if (cp.toAnsi == kNoHandle) {
      out.Ensure(j - i);
      for (; i < j; ++i) {
        out.text[out.pos++] = s[i] < 0x80 ? static_cast<char>(s[i]) : '?';
        if (IsHigh(s[i]) && i + 1 < j && IsLow(s[i + 1])) ++i;
      }
      continue;
    }
    iconv(cp.toAnsi, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(s + i));
    size_t inLeft = (j - i) * sizeof(char16_t);
    // The last round, with the input used up, writes what returns a shifting
    // code page to its initial state before plain ASCII follows.
    for (bool flushed = false; !flushed;) {
      out.Ensure(inLeft + 16);
      char* dst = out.text.data() + out.pos;
      char* const start = dst;
      size_t outLeft = out.text.size() - out.pos;
      const bool flushing = inLeft == 0;
      size_t r = flushing ? iconv(cp.toAnsi, nullptr, nullptr, &dst, &outLeft)
                          : iconv(cp.toAnsi, &in, &inLeft, &dst, &outLeft);
      out.pos += static_cast<size_t>(dst - start);
      if (r != kFailed) {
        flushed = flushing;
        continue;
      }
      if (errno == E2BIG) {
        out.Ensure(out.text.size() - out.pos + 16);
        continue;
      }
      // A character the code page cannot hold (or a lone surrogate) becomes
      // the code page's default character; a surrogate pair is one character.
      const char16_t* unit = reinterpret_cast<const char16_t*>(in);
      const size_t skip =
          IsHigh(unit[0]) && inLeft >= 2 * sizeof(char16_t) && IsLow(unit[1]) ? 2 : 1;
      out.Ensure(1);
      out.text[out.pos++] = '?';
      in += skip * sizeof(char16_t);
      inLeft -= skip * sizeof(char16_t);
    }
    i = j;
  }
  return out.Take();
}

}  // namespace

void AnsiToUtf16(std::string_view bytes, String& out) {
  std::lock_guard<std::mutex> lock(gMutex);
  CodePage& cp = Current();
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  if (UseTables(cp, bytes.size(), cp.decode.built)) {
    if (!cp.decode.built) BuildDecodeTable(cp);
    if (cp.decode.usable) return DecodeWithTable(cp.decode, s, bytes.size(), out);
  }
  if (out.empty()) {
    out = DecodeWithIconv(cp, s, bytes.size());
  } else {
    out += DecodeWithIconv(cp, s, bytes.size());
  }
}

String AnsiToUtf16(std::string_view bytes) {
  String out;
  AnsiToUtf16(bytes, out);
  return out;
}

std::string Utf16ToAnsi(const String& text) {
  std::lock_guard<std::mutex> lock(gMutex);
  CodePage& cp = Current();
  if (UseTables(cp, text.size(), cp.encode.built)) {
    if (!cp.encode.built) BuildEncodeTable(cp);
    if (cp.encode.usable) return EncodeWithTable(cp, text.data(), text.size());
  }
  return EncodeWithIconv(cp, text.data(), text.size());
}

bool AnsiCodePageKeepsAscii() {
  std::lock_guard<std::mutex> lock(gMutex);
  return Current().asciiCompatible;
}

bool SetAnsiCodePage(const std::string& iconvName) {
  if (iconvName.empty()) return false;
  CodePage fresh;
  if (!OpenCodePage(iconvName.c_str(), fresh)) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  if (gCodePage.toUtf16 != kNoHandle) iconv_close(gCodePage.toUtf16);
  if (gCodePage.toAnsi != kNoHandle) iconv_close(gCodePage.toAnsi);
  gCodePage = std::move(fresh);
  return true;
}

namespace posix::testing {
void UseAnsiPath(AnsiPath path) {
  std::lock_guard<std::mutex> lock(gMutex);
  gPath = path;
}
}  // namespace posix::testing

}  // namespace platform
