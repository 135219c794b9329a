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
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "exchange/JwwGaibu.h"
#include "exchange/SaveFile.h"
#include "platform/Platform.h"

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
      pieces_.TakeLines(part_, lines_);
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
