// Reading and writing the exchange file as a whole: encodings, line splitting
// and the one-piece write that never leaves a partial file for the host.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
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

inline bool IsBlank(char16_t c) { return c == ' ' || c == '\t'; }

const char* FindLineFeed(const char* p, const char* end) {
  const void* q = std::memchr(p, '\n', static_cast<size_t>(end - p));
  return q ? static_cast<const char*>(q) : end;
}

const char16_t* FindLineFeed(const char16_t* p, const char16_t* end) {
  while (p < end && *p != u'\n') ++p;
  return p;
}

// Upper bounds of what a file will add to the biggest lists, from the first
// characters of its lines: four-number lines (lines), text codes (texts) and
// every entity code (the order list). One line counts from its first
// character after the leading blanks (`p`, of which at most three are looked
// at) and its length `n` from there up to the line feed.
template <class Char>
void CountLine(TJGdata::Room& h, const Char* p, size_t n) {
  // Only what can become a record counts: a four-number line has at least
  // seven characters ("0 0 1 1"), an entity code is two letters and a
  // separator.
  auto code = [&](char a, char b) {
    return n >= 3 && p[0] == a && p[1] == b && (p[2] == ' ' || p[2] == '\t' || p[2] == '"');
  };
  const Char c = n > 0 ? *p : Char(0);
  if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
    if (n >= 7) {
      ++h.lines;
      ++h.entities;
    }
  } else if (c == 'c' && n >= 3 && (p[2] == ' ' || p[2] == '\t' || p[2] == '"') &&
             TextCodeNo(p[0], p[1]) >= 0) {
    ++h.texts;
    ++h.entities;
  } else if (code('B', 'L')) {
    ++h.blocks;
    ++h.entities;
  } else if (code('c', 'i') || code('p', 't') || code('s', 'l') || code('s', 'c') ||
             code('s', 'e') || code('s', 'o') || code('s', 'g')) {
    ++h.entities;
  } else if (c == 'm' && n >= 3 && p[1] == 's' && p[2] == 'g') {
    ++h.dims;  // a dimension begins with "msg"
  }
}

template <class Char>
TJGdata::Room ScanLineStarts(const Char* p, const Char* end) {
  TJGdata::Room h;
  while (p < end) {
    while (p < end && IsBlank(*p)) ++p;
    const Char* q = FindLineFeed(p, end);
    CountLine(h, p, static_cast<size_t>(q - p));
    p = q + 1;
  }
  return h;
}

// ScanLineStarts over bytes that come in pieces: a line that one piece leaves
// unfinished goes on in the next, kept meanwhile as its first characters and
// its length.
class LineStartScan {
 public:
  void Feed(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    if (open_) {
      if (blanks_) {
        while (p < end && IsBlank(*p)) ++p;
        if (p == end) return;
        blanks_ = false;
      }
      const char* q = FindLineFeed(p, end);
      Keep(p, q);
      if (q == end) return;
      CountLine(room_, head_, len_);
      open_ = false;
      p = q + 1;
    }
    while (p < end) {
      const char* s = p;
      while (s < end && IsBlank(*s)) ++s;
      const char* q = FindLineFeed(s, end);
      if (q == end) {
        open_ = true;
        blanks_ = s == end;
        kept_ = len_ = 0;
        Keep(s, q);
        return;
      }
      CountLine(room_, s, static_cast<size_t>(q - s));
      p = q + 1;
    }
  }
  // The room of all the pieces fed.
  TJGdata::Room Finish() {
    if (open_ && !blanks_) CountLine(room_, head_, len_);
    open_ = false;
    return room_;
  }

 private:
  void Keep(const char* p, const char* q) {
    for (const char* c = p; c < q && kept_ < sizeof head_; ++c) head_[kept_++] = *c;
    len_ += static_cast<size_t>(q - p);
  }

  TJGdata::Room room_;
  bool open_ = false;    // a line began in an earlier piece
  bool blanks_ = false;  // and has had only blanks so far
  char head_[3] = {};    // its first characters after the blanks
  size_t kept_ = 0;      // how many of them head_ holds
  size_t len_ = 0;       // its length after the blanks
};

// Hands the lines of the exchange file, whose bytes come in pieces of any
// size, to the reader. The byte-order mark at the start picks the encoding.
// Byte-coded text (the ANSI code page or UTF-8) is decoded a piece at a time
// into one buffer, so a big exchange file never exists as one decoded copy; a
// NUL byte, never part of a multibyte character in these encodings, ends the
// text. UTF-16, which is rare, is gathered and decoded whole.
class ExchangeText {
  // Parses each line it is given.
  struct Parse {
    TJwwLineReader& reader;
    void operator()(std::u16string_view line) const { reader.Parse(line); }
  };

 public:
  // `room` (of the same file's lines, counted before) is reserved in the
  // lists; it is only a hint, the file may have changed since.
  ExchangeText(TJGdata& g, const TJGdata::Room& room) : g_(g), reader_(g), room_(room) {}

  // False once a NUL ended the text: later bytes do not count.
  bool Feed(std::string_view bytes) {
    if (kind_ == Kind::Unknown) {
      // The first piece holds the whole mark: every piece but the last is
      // bigger than a mark.
      if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        kind_ = Kind::Utf16;
      } else {
        if (bytes.starts_with("\xEF\xBB\xBF")) {
          kind_ = Kind::Utf8;
          g_.MojiCode = true;
          bytes.remove_prefix(3);
        } else {
          kind_ = Kind::Ansi;
        }
        g_.ReserveFor(room_);
      }
    }
    if (kind_ == Kind::Utf16) {
      whole_.append(bytes);
      return true;
    }
    bool more = true;
    if (const void* nul = std::memchr(bytes.data(), 0, bytes.size())) {
      bytes = bytes.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()));
      more = false;
    }
    if (kind_ == Kind::Ansi) {
      decoder_.Decode(bytes, text_);
    } else {
      // A line feed byte is never part of a UTF-8 character: the bytes up to
      // the last one decode on their own, the rest waits for the next piece.
      const size_t last = bytes.rfind('\n');
      if (last == std::string_view::npos) {
        carry_.append(bytes);
      } else {
        size_t from = 0;
        if (!carry_.empty()) {
          from = bytes.find('\n') + 1;
          carry_.append(bytes.substr(0, from));
          AppendUtf16(carry_, text_);
          carry_.clear();
        }
        AppendUtf16(bytes.substr(from, last + 1 - from), text_);
        carry_.assign(bytes.substr(last + 1));
      }
    }
    if (!more) {
      Finish();
      return false;
    }
    // The lines that the piece finished; an unfinished last line stays at
    // the start of the buffer for the next piece.
    const size_t lf = text_.rfind(u'\n');
    if (lf != String::npos) {
      ForEachTextLine(std::u16string_view(text_).substr(0, lf + 1), Parse{reader_});
      text_.erase(0, lf + 1);
    }
    return true;
  }

  // Ends the text: its last line, and a UTF-16 text as a whole.
  void Finish() {
    if (done_) return;
    done_ = true;
    if (kind_ == Kind::Utf16) {
      const String text = DecodeByBom(whole_);
      std::string().swap(whole_);
      g_.ReserveFor(ScanLineStarts(text.data(), text.data() + text.size()));
      ForEachTextLine(text, Parse{reader_});
      return;
    }
    if (kind_ == Kind::Ansi) decoder_.Finish(text_);
    if (!carry_.empty()) AppendUtf16(carry_, text_);
    carry_.clear();
    ForEachTextLine(text_, Parse{reader_});
    text_.clear();
  }

 private:
  enum class Kind { Unknown, Ansi, Utf8, Utf16 };

  TJGdata& g_;
  TJwwLineReader reader_;
  const TJGdata::Room room_;
  Kind kind_ = Kind::Unknown;
  bool done_ = false;
  platform::AnsiDecoder decoder_;  // kept across pieces: a piece may cut a character
  String text_;                    // decoded, with an unfinished line at its start
  std::string carry_;              // UTF-8 bytes of an unfinished line
  std::string whole_;              // a UTF-16 file
};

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

  // The first reading counts the room the lists need and refuses a file that
  // cannot be read or is too large before anything is parsed. A device or a
  // pipe gives its bytes only once: they are kept.
  LineStartScan scan;
  bool again = true;
  std::string kept;
  try {
    if (!platform::ReadFileInPieces(
            fn, kExchangeMaxFileBytes, &err,
            [&](bool rereadable) {
              scan = LineStartScan();
              again = rereadable;
              std::string().swap(kept);
            },
            [&](std::string_view piece) {
              scan.Feed(piece);
              if (!again) kept.append(piece);
              return true;
            }))
      return false;
  } catch (const std::bad_alloc&) {
    err.kind = platform::FileError::Kind::NoMemory;
    err.action = "reading";
    err.reason = "not enough memory";
    return false;
  }
  const Room room = scan.Finish();
  if (!again) {
    ExchangeText text(*this, room);
    for (size_t at = 0; at < kept.size(); at += platform::kReadPieceBytes)
      if (!text.Feed(std::string_view(kept).substr(at, platform::kReadPieceBytes))) return true;
    text.Finish();
    return true;
  }

  // The second reading parses, from the page cache. Should it fail part-way
  // (the file gone or locked since), the object starts over, empty.
  auto startOver = [this] {
    DataFree();
    DataInit();
    RGB.fill(0);
  };
  std::optional<ExchangeText> text;
  bool parsed = false;
  const bool read = platform::ReadFileInPieces(
      fn, kExchangeMaxFileBytes, &err,
      [&](bool) {
        if (parsed) startOver();
        parsed = false;
        text.emplace(*this, room);
      },
      [&](std::string_view piece) {
        parsed = true;
        return text->Feed(piece);
      });
  if (!read) {
    if (parsed) startOver();
    return false;
  }
  if (text) text->Finish();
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
