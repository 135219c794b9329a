// Reading the exchange file on two threads: the reading thread reads the
// bytes, cuts them into lines, splits each line into fields, classifies it
// and converts its number fields; the calling thread applies the lines to the
// object in file order. Only the calling thread touches the object.
//
// The hand-over is a ring of a few reused batches. The reading thread takes
// an empty batch (BatchQueue::Empty), fills it with lines and the events that
// come before them (starting over, the room to reserve) and hands it on
// (Filled); the applying thread takes the filled batches in order (Next) and
// gives each back once applied (Applied). A batch belongs to one thread at a
// time: between Empty and Filled to the reading thread, between Next and
// Applied to the applying one, and the queue's mutex orders each change of
// owner. The last batch says `end`; the reading thread always sends one, also
// after a failure. Should the applying thread leave early (it threw), Stop
// makes Empty give out no more batches, so the reading thread stops at its
// next line, and the applying thread joins it before the queue goes.
//
// Giving a batch back, the applying thread also says how far the memory of
// its biggest lists should be readied ahead of their records; the reading
// thread takes that with its next empty batch and asks the system for those
// pages (platform::PrepareMemory), which changes no byte of the lists, so
// the two threads never share data outside the mutex.
#include "exchange/ReadingThread.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "exchange/ExchangeText.h"
#include "exchange/JwwLineReader.h"
#include "exchange/LineKinds.h"
#include "exchange/ScanKernels.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

namespace {

// The characters of a batch's lines. Unlike a string it leaves the room it
// grows by unwritten: a line is widened straight into it, so writing zeros
// there first would be a second pass over every character of the file.
class Units {
 public:
  size_t size() const { return size_; }
  size_t capacity() const { return cap_; }
  char16_t* data() { return data_.get(); }
  const char16_t* data() const { return data_.get(); }
  operator std::u16string_view() const { return {data_.get(), size_}; }
  void clear() { size_ = 0; }
  // To n units; those beyond the old size are left for the caller to write.
  void resize(size_t n) {
    if (n > cap_) Grow(n);
    size_ = n;
  }
  void append(std::u16string_view s) {
    const size_t at = size_;
    resize(at + s.size());
    if (!s.empty()) std::memcpy(data_.get() + at, s.data(), s.size() * sizeof(char16_t));
  }
  // Gives all of its room back.
  void Release() {
    data_.reset();
    size_ = cap_ = 0;
  }

 private:
  void Grow(size_t n) {
    const size_t cap = std::max(n, cap_ + cap_ / 2);
    std::unique_ptr<char16_t[]> more(new char16_t[cap]);
    if (size_ > 0) std::memcpy(more.get(), data_.get(), size_ * sizeof(char16_t));
    data_ = std::move(more);
    cap_ = cap;
  }

  std::unique_ptr<char16_t[]> data_;
  size_t size_ = 0, cap_ = 0;
};

// Values of a batch, at most as many as it was made for, in room taken once.
template <class T>
class Bounded {
 public:
  explicit Bounded(size_t most) : data_(new T[most]), most_(most) {}
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  size_t size() const { return size_; }
  void clear() { size_ = 0; }
  // Back to n values, fewer than it holds.
  void resize(size_t n) {
    assert(n <= size_);
    size_ = n;
  }
  void push_back(const T& v) {
    assert(size_ < most_);
    data_[size_++] = v;
  }

 private:
  std::unique_ptr<T[]> data_;
  size_t size_ = 0;
  [[maybe_unused]] size_t most_;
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
    LineClass cls;             // its kind and number fields
    bool converted;            // whether its number fields are converted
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
  Units text;  // the lines' characters, and the fields that double quotes joined
  // A line has at most TJwwFields::kMax fields, and at most as many numbers.
  Bounded<Span> fields{kFields + TJwwFields::kMax};
  std::vector<Line> lines;
  Bounded<Double> numbers{kFields + TJwwFields::kMax};

  bool Empty() const { return lines.empty() && !startOver && !begin && !reserve; }
  void Clear() {
    startOver = begin = utf8 = reserve = end = convert = false;
    // A huge line gives its room back.
    if (text.capacity() > 4 * kUnits) text.Release();
    text.clear();
    fields.clear();
    lines.clear();
    numbers.clear();
  }
};

// Room of the biggest lists to ready ahead of their records: for each list,
// its storage and the bytes [from, to) of it.
struct ReadyRange {
  char* data = nullptr;
  size_t from = 0, to = 0;
};
using ReadyRoom = std::array<ReadyRange, TJGdata::kBigLists>;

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
  // `ready` gets the room the applying side last asked to have readied, when
  // it asked since (`asked`).
  LineBatch* Empty(ReadyRoom& ready, bool& asked) {
    std::unique_lock<std::mutex> lock(mutex_);
    emptied_.wait(lock, [this] { return stopped_ || empties_ > 0; });
    if (stopped_) return nullptr;
    LineBatch* b = empty_[--empties_];
    const bool ahead = fulls_ > 0 && !waiting_;
    asked = asked_;
    if (asked_) ready = ready_;
    asked_ = false;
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
  // Gives the batch back, with the room of the lists to ready next when
  // given.
  void Applied(LineBatch* b, const ReadyRoom* ready) {
    bool wake;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (ready) {
        ready_ = *ready;
        asked_ = true;
      }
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
  ReadyRoom ready_;       // the room to ready that the applying side asked for
  bool asked_ = false;    // and that the reading side has not taken yet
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
  // The line widened into the room, from `bytes` (plain ASCII, as many) when
  // given.
  void TakeLine(size_t len, const char* bytes = nullptr) {
    if (!cur_) return;
    cur_->text.resize(room_ + len);
    if (len == 0) return;
    if (bytes && TookAscii(cur_, room_, bytes, len)) return;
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
    const LineClass cls = Classify(f[0], n);
    const size_t number = b->numbers.size();
    if (b->convert)
      for (Integer k = cls.first; k < cls.last; ++k)
        b->numbers.push_back(TJwwLineReader::NumberOf(f[k]));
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
    b->lines.push_back({static_cast<std::uint32_t>(field), static_cast<std::uint16_t>(n), cls,
                        b->convert, static_cast<std::uint32_t>(number)});
    if (b->lines.size() >= lines_ || b->text.size() >= LineBatch::kUnits ||
        b->fields.size() >= LineBatch::kFields)
      Hand();
  }

  // The same for a line of plain ASCII, from its bytes: split and
  // classified there, 16 bytes at a time rather than 8 units, and its
  // numbers read from them when the batch converts ahead.
  // False, with nothing taken, for a line with a double quote or an equals
  // sign, which Took splits by the full rules.
  bool TookAscii(LineBatch* b, size_t at, const char* bytes, size_t len) {
    const size_t field = b->fields.size();
    std::uint32_t start = 0;  // of the field being read, in the line
    Integer n = 0;
    bool full = false;
    const auto base = static_cast<std::uint32_t>(at);
    // A blank ends a field that has characters; runs make no empty fields.
    const bool plain = scan::ForEachBlank(bytes, len, [&](size_t p) {
      const auto q = static_cast<std::uint32_t>(p);
      if (q > start) {
        b->fields.push_back({base + start, q - start});
        if (++n >= TJwwFields::kMax) {
          full = true;  // characters after the last field are ignored
          return false;
        }
      }
      start = q + 1;
      return true;
    });
    if (!plain) {
      b->fields.resize(field);
      return false;
    }
    if (!full) {
      b->fields.push_back({base + start, static_cast<std::uint32_t>(len) - start});
      ++n;
    }
    const LineBatch::Span* f = b->fields.data() + field;
    const auto bytesOf = [&](Integer k) { return std::string_view(bytes + (f[k].at - base), f[k].size); };
    if (n == 1 && f[0].size == 0) {
      b->fields.resize(field);
      b->text.resize(at);
      return true;
    }
    const LineClass cls = Classify(bytesOf(0), n);
    const size_t number = b->numbers.size();
    if (b->convert && len <= kPadded) {
      // From a copy of the line with room after it, read eight bytes at a time.
      std::memcpy(padded_.get(), bytes, len);
      const auto paddedOf = [&](Integer k) {
        return std::string_view(padded_.get() + (f[k].at - base), f[k].size);
      };
      for (Integer k = cls.first; k < cls.last; ++k)
        b->numbers.push_back(StrToFloatBytesPadded(paddedOf(k)));
    } else if (b->convert) {
      for (Integer k = cls.first; k < cls.last; ++k) b->numbers.push_back(StrToFloatBytes(bytesOf(k)));
    }
    b->lines.push_back({static_cast<std::uint32_t>(field), static_cast<std::uint16_t>(n), cls,
                        b->convert, static_cast<std::uint32_t>(number)});
    if (b->lines.size() >= lines_ || b->text.size() >= LineBatch::kUnits ||
        b->fields.size() >= LineBatch::kFields)
      Hand();
    return true;
  }

  LineBatch* Current() {
    if (!cur_) {
      ReadyRoom ready;
      bool asked = false;
      cur_ = queue_.Empty(ready, asked);
      if (cur_ && test_) cur_->convert = true;
      if (asked) Ready(ready);
    }
    return cur_;
  }
  // Readies the room the applying side asked for, where not done yet: the
  // system gives the lists their pages here rather than at the other
  // thread's first writes, which is where that thread would wait for them.
  void Ready(const ReadyRoom& ready) {
    for (size_t i = 0; i < ready.size(); ++i) {
      const ReadyRange& want = ready[i];
      ReadyRange& done = readied_[i];
      if (want.data != done.data) done = {want.data, 0, 0};
      const size_t from = std::max(done.to, want.from);
      if (want.data && want.to > from) platform::PrepareMemory(want.data + from, want.to - from);
      done.to = std::max(done.to, want.to);
    }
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
  ReadyRoom readied_;  // the room of the lists readied so far
  // A plain ASCII line of at most kPadded bytes, with room after it.
  static constexpr size_t kPadded = 1024;
  std::unique_ptr<char[]> padded_{new char[kPadded + 16]()};
};

// How far ahead of a list's records its room is readied: a large page.
constexpr size_t kReadyAhead = size_t{2} << 20;

// The room to ready next, after the records the lists hold now.
ReadyRoom RoomToReady(TJGdata& g) {
  ReadyRoom ready;
  const auto lists = g.BigListMemory();
  for (size_t i = 0; i < lists.size(); ++i) {
    const TJGdata::ListMemory& m = lists[i];
    // Up to a large page's end, so that each page is asked for once.
    const size_t to = (m.filled + 2 * kReadyAhead - 1) / kReadyAhead * kReadyAhead;
    ready[i] = {m.data, m.filled, std::min(m.room, to)};
  }
  return ready;
}

// Applies the batches in order, up to the last one. Only this thread touches
// the object.
void ApplyBatches(BatchQueue& queue, TJGdata& g, const TJGdata::Room& room,
                  const std::function<void()>& startOver) {
  TJwwLineReader reader(g);
  const bool prepare = platform::PreparesMemory();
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
      const TJwwLineNumbers numbers =
          l.converted ? TJwwLineNumbers{l.cls.first, l.cls.last, b->numbers.data() + l.number}
                      : TJwwLineNumbers();
      reader.Apply(text, b->fields.data() + l.field, l.n, l.cls, numbers);
    }
    const bool end = b->end;
    if (prepare) {
      const ReadyRoom ready = RoomToReady(g);
      queue.Applied(b, &ready);
    } else {
      queue.Applied(b, nullptr);
    }
    if (end) return;
  }
}

}  // namespace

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

namespace jww_testing {
void ReadInBatchesOf(size_t lines) { gBatchLines = lines; }
}  // namespace jww_testing

bool ReadInBatches() { return gBatchLines > 0; }
