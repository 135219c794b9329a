// Reading and writing the exchange file as a whole: encodings, line splitting
// and the one-piece write that never leaves a partial file for the host.
#include <cstring>
#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

// Byte-coded text (the ANSI code page or UTF-8) is decoded a piece at a time,
// each piece ending at a line feed, so a big exchange file never exists as
// one decoded copy. A line feed or a NUL byte is never part of a multibyte
// character in these encodings, so the pieces split into the same lines as the
// whole text would.
constexpr size_t kPieceBytes = 1 << 20;

template <class Decode, class Fn>
void ForEachLineInPieces(std::string_view bytes, Decode&& decode, Fn&& fn) {
  // A NUL character ends the whole text.
  if (const void* nul = std::memchr(bytes.data(), 0, bytes.size()))
    bytes = bytes.substr(0, static_cast<const char*>(nul) - bytes.data());
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = pos + kPieceBytes;
    if (end >= bytes.size()) {
      end = bytes.size();
    } else {
      const size_t lf = bytes.rfind('\n', end - 1);
      if (lf != std::string_view::npos && lf >= pos) {
        end = lf + 1;
      } else {
        const size_t next = bytes.find('\n', end);
        end = next == std::string_view::npos ? bytes.size() : next + 1;
      }
    }
    const String text = decode(bytes.substr(pos, end - pos));
    ForEachTextLine(text, fn);
    pos = end;
  }
}

}  // namespace

Boolean TJGdata::OpenTempFile(const String& fn) {
  MojiCode = false;
  if (!FileExistsSafe(fn)) return false;
  std::string bytes;
  if (!platform::ReadWholeFile(fn, bytes)) return false;

  auto parse = [this](std::u16string_view line) { ParseTempLineView(line); };
  const std::string_view all(bytes);
  if (all.starts_with("\xEF\xBB\xBF")) {
    MojiCode = true;
    ForEachLineInPieces(all.substr(3), [](std::string_view b) { return Utf8ToUtf16(b); },
                        parse);
  } else if (all.starts_with("\xFF\xFE") || all.starts_with("\xFE\xFF")) {
    const String text = DecodeByBom(all);
    ForEachTextLine(text, parse);
  } else {
    ForEachLineInPieces(all, [](std::string_view b) { return platform::AnsiToUtf16(b); },
                        parse);
  }
  return true;
}

Boolean TJGdata::SaveTempFile(const String& fn) {
  static const String kEmpty = u"hq";
  const Integer n = t_MemN > 0 ? t_MemN : 0;
  // The lines go out in pieces of about a megabyte of text, each converted in
  // one call, into one buffer that is written in one piece.
  std::string out;
  size_t units = 0;
  for (Integer k = 0; k < n; ++k) units += t_Mem[k].size() + 2;
  out.reserve((MojiCode ? 3 : 0) + (n == 0 ? 4 : units + units / 4));
  if (MojiCode) out.append("\xEF\xBB\xBF");

  String piece;
  piece.reserve(kPieceBytes / 2 + 64);
  auto flush = [&] {
    if (piece.empty()) return;
    out.append(MojiCode ? Utf16ToUtf8(piece) : platform::Utf16ToAnsi(piece));
    piece.clear();
  };
  auto add = [&](const String& line) {
    piece.append(line);
    piece.append(u"\r\n");
    if (piece.size() >= kPieceBytes / 2) flush();
  };
  if (n == 0) add(kEmpty);
  for (Integer k = 0; k < n; ++k) add(t_Mem[k]);
  flush();

  if (platform::WriteFileAtomic(fn, out)) return true;
  // The host must find no exchange file rather than a partial or stale one.
  if (FileExistsSafe(fn)) DeleteFileSafe(fn);
  return false;
}
