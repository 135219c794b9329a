// Reading and writing the exchange file as a whole: the two readings of a
// file (counting the room, then parsing), on one thread or two, and the
// one-piece write that never leaves a partial file for the host. The rooms
// this calls on: ExchangeText.h (bytes to lines), LineCount.h (the counting
// pass), ReadingThread.cpp (the second thread of reading), PartWriter.cpp
// (writing while the lines are made).
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "exchange/ExchangeText.h"
#include "exchange/JwwGaibu.h"
#include "exchange/JwwLineReader.h"
#include "exchange/LineCount.h"
#include "exchange/ReadingThread.h"
#include "exchange/SaveFile.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

namespace {

// The reader as the sink: every line is applied as it comes.
class DirectSink {
 public:
  // `room` (of the same file's lines, counted before) is reserved in the
  // lists; it is only a hint, the file may have changed since.
  DirectSink(TJGdata& g, const TJGdata::Room& room, std::function<void()> startOver)
      : g_(g), reader_(g), reserve_(room), startOver_(std::move(startOver)) {}

  bool Stopped() const { return false; }
  void StartOver() { startOver_(); }
  void Begin(bool utf8) {
    if (utf8) g_.MojiCode = true;
    g_.ReserveFor(reserve_);
  }
  void Reserve(const TJGdata::Room& room) { g_.ReserveFor(room); }
  void Line(std::u16string_view line) { reader_.Parse(line); }
  char16_t* Room(size_t n) {
    if (room_.size() < n) room_.resize(n);
    return room_.data();
  }
  void TakeLine(size_t len, const char* = nullptr) {
    reader_.Parse(std::u16string_view(room_.data(), len));
  }
  void DropRoom() {}

 private:
  TJGdata& g_;
  TJwwLineReader reader_;
  String room_;  // for a line
  const TJGdata::Room reserve_;
  std::function<void()> startOver_;
};

}  // namespace

// After a failed write the host must find no exchange file rather than a
// partial or stale one.
bool KeptIfWritten(bool written, const String& fn) {
  if (!written && FileExistsSafe(fn)) DeleteFileSafe(fn);
  return written;
}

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
  std::uint64_t bytes = 0;
  try {
    if (!platform::ReadFileInPieces(
            fn, kExchangeMaxFileBytes, &err,
            [&](bool rereadable) {
              scan = LineStartScan();
              again = rereadable;
              bytes = 0;
              std::string().swap(kept);
            },
            [&](std::string_view piece) {
              scan.Feed(piece);
              bytes += piece.size();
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

  // The second reading parses, from the page cache (or the kept bytes).
  // Should it fail part-way (the file gone or locked since), the object
  // starts over, empty. A file of more than one piece is split into lines on
  // a second thread while this one applies them.
  const std::function<void()> startOver = [this] {
    DataFree();
    DataInit();
    RGB.fill(0);
  };
  const std::string* const source = again ? nullptr : &kept;
  bool parsed = false;
  std::optional<bool> read;
  if (bytes > platform::kReadPieceBytes || ReadInBatches())
    read = ParseOnThread(*this, room, startOver, fn, source, err, parsed);
  if (!read) {
    DirectSink sink(*this, room, startOver);
    read = ParsePass(sink, fn, source, err, parsed);
  }
  if (!*read) {
    if (parsed) startOver();
    return false;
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
  return KeptIfWritten(written, fn);
}
