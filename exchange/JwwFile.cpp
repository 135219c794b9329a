// Reading and writing the exchange file as a whole: encodings, line splitting
// and the one-piece write that never leaves a partial file for the host.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The line feeds of a stretch of bytes, one after the other, found 64 bytes
// at a time: cheaper than a search per line when lines are short.
class LineFeeds {
 public:
  LineFeeds(const char* p, const char* end) : next_(p), end_(end) {}
  // The next line feed; `end` once there is none.
  const char* Next() {
    while (mask_ == 0) {
      if (next_ >= end_) return end_;
      base_ = next_;
      const size_t n = std::min<size_t>(64, static_cast<size_t>(end_ - next_));
      mask_ = Mask(next_, n);
      next_ += n;
    }
    const char* q = base_ + std::countr_zero(mask_);
    mask_ &= mask_ - 1;
    return q;
  }

 private:
  // Bit i set where p[i] is a line feed, for the first n (at most 64) bytes.
  static std::uint64_t Mask(const char* p, size_t n) {
    std::uint64_t m = 0;
#if defined(__SSE2__)
    if (n == 64) {
      const __m128i lf = _mm_set1_epi8('\n');
      for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        m |= static_cast<std::uint64_t>(
                 static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))))
             << (16 * k);
      }
      return m;
    }
#endif
    for (size_t i = 0; i < n; ++i) m |= static_cast<std::uint64_t>(p[i] == '\n') << i;
    return m;
  }

  const char* next_;  // the first byte not yet looked at
  const char* const end_;
  const char* base_ = nullptr;  // where the bits of mask_ begin
  std::uint64_t mask_ = 0;      // line feeds not handed out yet
};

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
    // Blanks never hold a line feed: the next one ends the line.
    LineFeeds feeds(p, end);
    while (p < end) {
      const char* s = p;
      while (s < end && IsBlank(*s)) ++s;
      const char* q = feeds.Next();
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

// Copies plain ASCII bytes unit for unit to `out` (room for as many units),
// counting the CRs among them; false, with `out` undefined, when a byte is
// not ASCII. Sixteen bytes at a time where the processor has 128-bit vectors.
bool WidenAscii(std::string_view bytes, char16_t* out, unsigned& crs) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  unsigned high = 0;
  crs = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    high |= static_cast<unsigned>(_mm_movemask_epi8(v));
    // Most blocks hold no CR: the count is only taken where there is one.
    if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))))
      crs += static_cast<unsigned>(std::popcount(m));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
  }
  if (high != 0) return false;
#endif
  for (; i < n; ++i) {
    high |= b[i];
    crs += b[i] == '\r';
    out[i] = b[i];
  }
  return high < 0x80;
}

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
// most n units that TakeLine(len) then takes or DropRoom() drops; Begin(utf8)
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
      const char* lf = FindLineFeed(p, end);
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
      LineFeeds feeds(p, end);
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
      sink_.Reserve(ScanLineStarts(text.data(), text.data() + text.size()));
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
      if (WidenAscii(line, sink_.Room(n), crs)) {
        // The line without its CR LF or LF, unless a lone CR breaks it further.
        const size_t len = crs == 0 ? n - 1 : crs == 1 && n >= 2 && line[n - 2] == '\r' ? n - 2 : n;
        if (len < n) {
          sink_.TakeLine(len);
        } else {
          sink_.DropRoom();
          if (wide_.size() < n) wide_.resize(n);
          WidenAscii(line, wide_.data(), crs);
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
  void TakeLine(size_t len) { reader_.Parse(std::u16string_view(room_.data(), len)); }
  void DropRoom() {}

 private:
  TJGdata& g_;
  TJwwLineReader reader_;
  String room_;  // for a line
  const TJGdata::Room reserve_;
  std::function<void()> startOver_;
};

// Lines that the reading thread has split, with the numbers they will be read
// for already converted, and what comes before them.
struct LineBatch {
  // Small, since all of it goes from one processor's cache to the other's.
  // A batch holds less than kUnits units and one line with its joined field,
  // which no file can make longer than twice its size limit.
  using Span = TJwwFieldSpan;  // of a field in `text`
  struct Line {
    std::uint32_t field;       // its first field in `fields`
    std::uint16_t n;           // how many fields it has
    std::uint8_t first, last;  // the fields converted to numbers
    std::uint32_t number;      // the first of them in `numbers`
  };
  // The batch is handed on when it holds this many lines, units or fields.
  static constexpr size_t kUnits = size_t{1} << 16;
  static constexpr size_t kFields = size_t{1} << 14;
  static_assert(2 * kExchangeMaxFileBytes + kUnits < std::uint64_t{1} << 32);
  static_assert(TJwwFields::kMax < 1 << 16);

  bool startOver = false;  // the object starts over: a read attempt failed after pieces
  bool begin = false;      // a byte-coded text begins: its room is reserved
  bool utf8 = false;       // and it is UTF-8
  bool reserve = false;    // a UTF-16 text begins, needing `room`
  bool end = false;        // the reading is over: nothing comes after this batch
  bool convert = false;    // numbers are converted ahead in this batch
  TJGdata::Room room;
  String text;  // the lines' characters, and the fields that double quotes joined
  std::vector<Span> fields;
  std::vector<Line> lines;
  std::vector<Double> numbers;

  bool Empty() const { return lines.empty() && !startOver && !begin && !reserve; }
  void Clear() {
    startOver = begin = utf8 = reserve = end = convert = false;
    // A huge line gives its room back.
    if (text.capacity() > 4 * kUnits) String().swap(text);
    text.clear();
    fields.clear();
    lines.clear();
    numbers.clear();
  }
};

// A few reused batches going round between the reading thread, which fills
// them, and the thread that applies them, in order. Memory stays what the
// batches hold, however big the file. A thread that had to wait is woken
// only once half the batches are there for it, so that on a busy machine
// the threads take turns seldom rather than after every batch.
class BatchQueue {
 public:
  static constexpr size_t kCount = 8;
  static constexpr size_t kWake = kCount / 2;

  BatchQueue() {
    for (LineBatch& b : batches_) empty_[empties_++] = &b;
  }

  // An empty batch to fill; null once the applying side stopped. Its
  // numbers are converted ahead only while filled batches wait: when the
  // applying side waits, filling is what holds it up, and it converts them
  // itself. So the work divides itself between the threads
  // as their speeds are (the numbers are the same either way).
  LineBatch* Empty() {
    std::unique_lock<std::mutex> lock(mutex_);
    emptied_.wait(lock, [this] { return stopped_ || empties_ > 0; });
    if (stopped_) return nullptr;
    LineBatch* b = empty_[--empties_];
    const bool ahead = fulls_ > 0 && !waiting_;
    lock.unlock();
    b->Clear();
    b->convert = ahead;
    return b;
  }
  void Filled(LineBatch* b) {
    bool wake;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      full_[(head_ + fulls_) % kCount] = b;
      ++fulls_;
      wake = fulls_ >= kWake || b->end;
    }
    if (wake) filled_.notify_one();
  }
  // The next filled batch.
  LineBatch* Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_ = fulls_ == 0;
    filled_.wait(lock, [this] { return fulls_ > 0; });
    waiting_ = false;
    LineBatch* b = full_[head_];
    head_ = (head_ + 1) % kCount;
    --fulls_;
    return b;
  }
  void Applied(LineBatch* b) {
    bool wake;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      empty_[empties_++] = b;
      wake = empties_ >= kWake;
    }
    if (wake) emptied_.notify_one();
  }
  // The applying side takes no more batches: the filling side ends.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    stopping_.store(true, std::memory_order_relaxed);
    emptied_.notify_all();
  }
  bool Stopped() const { return stopping_.load(std::memory_order_relaxed); }

 private:
  std::array<LineBatch, kCount> batches_;
  std::mutex mutex_;
  std::condition_variable emptied_, filled_;
  std::array<LineBatch*, kCount> empty_{}, full_{};
  size_t empties_ = 0, head_ = 0, fulls_ = 0;
  bool stopped_ = false;
  bool waiting_ = false;  // the applying side waits for a batch
  std::atomic<bool> stopping_{false};
};

// Lines in a batch before it is handed on (a test may make it small).
size_t gBatchLines = 0;
constexpr size_t kBatchLines = 1024;

// The batches as the sink, on the reading thread: the lines are split and
// their numbers converted here, so applying them is all the other thread does.
class BatchSink {
 public:
  explicit BatchSink(BatchQueue& queue)
      : queue_(queue), lines_(gBatchLines > 0 ? gBatchLines : kBatchLines), test_(gBatchLines > 0) {}
  BatchSink(const BatchSink&) = delete;
  BatchSink& operator=(const BatchSink&) = delete;

  bool Stopped() const { return queue_.Stopped(); }
  void StartOver() {
    if (LineBatch* b = ForEvent()) b->startOver = true;
  }
  void Begin(bool utf8) {
    if (LineBatch* b = ForEvent()) {
      b->begin = true;
      b->utf8 = utf8;
    }
  }
  void Reserve(const TJGdata::Room& room) {
    if (LineBatch* b = ForEvent()) {
      b->reserve = true;
      b->room = room;
    }
  }

  void Line(std::u16string_view line) {
    if (line.empty()) return;
    LineBatch* b = Current();
    if (!b) return;
    const size_t at = b->text.size();
    b->text.append(line);
    Took(b, at);
  }
  char16_t* Room(size_t n) {
    LineBatch* b = Current();
    if (!b) {
      if (spare_.size() < n) spare_.resize(n);
      return spare_.data();
    }
    room_ = b->text.size();
    b->text.resize(room_ + n);
    return b->text.data() + room_;
  }
  void TakeLine(size_t len) {
    if (!cur_) return;
    cur_->text.resize(room_ + len);
    if (len == 0) return;
    Took(cur_, room_);
  }
  void DropRoom() {
    if (cur_) cur_->text.resize(room_);
  }

  // Hands on what is left as the last batch; also after a failure.
  void End() {
    LineBatch* b = Current();
    if (!b) return;
    b->end = true;
    Hand();
  }

 private:
  // Splits the line that `b` holds from `at` on to its end.
  void Took(LineBatch* b, size_t at) {
    using View = std::u16string_view;
    const Integer n = split_.Split(View(b->text).substr(at));
    const View* f = split_.Fields();
    if (n == 1 && f[0].empty()) {
      b->text.resize(at);
      return;
    }
    auto [first, last] = b->convert ? TJwwLineReader::NumberFields(f, n)
                                    : std::pair<Integer, Integer>(0, 0);
    if (last < first) last = first;
    const size_t number = b->numbers.size();
    for (Integer k = first; k < last; ++k) b->numbers.push_back(TJwwLineReader::NumberOf(f[k]));
    const size_t field = b->fields.size();
    const char16_t* const base = b->text.data();
    const Integer inLine = split_.LastJoined() ? n - 1 : n;
    for (Integer k = 0; k < inLine; ++k)
      b->fields.push_back({static_cast<std::uint32_t>(f[k].data() - base),
                           static_cast<std::uint32_t>(f[k].size())});
    if (inLine < n) {
      b->fields.push_back({static_cast<std::uint32_t>(b->text.size()),
                           static_cast<std::uint32_t>(f[n - 1].size())});
      b->text.append(f[n - 1]);
    }
    b->lines.push_back({static_cast<std::uint32_t>(field), static_cast<std::uint16_t>(n),
                        static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last),
                        static_cast<std::uint32_t>(number)});
    if (b->lines.size() >= lines_ || b->text.size() >= LineBatch::kUnits ||
        b->fields.size() >= LineBatch::kFields)
      Hand();
  }

  LineBatch* Current() {
    if (!cur_) {
      cur_ = queue_.Empty();
      if (cur_ && test_) cur_->convert = true;
    }
    return cur_;
  }
  // A batch that nothing is in yet, for what comes before the next lines.
  LineBatch* ForEvent() {
    if (cur_ && !cur_->Empty()) Hand();
    return Current();
  }
  void Hand() {
    queue_.Filled(cur_);
    cur_ = nullptr;
  }

  BatchQueue& queue_;
  const size_t lines_;
  const bool test_;  // a test's batches: every number is converted ahead
  LineBatch* cur_ = nullptr;
  size_t room_ = 0;  // where the room for a line begins in the current batch
  String spare_;     // room for a line once the applying side stopped
  TJwwFields split_;
};

// Applies the batches in order, up to the last one. Only this thread touches
// the object.
void ApplyBatches(BatchQueue& queue, TJGdata& g, const TJGdata::Room& room,
                  const std::function<void()>& startOver) {
  TJwwLineReader reader(g);
  for (;;) {
    LineBatch* b = queue.Next();
    if (b->startOver) startOver();
    if (b->begin) {
      if (b->utf8) g.MojiCode = true;
      g.ReserveFor(room);
    }
    if (b->reserve) g.ReserveFor(b->room);
    const char16_t* const text = b->text.data();
    for (const LineBatch::Line& l : b->lines) {
      reader.Apply(text, b->fields.data() + l.field, l.n,
                   {l.first, l.last, b->numbers.data() + l.number});
    }
    const bool end = b->end;
    queue.Applied(b);
    if (end) return;
  }
}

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

// The parsing reading with the lines split on a second thread while this one
// applies them. Nullopt when no thread could be started.
std::optional<bool> ParseOnThread(TJGdata& g, const TJGdata::Room& room,
                                  const std::function<void()>& startOver, const String& fn,
                                  const std::string* kept, platform::FileError& err,
                                  bool& parsed) {
  BatchQueue queue;
  BatchSink sink(queue);
  bool read = false;
  std::exception_ptr failure;
  std::thread reading;
  try {
    reading = std::thread([&] {
      try {
        read = ParsePass(sink, fn, kept, err, parsed);
      } catch (...) {
        failure = std::current_exception();
      }
      sink.End();
    });
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  {
    // Whatever this thread throws, the reading thread ends before the
    // object and the queue go.
    struct Joined {
      BatchQueue& queue;
      std::thread& reading;
      ~Joined() {
        queue.Stop();
        reading.join();
      }
    } joined{queue, reading};
    ApplyBatches(queue, g, room, startOver);
  }
  if (failure) std::rethrow_exception(failure);
  return read;
}

// After a failed write the host must find no exchange file rather than a
// partial or stale one.
bool KeptIfWritten(bool written, const String& fn) {
  if (!written && FileExistsSafe(fn)) DeleteFileSafe(fn);
  return written;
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
  if (bytes > platform::kReadPieceBytes || gBatchLines > 0)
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

namespace jww_testing {
void ReadInBatchesOf(size_t lines) { gBatchLines = lines; }
}  // namespace jww_testing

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

namespace {

// Writes a file whose lines come in parts, on a thread of its own: while the
// writer converts and writes one part, the maker (the caller, which polls the
// Esc key) makes the next one into t_Mem. The two buffers change places at
// each hand-over, so memory stays at two parts. Where no thread can be
// started, the writer runs on the caller's thread and makes each part when it
// needs it.
class PartWriter {
 public:
  enum class Hand { Nothing, Part, End, Stop, Abort };

  PartWriter(const String& fn, LineEncoding encoding, platform::FileError* error)
      : fn_(fn), error_(error), pieces_(encoding) {}
  PartWriter(const PartWriter&) = delete;
  PartWriter& operator=(const PartWriter&) = delete;
  // After an exception on the maker's side the write is abandoned (its
  // temporary file removed) before the exception goes on.
  ~PartWriter() {
    if (!thread_.joinable()) return;
    Post(Hand::Abort);
    thread_.join();
  }

  // Hands a part (the first `lines` lines of `mem`, which gets the writer's
  // emptied buffer in exchange) or an end to the writer, once it is done with
  // the part before. False when the write has ended meanwhile, so nothing
  // more is wanted. `waited` tells whether the writer was still busy.
  bool Post(Hand hand, TJwwMemLines* mem = nullptr, size_t lines = 0, bool* waited = nullptr) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (waited) *waited = busy_ || posted_ != Hand::Nothing;
    changed_.wait(lock, [this] { return ended_ || (!busy_ && posted_ == Hand::Nothing); });
    if (ended_) return false;
    if (hand == Hand::Part) {
      mem->SwapLines(part_);
      mem->clear();
      lines_ = lines;
    }
    posted_ = hand;
    changed_.notify_all();
    return true;
  }
  bool Ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  }

  // Runs the write on its own thread; where none can be started, on this
  // one, calling make() for each part, which makes one and posts it (false
  // once it posted the last hand).
  void Start(const std::function<bool()>& make) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      make_ = &make;
      Run();
    }
  }
  bool Threaded() const { return thread_.joinable(); }

  // Waits for the write to end and gives its result; what the writer threw
  // is thrown here.
  bool Join() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    return written_;
  }
  // The maker stopped: the write dropped what it had.
  bool Stopped() const { return stopped_; }

 private:
  struct StopWrite {};

  void Run() {
    try {
      written_ = platform::WriteFileAtomic(
          fn_, [this](std::string_view& piece) { return Pull(piece); }, error_);
    } catch (const StopWrite&) {
      stopped_ = last_ == Hand::Stop;
    } catch (...) {
      failure_ = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

  bool Pull(std::string_view& piece) {
    while (!pieces_.Next(piece)) {
      last_ = Wait();
      if (last_ == Hand::End) return false;
      if (last_ != Hand::Part) throw StopWrite();  // drops the temporary file
      pieces_.Take(part_.Stored(lines_), part_.HoldsKeptNumbers());
    }
    return true;
  }

  // The next hand, once the maker posted it; the buffer of the part before
  // is free from here on.
  Hand Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    busy_ = false;
    changed_.notify_all();
    if (make_) {
      lock.unlock();
      (*make_)();
      lock.lock();
      if (posted_ == Hand::Nothing) posted_ = Hand::Abort;
    }
    changed_.wait(lock, [this] { return posted_ != Hand::Nothing; });
    const Hand hand = posted_;
    posted_ = Hand::Nothing;
    busy_ = hand == Hand::Part;
    return hand;
  }

  const String& fn_;
  platform::FileError* const error_;
  TJwwLinePieces pieces_;
  TJwwMemLines part_;  // the part being written
  size_t lines_ = 0;
  const std::function<bool()>* make_ = nullptr;  // the maker, when there is no thread
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Hand posted_ = Hand::Nothing;  // handed over, not taken yet
  Hand last_ = Hand::Nothing;    // taken last (the writer's own)
  bool busy_ = false;            // the writer holds part_
  bool ended_ = false;
  bool written_ = false, stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace

Boolean TJGdata::SaveTempFileInParts(const String& fn, const std::function<OutputPart()>& part,
                                     platform::FileError* error) {
  // The first part is made before the file is opened: when it is the only
  // one, or the output stopped, the lines go out as SaveTempFile writes them
  // (with the line that says there is nothing to send when there are none).
  // The lines written are dropped from t_Mem afterwards, whatever happened.
  // Numbers are written out partly by the writer (TJwwMemLines::KeepNumbers),
  // the share moving after each part towards the thread that waited.
  struct DropLines {
    TJGdata& g;
    ~DropLines() {
      g.t_Mem.KeepNumbers(0);
      g.t_Mem.clear();
      g.t_MemN = 0;
    }
  } drop{*this};
  auto alone = [&] {
    t_Mem.KeepNumbers(0);
    t_Mem.ExpandNumbers();
    return SaveTempFile(fn, error);
  };
  t_Mem.KeepNumbers(5);
  OutputPart made = part();
  if (made != OutputPart::More) return alone();

  using Hand = PartWriter::Hand;
  auto lines = [this] { return t_MemN > 0 ? static_cast<size_t>(t_MemN) : size_t{0}; };
  PartWriter writer(fn, MojiCode ? LineEncoding::Utf8Bom : LineEncoding::Ansi, error);
  auto handOver = [&] {
    bool waited = false;
    const bool taken = writer.Post(Hand::Part, &t_Mem, lines(), &waited);
    t_MemN = 0;
    const unsigned keep = t_Mem.KeptNumbers();
    t_Mem.KeepNumbers(waited ? (keep > 0 ? keep - 1 : 0) : keep + 1);
    return taken;
  };
  // Makes the next part and hands it over, or hands over the end after the
  // last part; one hand at a time. False once there is nothing more to hand.
  const std::function<bool()> makeNext = [&] {
    if (made == OutputPart::Last) {
      writer.Post(Hand::End);
      return false;
    }
    made = part();
    if (made == OutputPart::Stopped) {
      writer.Post(Hand::Stop);
      return false;
    }
    return handOver();
  };
  handOver();
  writer.Start(makeNext);
  if (writer.Threaded())
    while (!writer.Ended() && makeNext()) {
    }
  const bool written = writer.Join();
  if (writer.Stopped()) return alone();  // what remains after the stop, alone
  return KeptIfWritten(written, fn);
}
