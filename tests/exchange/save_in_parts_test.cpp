// The entity list written while it is made, part by part (one part written on
// a thread of its own while the next is made, numbers written out by the
// writer, or the list made in chunks on maker threads): the same bytes as the
// whole list gathered first and saved in one go, in both encodings, with
// curves gathered, with parts that the writer cuts into pieces, with chunks
// made from wrong guesses, with nothing to send, when the Esc key stops it
// and when the write fails.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <new>
#include <string>

#include "exchange/JwwGaibu.h"
#include "exchange/SaveFile.h"
#include "platform/Platform.h"
#include "tests/exchange/RandomEntities.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

struct EscOff {
  ~EscOff() { platform::testing::SetEscState({}); }
};

// How the list without curves is made: on the calling thread, or in chunks
// on maker threads, each chunk made from the set that the positions before it
// leave (none: every guess but the first chunk's is the walk's start set, and
// most chunks are made again).
struct Making {
  size_t threads;
  Integer chunk, replay;
  std::string Name() const {
    return threads == 0 ? std::string("made alone")
                        : std::to_string(threads) + " makers, chunks of " + std::to_string(chunk) +
                              " after " + std::to_string(replay);
  }
};
constexpr Making kMakings[] = {{0, 0, 0}, {3, 7, 0}, {2, 100, 16}};
// Made so until it goes; making chunk `failing` runs out of memory.
struct MadeAs {
  explicit MadeAs(const Making& m, Integer failing = -1) {
    jww_testing::MakeInChunks(m.threads, m.chunk, m.replay, failing);
  }
  ~MadeAs() { jww_testing::MakeInChunks(SIZE_MAX, 0, 0); }
};

class SaveInParts : public ScratchDirTest {
 protected:
  // Writes `g` with S_EntAll or S_EntAllp and SaveTempFile; the bytes.
  std::string InOneGo(TJGdata& g, bool curves, const std::array<Integer, 8>& a) {
    if (curves)
      g.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    else
      g.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    const fs::path p = dir_ / "whole.txt";
    EXPECT_TRUE(g.SaveTempFile(p.u16string()));
    return Get(p);
  }
  // Writes `g` with SaveEntAll in parts of `part` bytes; the bytes.
  std::string InParts(TJGdata& g, bool curves, const std::array<Integer, 8>& a, size_t part) {
    const fs::path p = dir_ / "parts.txt";
    EXPECT_TRUE(g.SaveEntAll(p.u16string(), curves, a, nullptr, part));
    return Get(p);
  }
  // The same with the write failing after `failAfter` bytes: false, the error
  // and no file.
  platform::FileError FailingInParts(TJGdata& g, bool curves, const std::array<Integer, 8>& a,
                                     size_t part, std::int64_t failAfter) {
    const fs::path p = dir_ / "parts.txt";
    Put(p, "old");
    platform::FileError error;
    platform::testing::FailWritesAfter(failAfter);
    EXPECT_FALSE(g.SaveEntAll(p.u16string(), curves, a, &error, part));
    platform::testing::FailWritesAfter(-1);
    EXPECT_FALSE(fs::exists(p));
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_EQ(g.t_Mem.size(), 0u);
    return error;
  }
  // No temporary file of a write stays behind.
  bool NoTemporaries() const {
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind(platform::kTempPrefix, 0) == 0) return false;
    return true;
  }
};

// Two equal drawings with every kind of entity, texts outside ASCII and one
// with a lone surrogate, numbers whose eight bytes hold line ends and bytes
// outside ASCII (the writer finds each number's text in the bytes of its
// value), and curves when asked.
void Drawing(TJGdata& g, std::uint32_t seed, bool utf8, int maxCurve, int entities = 600) {
  RandomEntities(seed).Fill(g, entities, maxCurve);
  // The host's current text style and colours, which the text style and
  // colour commands read.
  g.CurMjs = seed % 2 ? 0 : static_cast<Integer>(seed % 11);
  g.CurMjsW = 1.5 + seed % 3;
  g.CurMjsH = 2.5;
  g.CurMjsD = 0.5 * (seed % 2);
  g.CurMjsC = static_cast<Integer>(1 + seed % 9);
  g.CurCol = static_cast<Integer>(seed % 10);
  g.CurLtp = static_cast<Integer>(seed % 9);
  // Each curve on a layer and in a colour of its own, so that the curves
  // written after the other entities change the attributes.
  for (Integer k = 0; k < g.EntLineN; ++k) {
    TJwwEntLine& line = g.EntLine[static_cast<size_t>(k)];
    if (line.CrvNo < 1) continue;
    TJwwEntAttr at = g.Att(line.att);
    at.Lay = line.CrvNo % 16;
    at.Col = 1 + line.CrvNo % 9;
    line.att = g.KeepAttr(at);
  }
  // Texts whose style number means the host's current one.
  for (Integer k = 0; k < g.EntTextN; k += 7)
    g.EntText[static_cast<size_t>(k)].cn = k % 2 ? 11 : -1;
  g.MojiCode = utf8;
  g.A_Text(1, 0, 0, 10, 0, u"lone \xD800 half");
  auto bits = [](std::uint64_t b) { return std::bit_cast<Double>(b); };
  for (int k = 0; k < entities / 50; ++k) {
    g.A_Line(bits(0x0A0A0A0A0A0A0A0Au), bits(0x400A0DFF0AED0A0Du), k, bits(0xC00AFFFFFFFFFF0Au));
    g.A_Text(0, bits(0x3FF00000000A0A0Au), k, 10, 0, u"\u8868 \u30C6");
  }
}

TEST_F(SaveInParts, SameBytesAsTheWholeListSavedAtOnce) {
  struct Row {
    bool curves, utf8;
    size_t part;  // 1: every step its own part
    bool overrides;
    int entities = 600;  // more: parts bigger than a written piece
  };
  const Row rows[] = {
      {false, false, 1, false},   {false, true, 1, false},    {false, false, 700, false},
      {false, true, 4096, true},  {true, false, 1, false},    {true, true, 1, false},
      {true, false, 700, true},   {true, true, 4096, false},  {false, true, 1 << 20, false},
      {true, false, 1 << 20, false},
      {false, false, 3 << 19, false, 60000}, {true, true, 3 << 19, false, 60000},
  };
  for (const Making& making : kMakings) {
    const MadeAs madeAs(making);
    for (const Row& r : rows) {
      const std::uint32_t seeds = r.entities > 600 ? 1 : 4;
      for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(std::string(r.curves ? "rewritep" : "rewrite") +
                     (r.utf8 ? " UTF-8" : " ANSI") + " parts of " + std::to_string(r.part) +
                     " seed " + std::to_string(seed) + ", " + making.Name());
        std::array<Integer, 8> a = TJGdata::kNoOverrides;
        if (r.overrides) a = {3, -1, 10, 2, 4, 5, 1, 255};
        const int maxCurve = r.curves ? 12 : 0;
        TJGdata whole, parts;
        Drawing(whole, seed, r.utf8, maxCurve, r.entities);
        Drawing(parts, seed, r.utf8, maxCurve, r.entities);
        const std::string expected = InOneGo(whole, r.curves, a);
        if (r.part < TJGdata::kSavePartBytes || r.entities > 600) {
          ASSERT_GT(expected.size(), 2 * r.part) << "the drawing crosses several parts";
        }
        ASSERT_EQ(InParts(parts, r.curves, a, r.part), expected);
        EXPECT_TRUE(NoTemporaries());
        if (seed > 1) continue;

        // The write failing at its start, in the middle and at its last byte:
        // reported as a whole write fails, and no file stays.
        for (const size_t at : {size_t{0}, expected.size() / 2, expected.size() - 1}) {
          SCOPED_TRACE("failing after " + std::to_string(at) + " bytes");
          const auto failAfter = static_cast<std::int64_t>(at);
          TJGdata again;
          Drawing(again, seed, r.utf8, maxCurve, r.entities);
          const platform::FileError error = FailingInParts(again, r.curves, a, r.part, failAfter);
          TJGdata one;
          Drawing(one, seed, r.utf8, maxCurve, r.entities);
          if (r.curves) {
            one.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
          } else {
            one.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
          }
          platform::FileError wholeError;
          platform::testing::FailWritesAfter(failAfter);
          EXPECT_FALSE(one.SaveTempFile((dir_ / "whole.txt").u16string(), &wholeError));
          platform::testing::FailWritesAfter(-1);
          EXPECT_EQ(error.Text(), wholeError.Text());
          EXPECT_TRUE(error);
          EXPECT_TRUE(NoTemporaries());
        }
      }
    }
  }
}

// Curves gathered after a list made in chunks: the curves, on a layer of
// their own, are written from the set the chunks leave, and on from their own
// set from part to part.
TEST_F(SaveInParts, CurvesAfterChunksGoOnFromTheirOwnSet) {
  const MadeAs madeAs({3, 7, 0});
  auto drawing = [](TJGdata& g) {
    g.S_Init();
    for (int k = 0; k < 100; ++k) g.A_Line(k, 0, k, 10);
    g.A_Lay(5);
    for (int k = 0; k < 300; ++k) {
      g.A_Line(k, 20, k + 1, 21);
      g.EntLine[static_cast<size_t>(g.EntLineN - 1)].CrvNo = 1 + k / 30;
    }
    g.A_Lay(0);
    for (int k = 0; k < 100; ++k) g.A_Line(k, 30, k, 40);
    g.S_Init();
  };
  TJGdata whole, parts;
  drawing(whole);
  drawing(parts);
  const std::string expected = InOneGo(whole, true, TJGdata::kNoOverrides);
  EXPECT_EQ(InParts(parts, true, TJGdata::kNoOverrides, 1), expected);
}

// Esc held from a poll among the curves, which chunks of a hundred curve
// lines hold several of: what the stop leaves is what one walk's stop before
// the same curve number leaves (a curve on the host's layer just before it
// spares the layer line).
TEST_F(SaveInParts, EscAmongTheCurvesStopsWhereOneWalkStops) {
  EscOff off;
  auto drawing = [](TJGdata& g) {
    g.S_Init();
    g.CurLGrp = 0;
    g.CurLay = 7;
    for (int k = 0; k < 60; ++k) g.A_Line(k, 0, k, 10);
    for (int c = 1; c <= 50; ++c) {
      g.A_Lay(c % 16);
      for (int k = 0; k < 3; ++k) {
        g.A_Line(c, k, c + 1, k + 1);
        g.EntLine[static_cast<size_t>(g.EntLineN - 1)].CrvNo = c;
      }
    }
    g.S_Init();
  };
  for (const Making& making : {Making{0, 0, 0}, Making{3, 100, 16}}) {
    const MadeAs madeAs(making);
    // The first pass polls three times, the curves once a curve number.
    for (int escFrom : {4, 11, 30}) {
      SCOPED_TRACE("Esc from poll " + std::to_string(escFrom) + ", " + making.Name());
      int calls = 0;
      platform::testing::SetEscState([&] { return ++calls >= escFrom; });
      TJGdata whole, parts;
      drawing(whole);
      drawing(parts);
      calls = 0;
      const std::string expected = InOneGo(whole, true, TJGdata::kNoOverrides);
      calls = 0;
      EXPECT_EQ(InParts(parts, true, TJGdata::kNoOverrides, 64), expected);
    }
  }
}

TEST_F(SaveInParts, NothingToSendWritesTheLineThatSaysSo) {
  for (bool curves : {false, true}) {
    TJGdata g;
    g.S_Init();
    // The host's layer is written already, so the walk adds no line.
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
    g.t_Mem.clear();
    g.t_MemN = 0;
    EXPECT_EQ(InParts(g, curves, TJGdata::kNoOverrides, 1), "hq\r\n");
  }
}

// Esc held from some poll on: what a stop leaves in one go (the host's layer
// only), also after parts went out, which the stop drops. Made in chunks of
// a hundred positions, the key is polled where one walk polls it.
TEST_F(SaveInParts, EscStopsAsInOneGo) {
  EscOff off;
  const Making makings[] = {{0, 0, 0}, {3, 100, 16}, {2, 100, 0}};
  for (const Making& making : makings) {
    const MadeAs madeAs(making);
    for (bool curves : {false, true}) {
      for (int escFrom : {1, 2, 5, 9}) {
        const bool utf8 = escFrom % 2 == 0;
        SCOPED_TRACE(std::string(curves ? "rewritep" : "rewrite") + " Esc from poll " +
                     std::to_string(escFrom) + ", " + making.Name());
        int calls = 0;
        platform::testing::SetEscState([&] { return ++calls >= escFrom; });
        TJGdata whole, parts;
        Drawing(whole, 7, utf8, curves ? 12 : 0);
        Drawing(parts, 7, utf8, curves ? 12 : 0);
        calls = 0;
        const std::string expected = InOneGo(whole, curves, TJGdata::kNoOverrides);
        calls = 0;
        EXPECT_EQ(InParts(parts, curves, TJGdata::kNoOverrides, 64), expected);
        EXPECT_TRUE(NoTemporaries());
      }
    }
  }
}

// Memory running out while a part is made, after parts went out: the write
// is dropped, the file stays as it was and the exception goes on.
// A maker thread running out of memory, after parts went out: the same.
TEST_F(SaveInParts, NoMemoryInAMakerDropsTheWrite) {
  for (const Integer failing : {0, 9}) {
    SCOPED_TRACE(failing);
    const MadeAs madeAs({3, 7, 0}, failing);
    const fs::path p = dir_ / "parts.txt";
    Put(p, "old");
    TJGdata g;
    Drawing(g, 3, true, 0);
    EXPECT_THROW(g.SaveEntAll(p.u16string(), false, TJGdata::kNoOverrides, nullptr, 64),
                 std::bad_alloc);
    EXPECT_EQ(Get(p), "old");
    EXPECT_TRUE(NoTemporaries());
  }
}

TEST_F(SaveInParts, NoMemoryWhileMakingDropsTheWrite) {
  for (const int failingPart : {2, 5}) {
    SCOPED_TRACE(failingPart);
    const fs::path p = dir_ / "parts.txt";
    Put(p, "old");
    TJGdata g;
    g.MojiCode = true;
    int made = 0;
    auto part = [&] {
      if (++made == failingPart) throw std::bad_alloc();
      for (int k = 0; k < 50; ++k) g.S_Line(k, 0.5 * k, made, 1e-3 * k);
      return TJGdata::OutputPart::More;
    };
    EXPECT_THROW(g.SaveTempFileInParts(p.u16string(), part), std::bad_alloc);
    EXPECT_EQ(made, failingPart);
    EXPECT_EQ(Get(p), "old");
    EXPECT_TRUE(NoTemporaries());
    EXPECT_EQ(g.t_Mem.size(), 0u);
  }
}

}  // namespace
