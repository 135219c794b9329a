// The system's ANSI code page (CP_ACP).
#include "platform/win32/Wide.h"

#include <climits>
#include <string>

#include "platform/Platform.h"

namespace platform {
namespace {

// The conversion calls take int sizes: longer texts go in pieces, cut where a
// character surely begins.
constexpr size_t kPiece = 1u << 28;

size_t AnsiPieceEnd(std::string_view bytes, size_t from) {
  if (bytes.size() - from <= kPiece) return bytes.size();
  size_t end = from + kPiece;
  // No byte below 0x40 is the second byte of a double-byte character.
  while (end > from + 1 && static_cast<unsigned char>(bytes[end]) >= 0x40) --end;
  return end > from + 1 ? end : from + kPiece;
}

size_t WidePieceEnd(const String& text, size_t from) {
  if (text.size() - from <= kPiece) return text.size();
  size_t end = from + kPiece;
  if (text[end] >= 0xDC00 && text[end] <= 0xDFFF) --end;  // keep a surrogate pair whole
  return end;
}

}  // namespace

void AnsiToUtf16(std::string_view bytes, String& out) {
  // A byte gives at most one UTF-16 code unit.
  size_t pos = out.size();
  out.resize(pos + bytes.size());
  for (size_t from = 0; from < bytes.size();) {
    const size_t end = AnsiPieceEnd(bytes, from);
    int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data() + from, static_cast<int>(end - from),
                                  reinterpret_cast<wchar_t*>(out.data() + pos),
                                  static_cast<int>(out.size() - pos));
    if (n <= 0) break;
    pos += static_cast<size_t>(n);
    from = end;
  }
  out.resize(pos);
}

String AnsiToUtf16(std::string_view bytes) {
  String out;
  AnsiToUtf16(bytes, out);
  return out;
}

std::string Utf16ToAnsi(const String& text) {
  // No best fit ('é' would silently become 'e'): what the code page cannot
  // hold becomes its default character. UTF-8 as ANSI code page takes no flags.
  const DWORD flags = ::GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  std::string out;
  for (size_t from = 0; from < text.size();) {
    const size_t end = WidePieceEnd(text, from);
    const auto* src = reinterpret_cast<const wchar_t*>(text.data() + from);
    const int srcLength = static_cast<int>(end - from);
    int n = ::WideCharToMultiByte(CP_ACP, flags, src, srcLength, nullptr, 0, nullptr, nullptr);
    if (n <= 0) break;
    const size_t pos = out.size();
    out.resize(pos + static_cast<size_t>(n));
    n = ::WideCharToMultiByte(CP_ACP, flags, src, srcLength, out.data() + pos, n, nullptr,
                              nullptr);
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
