// The exchange file as lines: its bytes, read in pieces, decoded by the
// encoding its start shows and cut into lines for a sink that applies them
// (on this thread, or as batches for a reading thread).
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"
#include "exchange/LineCount.h"
#include "exchange/ScanKernels.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

// Hands the lines of the exchange file, whose bytes come in pieces of any
// size, to a sink: the reader itself, or the batches of a reading thread.
// The byte-order mark at the start picks the encoding.
// Byte-coded text (the ANSI code page or UTF-8) is taken a line at a time, a
// line ending with its line feed byte, so a big exchange file never exists as
// one decoded copy; a NUL byte, never part of a multibyte character in these
// encodings, ends the text. UTF-16, which is rare, is gathered and decoded
// whole.
//
// Most lines are plain ASCII, which both encodings hold as it is: such a line
// that starts where decoded text has no unfinished line goes to the reader
// widened unit for unit. Other lines are decoded into one buffer, which is
// parsed up to its last line feed: the ANSI decoder is kept across lines, so
// a line feed byte that a code page takes into a character joins the lines
// as decoding the whole text would.
//
// The sink takes Line(line) for every line, or gives Room(n) for a line of at
// most n units that TakeLine(len, bytes) then takes (with the bytes it was
// widened from) or DropRoom() drops; Begin(utf8)
// before the lines of a byte-coded text, and Reserve(room) before those of a
// UTF-16 text, whose room is only known once it is decoded.
template <class Sink>
class ExchangeText {
  // Hands each line it is given to the sink.
  struct Parse {
    Sink& sink;
    void operator()(std::u16string_view line) const { sink.Line(line); }
  };

 public:
  explicit ExchangeText(Sink& sink) : sink_(sink) {}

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
          bytes.remove_prefix(3);
        } else {
          kind_ = Kind::Ansi;
        }
        asciiAsIs_ = kind_ == Kind::Utf8 || platform::AnsiCodePageKeepsAscii();
        sink_.Begin(kind_ == Kind::Utf8);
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
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    if (!carry_.empty()) {
      const char* lf = scan::FindLineFeed(p, end);
      if (lf == end) {
        carry_.append(p, end);
        FlushLongCarry();
        p = end;
      } else {
        carry_.append(p, lf + 1);
        Line(carry_);
        carry_.clear();
        p = lf + 1;
      }
    }
    if (carry_.empty()) {
      scan::LineFeeds feeds(p, end);
      while (p < end) {
        const char* lf = feeds.Next();
        if (lf == end) {
          carry_.assign(p, end);
          FlushLongCarry();
          break;
        }
        Line(std::string_view(p, static_cast<size_t>(lf + 1 - p)));
        p = lf + 1;
      }
    }
    if (!more) Finish();
    return more;
  }

  // Ends the text: its last line, and a UTF-16 text as a whole.
  void Finish() {
    if (done_) return;
    done_ = true;
    if (kind_ == Kind::Utf16) {
      const String text = DecodeByBom(whole_);
      std::string().swap(whole_);
      sink_.Reserve(CountLineStarts(text));
      ForEachTextLine(text, Parse{sink_});
      return;
    }
    Decode(carry_);
    carry_.clear();
    if (kind_ == Kind::Ansi) decoder_.Finish(text_);
    ForEachTextLine(text_, Parse{sink_});
    text_.clear();
  }

 private:
  enum class Kind { Unknown, Ansi, Utf8, Utf16 };

  // One line of bytes, ending with its line feed.
  void Line(std::string_view line) {
    const size_t n = line.size();
    if (asciiAsIs_ && text_.empty() && !decoder_.Pending()) {
      // Widened straight into the sink's room for a line.
      unsigned crs = 0;
      if (scan::WidenAscii(line, sink_.Room(n), crs)) {
        // The line without its CR LF or LF, unless a lone CR breaks it further.
        const size_t len = crs == 0 ? n - 1 : crs == 1 && n >= 2 && line[n - 2] == '\r' ? n - 2 : n;
        if (len < n) {
          sink_.TakeLine(len, line.data());
        } else {
          sink_.DropRoom();
          if (wide_.size() < n) wide_.resize(n);
          scan::WidenAscii(line, wide_.data(), crs);
          ForEachTextLine(std::u16string_view(wide_.data(), n), Parse{sink_});
        }
        return;
      }
      sink_.DropRoom();
    }
    Decode(line);
    // The lines the decoded text finished; an unfinished one stays at its
    // start.
    const size_t lf = text_.rfind(u'\n');
    if (lf != String::npos) {
      ForEachTextLine(std::u16string_view(text_).substr(0, lf + 1), Parse{sink_});
      text_.erase(0, lf + 1);
    }
  }

  void Decode(std::string_view bytes) {
    if (kind_ == Kind::Ansi) {
      decoder_.Decode(bytes, text_);
    } else {
      AppendUtf16(bytes, text_);
    }
  }

  // An ANSI line longer than a piece is decoded as it comes, so its bytes
  // are not held twice. (UTF-8 bytes wait for their line feed: the end of a
  // piece may cut a character.)
  void FlushLongCarry() {
    if (kind_ != Kind::Ansi || carry_.size() < platform::kReadPieceBytes) return;
    Decode(carry_);
    carry_.clear();
  }

  Sink& sink_;
  Kind kind_ = Kind::Unknown;
  bool asciiAsIs_ = false;  // a line of plain ASCII needs no decoding
  bool done_ = false;
  platform::AnsiDecoder decoder_;  // kept across lines: a line feed byte may be part of a character
  std::string carry_;              // bytes of a line that the piece left unfinished
  String text_;                    // decoded, with an unfinished line at its start
  String wide_;                    // an ASCII line with a lone CR, unit for unit
  std::string whole_;              // a UTF-16 file
};

// The parsing reading: the bytes kept from the first reading when there are
// (a device or a pipe), else the file again. False when the file could not be
// read; `parsed` then says whether the sink had pieces of it.
template <class Sink>
bool ParsePass(Sink& sink, const String& fn, const std::string* kept, platform::FileError& err,
               bool& parsed) {
  parsed = false;
  if (kept) {
    ExchangeText<Sink> text(sink);
    for (size_t at = 0; at < kept->size(); at += platform::kReadPieceBytes) {
      if (sink.Stopped()) return true;
      if (!text.Feed(std::string_view(*kept).substr(at, platform::kReadPieceBytes))) return true;
    }
    text.Finish();
    return true;
  }
  // Should the reading fail part-way and be tried again, the object starts
  // over.
  std::optional<ExchangeText<Sink>> text;
  const bool read = platform::ReadFileInPieces(
      fn, kExchangeMaxFileBytes, &err,
      [&](bool) {
        if (parsed) sink.StartOver();
        parsed = false;
        text.emplace(sink);
      },
      [&](std::string_view piece) {
        if (sink.Stopped()) return false;
        parsed = true;
        return text->Feed(piece);
      });
  if (read && text && !sink.Stopped()) text->Finish();
  return read;
}
