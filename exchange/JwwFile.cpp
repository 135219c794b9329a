// Reading and writing the exchange file as a whole: encodings, line splitting
// and the one-piece write that never leaves a partial file for the host.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/JwwGaibu.h"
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
struct ListHints {
  size_t lines = 0, texts = 0, entities = 0, dims = 0, blocks = 0;
};

// Where the first byte outside ASCII stands from `i` on; the size when none.
size_t NonAsciiFrom(std::string_view s, size_t i) {
  const size_t n = s.size();
  while (n - i >= 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

const char* FindLineFeed(const char* p, const char* end) {
  const void* q = std::memchr(p, '\n', static_cast<size_t>(end - p));
  return q ? static_cast<const char*>(q) : end;
}

const char16_t* FindLineFeed(const char16_t* p, const char16_t* end) {
  while (p < end && *p != u'\n') ++p;
  return p;
}

template <class Char>
ListHints ScanLineStarts(const Char* p, const Char* end) {
  ListHints h;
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
               (p[1] == 'h' || p[1] == 'v' || p[1] == 's' || p[1] == 'r' || p[1] == 'o' ||
                p[1] == 'p' || p[1] == 't' || p[1] == 'k' || p[1] == 'z' || p[1] == '2')) {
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

// Gives a list room for `more` records beyond its count in whole blocks, so
// the block growth of a big file never copies the list and never holds twice
// the room it needs.
template <class T>
void MakeRoom(std::vector<T>& list, Integer count, size_t more) {
  const size_t need = (static_cast<size_t>(count) + more + 999) / 1000 * 1000;
  if (more >= 1000 && need > list.capacity()) list.reserve(need);
}

void MakeRoomForFile(TJGdata& g, const ListHints& h) {
  MakeRoom(g.EntLine, g.EntLineN, h.lines);
  MakeRoom(g.EntText, g.EntTextN, h.texts);
  MakeRoom(g.EntNo, g.EntN, h.entities);
  MakeRoom(g.EntDim, g.EntDimN, h.dims);
  MakeRoom(g.EntBlk, g.EntBlkN, h.blocks);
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
    MakeRoomForFile(*this, ScanLineStarts(all.data() + 3, all.data() + all.size()));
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
    MakeRoomForFile(*this, ScanLineStarts(text.data(), text.data() + text.size()));
    ForEachTextLine(text, parse);
  } else {
    MakeRoomForFile(*this, ScanLineStarts(all.data(), all.data() + all.size()));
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

Boolean TJGdata::SaveTempFile(const String& fn) {
  const size_t n = t_MemN > 0 ? std::min<size_t>(static_cast<size_t>(t_MemN), t_Mem.count()) : 0;
  const std::string_view all =
      n == 0 ? std::string_view("hq\r\n") : t_Mem.all().substr(0, t_Mem.EndOf(n - 1));
  // The store holds the lines in UTF-8 with their CR LF already, so a UTF-8
  // file takes them as they are; the ANSI code page gets them in pieces of
  // about a megabyte, each converted in one call. The pieces go to the file
  // one after the other, so the file never exists in memory as a whole.
  bool bom = MojiCode;
  size_t pos = 0;
  String units;
  std::string converted;
  // Most lines are plain ASCII, which the ANSI code page holds as it is: those
  // go to the file as stored, and only the other lines of a piece are decoded
  // and converted, together in one call.
  const bool keepsAscii = !MojiCode && platform::AnsiCodePageKeepsAscii();
  std::vector<std::pair<size_t, size_t>> runs;  // stretches of non-ASCII lines
  auto ToAnsiByLines = [&](std::string_view& piece) {
    runs.clear();
    units.clear();
    size_t lines = 0;
    for (size_t i = 0; i < piece.size();) {
      const size_t k = NonAsciiFrom(piece, i);
      if (k == piece.size()) break;
      const size_t lf = k == 0 ? std::string_view::npos : piece.rfind('\n', k - 1);
      const size_t start = lf == std::string_view::npos || lf < i ? i : lf + 1;
      size_t end = piece.find('\n', k);
      end = end == std::string_view::npos ? piece.size() : end + 1;
      ++lines;
      if (!runs.empty() && runs.back().second == start) {
        runs.back().second = end;
      } else {
        runs.emplace_back(start, end);
      }
      i = end;
    }
    if (runs.empty()) return true;  // the piece goes out as it is
    for (const auto& [start, end] : runs) DecodeMemLines(piece.substr(start, end - start), units);
    const std::string ansi = platform::Utf16ToAnsi(units);
    // Each converted line ends with its own line feed; should a code page
    // ever give a line feed of its own, the piece is converted as a whole.
    if (static_cast<size_t>(std::count(ansi.begin(), ansi.end(), '\n')) != lines) return false;
    converted.clear();
    size_t from = 0, taken = 0;
    for (const auto& [start, end] : runs) {
      converted.append(piece.substr(from, start - from));
      // As many converted lines as the run holds.
      size_t upTo = taken;
      for (size_t lf = start; (lf = piece.find('\n', lf)) < end; ++lf)
        upTo = ansi.find('\n', upTo) + 1;
      converted.append(ansi, taken, upTo - taken);
      taken = upTo;
      from = end;
    }
    converted.append(piece.substr(from));
    piece = converted;
    return true;
  };
  auto next = [&](std::string_view& piece) {
    if (bom) {
      bom = false;
      piece = "\xEF\xBB\xBF";
      return true;
    }
    if (pos >= all.size()) return false;
    size_t end = pos + kPieceBytes * 4;
    if (end >= all.size()) {
      end = all.size();
    } else {
      end = all.find('\n', end);  // every line ends with one
      end = end == std::string_view::npos ? all.size() : end + 1;
    }
    piece = all.substr(pos, end - pos);
    pos = end;
    // A lone surrogate is stored as the bytes ED A0..BF; the UTF-8 file has
    // U+FFFD in its place.
    if (MojiCode && !std::memchr(piece.data(), '\xED', piece.size())) return true;
    if (!MojiCode && keepsAscii && ToAnsiByLines(piece)) return true;
    units.clear();
    DecodeMemLines(piece, units);
    converted = MojiCode ? Utf16ToUtf8(units) : platform::Utf16ToAnsi(units);
    piece = converted;
    return true;
  };
  if (platform::WriteFileAtomic(fn, next)) return true;
  // The host must find no exchange file rather than a partial or stale one.
  if (FileExistsSafe(fn)) DeleteFileSafe(fn);
  return false;
}
