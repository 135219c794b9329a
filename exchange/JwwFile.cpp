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
constexpr size_t kPieceBytes = 1 << 18;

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

// Upper bounds of what a file will add to the biggest lists, from the first
// characters of its lines: four-number lines (lines), text codes (texts) and
// every entity code (the order list).
struct ListHints {
  size_t lines = 0, texts = 0, entities = 0, dims = 0, blocks = 0;
};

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
    ForEachLineInPieces(all.substr(3), [](std::string_view b) { return Utf8ToUtf16(b); },
                        parse);
  } else if (all.starts_with("\xFF\xFE") || all.starts_with("\xFE\xFF")) {
    const String text = DecodeByBom(all);
    MakeRoomForFile(*this, ScanLineStarts(text.data(), text.data() + text.size()));
    ForEachTextLine(text, parse);
  } else {
    MakeRoomForFile(*this, ScanLineStarts(all.data(), all.data() + all.size()));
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
