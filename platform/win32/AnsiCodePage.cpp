// The system's ANSI code page (CP_ACP), converted with default flags as every
// Windows program converts it unless it asks otherwise: best fit on, so '¥'
// becomes 0x5C and 'é' becomes 'e'.
#include "platform/win32/Wide.h"

#include <algorithm>
#include <string>

#include "base/Utf.h"
#include "platform/Platform.h"

namespace platform {
namespace {

// The conversion calls take int sizes: longer texts go in pieces.
constexpr size_t kPiece = 1u << 28;

// How much of `bytes` holds whole characters; the rest may be the start of a
// character that the next piece completes.
size_t WholeCharacters(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  if (::GetACP() == CP_UTF8) {
    // A lead byte among the last three whose sequence is longer than what follows it.
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
      const unsigned char b = s[n - back];
      if (b < 0x80) break;
      if (b < 0xC0) continue;
      const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      return length > back ? n - back : n;
    }
    return n;
  }
  // A double-byte code page: a first byte takes the byte after it. A byte that
  // cannot be a first byte ends a character, so the first bytes after the last
  // such byte pair up from there, and an odd one out ends the piece.
  size_t k = n;
  while (k > 0 && ::IsDBCSLeadByte(s[k - 1])) --k;
  return (n - k) % 2 ? n - 1 : n;
}

void Convert(std::string_view bytes, String& out) {
  if (bytes.empty()) return;
  const size_t pos = out.size();
  out.resize(pos + bytes.size());  // a byte gives at most one UTF-16 code unit
  const int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                      reinterpret_cast<wchar_t*>(out.data() + pos),
                                      static_cast<int>(bytes.size()));
  out.resize(pos + static_cast<size_t>(n > 0 ? n : 0));
}

size_t WidePieceEnd(const String& text, size_t from) {
  if (text.size() - from <= kPiece) return text.size();
  size_t end = from + kPiece;
  if (IsLowSurrogate(text[end])) --end;  // keep a surrogate pair whole
  return end;
}

}  // namespace

void AnsiDecoder::Decode(std::string_view bytes, String& out) {
  std::string joined;
  if (!pending_.empty()) {
    joined = pending_ + std::string(bytes);
    pending_.clear();
    bytes = joined;
  }
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, std::min(bytes.size(), kPiece));
    const size_t end = WholeCharacters(piece);
    if (end == 0) break;  // only the start of a character is left
    Convert(piece.substr(0, end), out);
    bytes.remove_prefix(end);
  }
  pending_.assign(bytes);
}

void AnsiDecoder::Finish(String& out) {
  Convert(pending_, out);
  pending_.clear();
}

std::string Utf16ToAnsi(const String& text) {
  std::string out;
  for (size_t from = 0; from < text.size();) {
    const size_t end = WidePieceEnd(text, from);
    const auto* src = reinterpret_cast<const wchar_t*>(text.data() + from);
    const int srcLength = static_cast<int>(end - from);
    int n = ::WideCharToMultiByte(CP_ACP, 0, src, srcLength, nullptr, 0, nullptr, nullptr);
    if (n <= 0) break;
    const size_t pos = out.size();
    out.resize(pos + static_cast<size_t>(n));
    n = ::WideCharToMultiByte(CP_ACP, 0, src, srcLength, out.data() + pos, n, nullptr, nullptr);
    out.resize(pos + static_cast<size_t>(n > 0 ? n : 0));
    from = end;
  }
  return out;
}

// Every ANSI code page Windows offers holds ASCII as it is, without shifts.
bool AnsiCodePageKeepsAscii() { return true; }

// The code page is the system's; the setting exists for other systems.
bool SetAnsiCodePage(const std::string&) { return false; }

}  // namespace platform
