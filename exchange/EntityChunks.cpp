// Making the entity list output on several threads. The order list is cut
// into chunks of positions; maker threads make chunk after chunk, each into
// lines of its own, while the calling thread takes the chunks in order and
// hands their lines to the file's writer (SaveTempFileInParts). Where curves
// are gathered, the chunks make the first pass (every position but the lines
// of curves) and the calling thread the curves after it, as S_EntAllp does.
//
// The lines of a chunk depend on the working attribute set it starts from,
// which is the set the chunk before it ends with. A maker cannot wait for
// that, so it guesses: it writes the positions just before its chunk first
// (kReplay of them, their lines thrown away) after the set the latest chunk
// made so far left, and makes the chunk from the set that leaves, which is
// the right one once those positions have written every attribute that
// matters. The calling thread checks each guess against the set the chunk
// before really ended with (SameForOutput): a chunk whose guess would write
// other lines is made again, on the calling thread, from the right set. The
// lines are thus always those of one walk over the whole list.
//
// The hand-over: a ring of chunk slots. A maker takes the next chunk number
// under the mutex, as long as the ring has a slot that the calling thread
// gave back (Release); it makes the chunk outside the lock into the slot,
// which nobody else touches meanwhile, and marks it done under the mutex.
// The calling thread waits for the chunk it needs next (Take), reads the
// slot outside the lock and gives it back. The makers only read the source
// object's records and attribute sets, which nothing changes while the
// output is made; each writes an object of its own.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "exchange/SaveFile.h"
#include "util/MyFunc.h"

namespace {

// Positions of the order list in a chunk, and those written before it to
// guess the set it starts from.
constexpr Integer kChunk = 8192;
constexpr Integer kReplay = 256;

// The test seam: maker threads, chunk and replay lengths, SIZE_MAX and 0
// for the usual ones; a chunk whose making runs out of memory, -1 for none.
size_t gMakers = SIZE_MAX;
Integer gChunk = 0, gReplay = 0, gFailing = -1;

// As many makers as the processors that the calling thread and the writer
// leave free, at most three: more shorten the output of a big drawing by
// little, as the writer and the reading before it take the rest.
size_t MakerThreads() {
  if (gMakers != SIZE_MAX) return gMakers;
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 2 ? std::min<size_t>(processors - 2, 3) : 0;
}

// Whether two working sets make the same lines of whatever comes next: the
// same must-write flags, and the same values where a flag does not force the
// line anyway. A free text size counts only under free size 0, as the text
// style command reads it; the solid colour always, since a colour line of
// number 10 makes it count again without writing it.
bool SameForOutput(const TJwwWorkingSet& a, const TJwwWorkingSet& b) {
  const auto same = [](bool forced, const auto& x, const auto& y) { return forced || x == y; };
  return a.w_FlgLGrp == b.w_FlgLGrp && a.w_FlgLay == b.w_FlgLay && a.w_FlgCol == b.w_FlgCol &&
         a.w_FlgLtp == b.w_FlgLtp && a.w_FlgWid == b.w_FlgWid && a.w_FlgMjs == b.w_FlgMjs &&
         a.w_FlgMbs == b.w_FlgMbs && a.w_FlgFont == b.w_FlgFont && a.w_FlgPCol == b.w_FlgPCol &&
         a.w_FlgSCol == b.w_FlgSCol && same(a.w_FlgLGrp, a.w_LGrp, b.w_LGrp) &&
         same(a.w_FlgLay, a.w_Lay, b.w_Lay) && same(a.w_FlgCol, a.w_Col, b.w_Col) &&
         same(a.w_FlgLtp, a.w_Ltp, b.w_Ltp) && same(a.w_FlgWid, a.w_Wid, b.w_Wid) &&
         same(a.w_FlgMjs, a.w_Mjs, b.w_Mjs) &&
         same(a.w_FlgMjs || a.w_Mjs != 0, a.w_MjsW, b.w_MjsW) &&
         same(a.w_FlgMjs || a.w_Mjs != 0, a.w_MjsH, b.w_MjsH) &&
         same(a.w_FlgMjs || a.w_Mjs != 0, a.w_MjsD, b.w_MjsD) &&
         same(a.w_FlgMjs || a.w_Mjs != 0, a.w_MjsC, b.w_MjsC) &&
         same(a.w_FlgMbs, a.w_Mbs, b.w_Mbs) && same(a.w_FlgFont, a.w_Font, b.w_Font) &&
         same(a.w_FlgPCol, a.w_PtCol, b.w_PtCol) && a.w_SlCol == b.w_SlCol;
}

}  // namespace

class TJwwChunkMakers {
 public:
  using EntOverrides = TJGdata::EntOverrides;
  // The steps of one pass of the output: order positions in the first pass,
  // entries of the curve index in the second. Chunk k is the steps
  // [starts[k], starts[k + 1]); write(g, from, to, highest) writes steps on
  // `g` (where curves are gathered, the first pass passes over their lines,
  // their curve numbers counting towards `highest`); a chunk's guess writes
  // the steps from replayFrom(its first step) on before it.
  struct Steps {
    std::vector<Integer> starts;
    std::function<Integer(Integer from)> replayFrom;
    std::function<void(TJGdata& g, Integer from, Integer to, Integer& highest)> write;
  };
  struct Chunk {
    Integer number = -1;  // of the chunk the slot holds
    bool done = false;
    TJwwMemLines mem;
    Integer lines = 0;
    Integer highest = 0;        // curve number of the lines it passed over
    TJwwWorkingSet guess, end;  // the set it was made from, and the one it leaves
    std::exception_ptr failure;
  };

  TJwwChunkMakers(const TJGdata& src, const Steps& steps, const TJwwWorkingSet& start,
                  size_t threads)
      : steps_(steps), start_(start), count_(static_cast<Integer>(steps.starts.size()) - 1) {
    for (size_t k = 0; k < threads; ++k) {
      auto maker = std::make_unique<TJGdata>();
      maker->TakeOutputState(src);
      makers_.push_back(std::move(maker));
    }
    slots_ = std::vector<Chunk>(threads + 2);
    for (size_t k = 0; k < threads; ++k) {
      try {
        threads_.emplace_back([this, k] { Run(*makers_[k]); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  TJwwChunkMakers(const TJwwChunkMakers&) = delete;
  TJwwChunkMakers& operator=(const TJwwChunkMakers&) = delete;
  ~TJwwChunkMakers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  size_t Threads() const { return threads_.size(); }
  Integer Count() const { return count_; }

  // Chunk k, the one after the chunk given back last, once made.
  Chunk& Take(Integer k) {
    Chunk& c = slots_[static_cast<size_t>(k) % slots_.size()];
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return c.number == k && c.done; });
    return c;
  }
  // Gives chunk k's slot back for a later chunk.
  void Release(Integer k) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = k + 1;
    }
    work_.notify_all();
  }

 private:
  void Run(TJGdata& maker) {
    // The set the latest chunk made so far left: where the steps before the
    // next chunk write no attribute of some kind, the guess keeps that one.
    TJwwWorkingSet last = start_;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] {
        return quit_ || (next_ < count_ && next_ < released_ + static_cast<Integer>(slots_.size()));
      });
      if (quit_) return;
      const Integer k = next_++;
      Chunk& c = slots_[static_cast<size_t>(k) % slots_.size()];
      c.number = k;
      c.done = false;
      if (latestNumber_ >= 0) last = latest_;
      lock.unlock();
      try {
        Make(maker, k, last, c);
      } catch (...) {
        c.failure = std::current_exception();
      }
      lock.lock();
      c.done = true;
      if (!c.failure && k > latestNumber_) {
        latest_ = c.end;
        latestNumber_ = k;
      }
      done_.notify_all();
    }
  }

  // Makes chunk k into `c` on `maker`, from the set that the steps before it
  // leave when written after `last`.
  void Make(TJGdata& maker, Integer k, const TJwwWorkingSet& last, Chunk& c) {
    c.failure = nullptr;
    if (k == gFailing) throw std::bad_alloc();
    const Integer from = steps_.starts[static_cast<size_t>(k)];
    const Integer to = steps_.starts[static_cast<size_t>(k) + 1];
    maker.Working() = k == 0 ? start_ : last;
    Integer highest = 0;
    steps_.write(maker, k == 0 ? from : steps_.replayFrom(from), from, highest);
    maker.t_Mem.clear();
    maker.t_MemN = 0;
    c.guess = maker.Working();
    highest = 0;
    steps_.write(maker, from, to, highest);
    c.highest = highest;
    c.end = maker.Working();
    c.mem.clear();
    c.mem.SwapLines(maker.t_Mem);
    c.lines = maker.t_MemN;
    maker.t_MemN = 0;
  }

  const Steps& steps_;
  const TJwwWorkingSet start_;
  const Integer count_;
  std::vector<std::unique_ptr<TJGdata>> makers_;
  std::vector<Chunk> slots_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  Integer next_ = 0;      // the next chunk to make
  Integer released_ = 0;  // chunks before this one are given back
  bool quit_ = false;
  TJwwWorkingSet latest_;      // the set the latest chunk made leaves
  Integer latestNumber_ = -1;  // and its number
};

bool TJGdata::SaveEntAllInChunks(const String& fn, Boolean gatherCurves,
                                 const std::array<Integer, 8>& a, platform::FileError* error,
                                 size_t partBytes, Boolean& saved) {
  const Integer chunk = gChunk > 0 ? gChunk : kChunk;
  const Integer replay = gChunk > 0 ? gReplay : kReplay;
  const size_t threads = MakerThreads();
  if (threads == 0 || EntN < 2 * chunk) return false;

  const EntOverrides o{a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]};
  using Steps = TJwwChunkMakers::Steps;
  // The first pass: the order positions, a chunk every `chunk` of them.
  Steps positions;
  for (Integer i = 0; i < EntN; i += chunk) positions.starts.push_back(i);
  positions.starts.push_back(EntN);
  positions.replayFrom = [replay](Integer from) { return std::max<Integer>(0, from - replay); };
  positions.write = [this, &o, gatherCurves](TJGdata& g, Integer from, Integer to,
                                             Integer& highest) {
    for (Integer i = from; i < to; ++i) WritePosition(g, *this, i, o, gatherCurves, highest);
  };
  // The second, where curves are gathered: the lines of the curves in the
  // order of the curve index, chunks and guesses beginning where a curve
  // does (each curve's block opens and closes within its lines).
  std::vector<std::uint64_t> index;
  auto curveAt = [&index](Integer k) {
    return static_cast<Integer>(index[static_cast<size_t>(k)] >> 32);
  };
  auto curveStart = [&](Integer k) {
    while (k > 0 && curveAt(k - 1) == curveAt(k)) --k;
    return k;
  };
  Steps curveLines;
  curveLines.replayFrom = [&, replay](Integer from) {
    return curveStart(std::max<Integer>(0, from - replay));
  };
  curveLines.write = [this, &o, &index](TJGdata& g, Integer from, Integer to, Integer&) {
    Integer open = 0;  // the curve block open
    for (Integer k = from; k < to; ++k)
      g.S_EntCurveLine(*this, index, static_cast<size_t>(k), open, o);
  };

  // As S_EntAllBegin and S_EntAllpBegin: the walk goes on from the working
  // set as it stands, after the opening line.
  TJwwWorkingSet state = Working();  // as the chunks taken so far leave it
  auto makers = std::make_unique<TJwwChunkMakers>(*this, positions, state, threads);
  if (makers->Threads() == 0) return false;  // no thread could be started
  if (Zusun) SendMem(u"bz");
  const Steps* steps = &positions;
  Integer next = 0;     // the next chunk
  Integer highest = 0;  // curve number of the curves' lines passed over
  Integer polled = 0;   // curve numbers before which the key was polled
  bool stopped = false;
  auto full = [&] { return t_Mem.footprint() >= partBytes; };
  // The key is polled where one walk polls it: before every hundredth order
  // position (a chunk's first), and before every curve number. A stop before
  // curve number n inside a chunk leaves the set that the curves before n
  // leave.
  auto stopsBefore = [&](Integer k) -> Integer {
    if (steps == &positions) return EscPressed() ? 1 : 0;
    for (const Integer last = curveAt(steps->starts[static_cast<size_t>(k) + 1] - 1);
         polled < last;) {
      if (EscPressed()) return polled + 1;
      ++polled;
    }
    return 0;
  };
  saved = SaveTempFileInParts(
      fn,
      [&] {
        for (;;) {
          while (next < makers->Count() && !full()) {
            if (const Integer n = stopsBefore(next)) {
              if (steps == &curveLines) {
                Working() = state;
                const Integer from = steps->starts[static_cast<size_t>(next)];
                Integer to = from;
                while (curveAt(to) < n) ++to;
                Integer none = 0;
                steps->write(*this, from, to, none);
                state = Working();
              }
              StopJwwGaibu();
              stopped = true;
              break;
            }
            // (Where no maker thread could be started for the curves, each
            // chunk is made here.)
            TJwwChunkMakers::Chunk* c = makers->Threads() > 0 ? &makers->Take(next) : nullptr;
            if (c && c->failure) std::rethrow_exception(c->failure);
            if (c && SameForOutput(c->guess, state)) {
              // Copied, so that each buffer stays the size of what it holds.
              t_Mem.AppendLines(c->mem);
              t_MemN += c->lines;
              highest = std::max(highest, c->highest);
              state = c->end;
            } else {
              // Made from a wrong guess: made again here, from the right set.
              Working() = state;
              const auto k = static_cast<size_t>(next);
              steps->write(*this, steps->starts[k], steps->starts[k + 1], highest);
              state = Working();
            }
            if (c) makers->Release(next);
            ++next;
          }
          if (stopped || next < makers->Count()) break;
          if (steps == &curveLines || !gatherCurves || highest < 1) break;
          // On to the curves, from the set the first pass leaves.
          makers.reset();
          index = CurveIndex();
          for (Integer k = 0; k < static_cast<Integer>(index.size());) {
            curveLines.starts.push_back(k);
            k = std::min<Integer>(k + chunk, static_cast<Integer>(index.size()));
            while (k < static_cast<Integer>(index.size()) && curveAt(k - 1) == curveAt(k)) ++k;
          }
          curveLines.starts.push_back(static_cast<Integer>(index.size()));
          steps = &curveLines;
          next = 0;
          makers = std::make_unique<TJwwChunkMakers>(*this, curveLines, state, threads);
        }
        if (!stopped && next < makers->Count()) return OutputPart::More;
        // As S_EntAllEnd and S_EntAllpEnd: on the host's layer group and
        // layer, from the set written last.
        Working() = state;
        S_LGrp(CurLGrp);
        S_Lay(CurLay);
        return stopped ? OutputPart::Stopped : OutputPart::Last;
      },
      error);
  return true;
}

namespace jww_testing {
void MakeInChunks(size_t threads, Integer chunk, Integer replay, Integer failing) {
  gMakers = threads;
  gChunk = chunk;
  gReplay = replay;
  gFailing = failing;
}
}  // namespace jww_testing
