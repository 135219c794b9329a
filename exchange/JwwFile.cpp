// Reading and writing the exchange file as a whole: encodings, line splitting
// and the one-piece write that never leaves a partial file for the host.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/Format.h"
#include "exchange/JwwGaibu.h"
#include "exchange/JwwLineReader.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

// Byte-coded text (the ANSI code page or UTF-8) is decoded a piece at a time,
// each piece ending at a line feed byte, so a big exchange file never exists as
// one decoded copy. A NUL byte is never part of a multibyte character in these
// encodings; a line feed byte can be the second byte of a double-byte
// character, which leaves the piece's last line unfinished: it is carried into
// the next piece, so the pieces split into the same lines as the whole text.
constexpr size_t kPieceBytes = 1 << 18;

// decode(piece, text, last) appends the piece's characters to text.
template <class Decode, class Fn>
void ForEachLineInPieces(std::string_view bytes, Decode&& decode, Fn&& fn) {
  // A NUL character ends the whole text.
  if (const void* nul = std::memchr(bytes.data(), 0, bytes.size()))
    bytes = bytes.substr(0, static_cast<const char*>(nul) - bytes.data());
  size_t pos = 0;
  String text;  // one buffer for every piece, holding an unfinished line at its start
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
    const bool last = end == bytes.size();
    decode(bytes.substr(pos, end - pos), text, last);
    std::u16string_view done(text);
    if (!last) done = done.substr(0, done.rfind(u'\n') + 1);  // npos + 1: nothing done
    ForEachTextLine(done, fn);
    text.erase(0, done.size());
    pos = end;
  }
}

// Upper bounds of what a file will add to the biggest lists, from the first
// characters of its lines: four-number lines (lines), text codes (texts) and
// every entity code (the order list).
const char* FindLineFeed(const char* p, const char* end) {
  const void* q = std::memchr(p, '\n', static_cast<size_t>(end - p));
  return q ? static_cast<const char*>(q) : end;
}

const char16_t* FindLineFeed(const char16_t* p, const char16_t* end) {
  while (p < end && *p != u'\n') ++p;
  return p;
}

template <class Char>
TJGdata::Room ScanLineStarts(const Char* p, const Char* end) {
  TJGdata::Room h;
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const Char* q = FindLineFeed(p, end);
    // Only what can become a record counts: a four-number line has at least
    // seven characters ("0 0 1 1"), an entity code is two letters and a
    // separator.
    auto code = [&](char a, char b) {
      return q - p >= 3 && p[0] == a && p[1] == b && (p[2] == ' ' || p[2] == '\t' || p[2] == '"');
    };
    const Char c = p < q ? *p : Char(0);
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
      if (q - p >= 7) {
        ++h.lines;
        ++h.entities;
      }
    } else if (c == 'c' && q - p >= 3 && (p[2] == ' ' || p[2] == '\t' || p[2] == '"') &&
               TextCodeNo(p[0], p[1]) >= 0) {
      ++h.texts;
      ++h.entities;
    } else if (code('B', 'L')) {
      ++h.blocks;
      ++h.entities;
    } else if (code('c', 'i') || code('p', 't') || code('s', 'l') || code('s', 'c') ||
               code('s', 'e') || code('s', 'o') || code('s', 'g')) {
      ++h.entities;
    } else if (c == 'm' && q - p >= 3 && p[1] == 's' && p[2] == 'g') {
      ++h.dims;  // a dimension begins with "msg"
    }
    p = q + 1;
  }
  return h;
}

}  // namespace

Boolean TJGdata::OpenTempFile(const String& fn, platform::FileError* error) {
  platform::FileError local;
  platform::FileError& err = error ? *error : local;
  err = platform::FileError();
  MojiCode = false;
  if (!FileExistsSafe(fn)) {
    err.kind = platform::FileError::Kind::NotFound;
    return false;
  }
  std::string bytes;
  if (!platform::ReadWholeFile(fn, bytes, kExchangeMaxFileBytes, &err)) return false;

  TJwwLineReader reader(*this);
  auto parse = [&reader](std::u16string_view line) { reader.Parse(line); };
  const std::string_view all(bytes);
  if (all.starts_with("\xEF\xBB\xBF")) {
    MojiCode = true;
    ReserveFor(ScanLineStarts(all.data() + 3, all.data() + all.size()));
    ForEachLineInPieces(
        all.substr(3), [](std::string_view b, String& out, bool) {
          if (out.empty()) {
            out = Utf8ToUtf16(b);
          } else {
            out += Utf8ToUtf16(b);
          }
        },
        parse);
  } else if (all.starts_with("\xFF\xFE") || all.starts_with("\xFE\xFF")) {
    const String text = DecodeByBom(all);
    ReserveFor(ScanLineStarts(text.data(), text.data() + text.size()));
    ForEachTextLine(text, parse);
  } else {
    ReserveFor(ScanLineStarts(all.data(), all.data() + all.size()));
    platform::AnsiDecoder decoder;  // kept across pieces: a piece may cut a character
    ForEachLineInPieces(
        all,
        [&decoder](std::string_view b, String& out, bool last) {
          decoder.Decode(b, out);
          if (last) decoder.Finish(out);
        },
        parse);
  }
  return true;
}

Boolean TJGdata::SaveTempFile(const String& fn, platform::FileError* error) {
  const LineEncoding encoding = MojiCode ? LineEncoding::Utf8Bom : LineEncoding::Ansi;
  const size_t lines = t_MemN > 0 ? static_cast<size_t>(t_MemN) : 0;
  auto write = [&fn, error](const PieceSource& next) {
    return platform::WriteFileAtomic(fn, next, error);
  };
  bool written;
  if (lines > 0 && t_Mem.size() > 0) {
    written = t_Mem.WriteTo(encoding, lines, write);
  } else {
    // Nothing to send: the host gets the line that tells it so.
    TJwwMemLines quit;
    quit.PutAscii("hq");
    quit.EndLine();
    written = quit.WriteTo(encoding, 1, write);
  }
  if (written) return true;
  // The host must find no exchange file rather than a partial or stale one.
  if (FileExistsSafe(fn)) DeleteFileSafe(fn);
  return false;
}
