// The ANSI code page where the system has none: a setting. Code page 932, the
// default, is converted by the table of what Windows does (Cp932.h), so this
// build writes and reads the bytes that the Windows build does; any other code
// page that iconv knows is converted by iconv.
#include <errno.h>
#include <iconv.h>
#include <strings.h>

#include <bit>
#include <mutex>
#include <string>

#include "base/Utf.h"
#include "platform/Cp932.h"
#include "platform/Platform.h"

namespace platform {
namespace {

constexpr const char* kUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);
constexpr size_t kFailed = static_cast<size_t>(-1);

// Names under which iconv knows Windows' code page 932 (not IBM's 932).
bool IsCodePage932(const std::string& name) {
  for (const char* alias : {"CP932", "MS932", "WINDOWS-31J", "CSWINDOWS31J"})
    if (strcasecmp(name.c_str(), alias) == 0) return true;
  return false;
}

// Without handles the code page is 932, converted by the table.
struct CodePage {
  iconv_t toUtf16 = kNoHandle;
  iconv_t toAnsi = kNoHandle;
  // ASCII bytes stand for themselves and the code page keeps no shift state
  // across them, so they can be copied without iconv.
  bool asciiCompatible = true;
  bool ByTable() const { return toUtf16 == kNoHandle; }
};

// iconv handles keep state between calls: one conversion at a time.
std::mutex gMutex;
CodePage gCodePage;

// One conversion of a short piece from the initial state, with the shift
// state flushed; false when iconv refuses it.
bool Convert(iconv_t cd, const void* in, size_t inSize, char* out, size_t& outSize) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(static_cast<const char*>(in));
  char* dst = out;
  size_t outLeft = outSize;
  if (iconv(cd, &src, &inSize, &dst, &outLeft) == kFailed ||
      iconv(cd, nullptr, nullptr, &dst, &outLeft) == kFailed)
    return false;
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
    cp.asciiCompatible =
        Convert(cp.toUtf16, &byte, 1, reinterpret_cast<char*>(&decoded), decodedSize) &&
        decodedSize == sizeof decoded && decoded == unit &&
        Convert(cp.toAnsi, &unit, sizeof unit, encoded, encodedSize) && encodedSize == 1 &&
        encoded[0] == byte;
  }
  return true;
}

// In an ASCII-compatible multi-byte code page (EUC, GBK, GB18030, Big5, UHC,
// UTF-8) no byte below 0x30 is ever the second byte of a character, so such a
// byte always starts a character and a stretch can end before it.
inline bool StartsCharacter(unsigned char b) { return b < 0x30; }

// The converted text and how much of it is filled; it grows by half again
// whenever a step needs more room than is left.
template <class Text>
struct Output {
  explicit Output(Text& t) : text(t), pos(t.size()) {}
  ~Output() { text.resize(pos); }
  void Ensure(size_t room) {
    if (text.size() - pos < room) text.resize(text.size() + room + text.size() / 2);
  }
  Text& text;
  size_t pos;
};

// Appends the text of `s` to `out`. With `carry`, a character cut off at the
// end is kept there instead of replaced.
void DecodeWithIconv(const CodePage& cp, const unsigned char* s, size_t n, String& text,
                     std::string* carry) {
  Output<String> out(text);
  size_t i = 0;
  while (i < n) {
    if (cp.asciiCompatible) {
      out.Ensure(n - i);
      while (i < n && s[i] < 0x80) out.text[out.pos++] = s[i++];
      if (i == n) break;
    }
    size_t j = n;
    if (cp.asciiCompatible) {
      j = i + 1;
      while (j < n && !StartsCharacter(s[j])) ++j;
    }
    iconv(cp.toUtf16, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(s + i));
    size_t inLeft = j - i;
    while (inLeft > 0) {
      out.Ensure(inLeft + 2);
      char* dst = reinterpret_cast<char*>(out.text.data() + out.pos);
      char* const start = dst;
      size_t outLeft = (out.text.size() - out.pos) * sizeof(char16_t);
      const size_t r = iconv(cp.toUtf16, &in, &inLeft, &dst, &outLeft);
      out.pos += static_cast<size_t>(dst - start) / sizeof(char16_t);
      if (r != kFailed) break;
      if (errno == E2BIG) {
        out.Ensure(out.text.size() - out.pos + 16);
        continue;
      }
      if (errno == EINVAL && carry && j == n) {
        carry->assign(in, inLeft);  // the next piece completes it
        return;
      }
      // An invalid or cut-off byte sequence: one replacement character for
      // its first byte, then decoding goes on with the next byte.
      out.Ensure(1);
      out.text[out.pos++] = u'\uFFFD';
      ++in;
      --inLeft;
      iconv(cp.toUtf16, nullptr, nullptr, nullptr, nullptr);
    }
    i = j;
  }
}

void EncodeWithIconv(const CodePage& cp, const char16_t* s, size_t n, std::string& bytes) {
  Output<std::string> out(bytes);
  size_t i = 0;
  while (i < n) {
    if (cp.asciiCompatible) {
      out.Ensure(n - i);
      while (i < n && s[i] < 0x80) out.text[out.pos++] = static_cast<char>(s[i++]);
      if (i == n) break;
    }
    size_t j = n;
    if (cp.asciiCompatible) {
      j = i + 1;
      while (j < n && s[j] >= 0x80) ++j;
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
      const size_t r = flushing ? iconv(cp.toAnsi, nullptr, nullptr, &dst, &outLeft)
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
          IsHighSurrogate(unit[0]) && inLeft >= 2 * sizeof(char16_t) && IsLowSurrogate(unit[1]) ? 2 : 1;
      out.Ensure(1);
      out.text[out.pos++] = '?';
      in += skip * sizeof(char16_t);
      inLeft -= skip * sizeof(char16_t);
    }
    i = j;
  }
}

void DecodePiece(std::string_view bytes, String& out, std::string* carry) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gCodePage.ByTable()) return cp932::Decode(bytes, out, carry);
  std::string joined;
  if (carry && !carry->empty()) {
    joined = *carry + std::string(bytes);
    carry->clear();
    bytes = joined;
  }
  DecodeWithIconv(gCodePage, reinterpret_cast<const unsigned char*>(bytes.data()),
                  bytes.size(), out, carry);
}

}  // namespace

void AnsiDecoder::Decode(std::string_view bytes, String& out) {
  DecodePiece(bytes, out, &pending_);
}

void AnsiDecoder::Finish(String& out) {
  std::string rest;
  rest.swap(pending_);
  DecodePiece(rest, out, nullptr);
}

std::string Utf16ToAnsi(const String& text) {
  std::string bytes;
  std::lock_guard<std::mutex> lock(gMutex);
  if (gCodePage.ByTable()) {
    cp932::Encode(text, bytes);
  } else {
    EncodeWithIconv(gCodePage, text.data(), text.size(), bytes);
  }
  return bytes;
}

bool AnsiCodePageKeepsAscii() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gCodePage.asciiCompatible;
}

bool SetAnsiCodePage(const std::string& iconvName) {
  if (iconvName.empty()) return false;
  CodePage fresh;
  if (!IsCodePage932(iconvName) && !OpenCodePage(iconvName.c_str(), fresh)) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  if (gCodePage.toUtf16 != kNoHandle) iconv_close(gCodePage.toUtf16);
  if (gCodePage.toAnsi != kNoHandle) iconv_close(gCodePage.toAnsi);
  gCodePage = fresh;
  return true;
}

}  // namespace platform
