// Saving the command lines while they are made: the file is written on a
// thread of its own while the caller makes the next part of lines.
//
// The hand-over: the maker fills t_Mem with a part and posts it
// (PartWriter::Post), which waits until the writer is done with the part
// before and then swaps the two line buffers, so the writer owns the new
// part and the maker gets the emptied buffer back. The writer takes each
// posted hand under the mutex (Wait), writes its part outside the lock and
// comes back for the next; End, Stop (the maker stopped: the write is
// dropped) and Abort (the maker threw) end the write. `busy_` tells the
// maker that the writer still holds its part; `ended_` that the write is over
// and nothing more is wanted. Where no thread can be started the writer runs
// on the maker's thread and calls the maker whenever it needs a part.
//
// Where the machine has processors to spare, the writer cuts each part into
// slices of whole lines (TJwwMemLines::Slices) and converts the first itself
// while a few converter threads convert the others (SliceConverters). The
// second hand-over: the writer hands the part out (Start) and takes each
// slice's bytes in order (Get), waiting under the converters' mutex for the
// slice to be done; a converter takes the next slice under that mutex,
// converts it outside the lock into bytes of its own and says so under the
// mutex again. The part stays the writer's throughout: it is read, never
// changed, by the converters, and the writer comes back for the next hand
// only once every slice is done (Drain, also when the write ended early).
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "exchange/SaveFile.h"
#include "platform/Platform.h"

namespace {

// Converter threads beside the writer when a test asked for a number of them
// (jww_testing::ConvertSlicesOn); else SIZE_MAX: as the machine allows.
size_t gConverters = SIZE_MAX;

// As many converter threads as the processors that the maker and the writer
// leave free, at most three: beyond that the maker is the slower side.
size_t ConverterThreads() {
  if (gConverters != SIZE_MAX) return gConverters;
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 2 ? std::min<size_t>(processors - 2, 3) : 0;
}

// Converts slices 1.. of the writer's part on threads of their own; slice 0
// is the writer's. Where fewer threads could be started than asked for, the
// writer converts what none took.
class SliceConverters {
 public:
  using Slice = TJwwMemLines::Slice;

  SliceConverters(LineEncoding encoding, size_t threads) {
    for (size_t k = 0; k <= threads; ++k) jobs_.push_back(std::make_unique<Job>(encoding));
    for (size_t k = 0; k < threads; ++k) {
      try {
        threads_.emplace_back([this] { Run(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  SliceConverters(const SliceConverters&) = delete;
  SliceConverters& operator=(const SliceConverters&) = delete;
  ~SliceConverters() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
      next_ = count_;  // the slices nobody took yet stay unconverted
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // How many slices a part is cut into: one for the writer, one a thread.
  size_t Slices() const { return threads_.size() + 1; }

  // Hands slices 1.. of `part` out; the part must stay as it is until Drain.
  void Start(const TJwwMemLines& part, const std::vector<Slice>& slices) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      part_ = &part;
      slices_ = &slices;
      count_ = std::min(slices.size(), jobs_.size());
      next_ = 1;
      for (size_t k = 1; k < count_; ++k) jobs_[k]->done = false;
    }
    work_.notify_all();
  }

  // The bytes of slice k (k >= 1), once converted: by a thread, or here when
  // none has taken it. What the conversion threw is thrown here.
  std::string_view Get(size_t k) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (next_ <= k) {
      // Nobody took it (or those before it) yet: the writer converts it.
      next_ = k + 1;
      lock.unlock();
      Convert(k);
      lock.lock();
    }
    done_.wait(lock, [&] { return jobs_[k]->done; });
    Job& job = *jobs_[k];
    if (job.failure) std::rethrow_exception(std::exchange(job.failure, nullptr));
    return job.bytes;
  }

  // Waits until no thread converts a slice of the part; those not taken yet
  // are left.
  void Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    next_ = count_;
    done_.wait(lock, [this] { return busy_ == 0; });
  }

 private:
  struct Job {
    explicit Job(LineEncoding encoding) : pieces(encoding, false) {}
    TJwwLinePieces pieces;
    std::string bytes;
    bool done = true;
    std::exception_ptr failure;
  };

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return quit_ || next_ < count_; });
      if (next_ >= count_) return;  // quitting
      const size_t k = next_++;
      ++busy_;
      lock.unlock();
      Convert(k);
      lock.lock();
      --busy_;
      done_.notify_all();
    }
  }

  // Converts slice k into its job's bytes, outside the lock: only the one
  // who took the slice touches its job until it is done.
  void Convert(size_t k) {
    Job& job = *jobs_[k];
    std::exception_ptr failure;
    try {
      job.bytes.clear();
      job.pieces.TakeSlice(*part_, (*slices_)[k]);
      for (std::string_view piece; job.pieces.Next(piece);) job.bytes.append(piece);
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    job.failure = failure;
    job.done = true;
    done_.notify_all();
  }

  std::vector<std::unique_ptr<Job>> jobs_;  // one a slice, the writer's first
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  const TJwwMemLines* part_ = nullptr;
  const std::vector<Slice>* slices_ = nullptr;
  size_t count_ = 0;  // slices of the part
  size_t next_ = 0;   // the next slice to take
  size_t busy_ = 0;   // threads converting a slice
  bool quit_ = false;
};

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
      : fn_(fn), error_(error), pieces_(encoding), converters_(encoding, ConverterThreads()) {}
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
    // Should the write have ended part-way, no converter reads the part any
    // more once the maker may have it back.
    converters_.Drain();
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

  // The next piece of the file: of the writer's own slice as it converts
  // it, then each other slice's bytes whole, in order.
  bool Pull(std::string_view& piece) {
    for (;;) {
      if (slice_ == 0 && pieces_.Next(piece)) return true;
      if (slice_ == 0 && !slices_.empty()) slice_ = 1;
      if (slice_ > 0 && slice_ < slices_.size()) {
        piece = converters_.Get(slice_++);
        if (!piece.empty()) return true;
        continue;
      }
      last_ = Wait();
      if (last_ == Hand::End) return false;
      if (last_ != Hand::Part) throw StopWrite();  // drops the temporary file
      slices_ = part_.Slices(lines_, converters_.Slices());
      slice_ = 0;
      if (slices_.empty()) continue;
      converters_.Start(part_, slices_);
      pieces_.TakeSlice(part_, slices_[0]);
    }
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
  TJwwLinePieces pieces_;  // the writer's own slice of the part
  TJwwMemLines part_;      // the part being written
  size_t lines_ = 0;
  std::vector<TJwwMemLines::Slice> slices_;  // of the part
  size_t slice_ = 0;                         // the one being written
  // Declared after the part: they stop reading it before it goes.
  SliceConverters converters_;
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

namespace jww_testing {
void ConvertSlicesOn(size_t threads) { gConverters = threads; }
}  // namespace jww_testing
