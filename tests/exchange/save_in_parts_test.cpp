// The entity list written while it is made, part by part: the same bytes as
// the whole list gathered first and saved in one go, in both encodings, with
// curves gathered, with nothing to send, and when the Esc key stops it.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "tests/exchange/RandomEntities.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

struct EscOff {
  ~EscOff() { platform::testing::SetEscState({}); }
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
  // No temporary file of a write stays behind.
  bool NoTemporaries() const {
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind(platform::kTempPrefix, 0) == 0) return false;
    return true;
  }
};

// Two equal drawings with every kind of entity, texts outside ASCII and one
// with a lone surrogate, and curves when asked.
void Drawing(TJGdata& g, std::uint32_t seed, bool utf8, int maxCurve) {
  RandomEntities(seed).Fill(g, 600, maxCurve);
  g.MojiCode = utf8;
  g.A_Text(1, 0, 0, 10, 0, u"lone \xD800 half");
}

TEST_F(SaveInParts, SameBytesAsTheWholeListSavedAtOnce) {
  struct Row {
    bool curves, utf8;
    size_t part;  // 1: every step its own part
    bool overrides;
  };
  const Row rows[] = {
      {false, false, 1, false},   {false, true, 1, false},    {false, false, 700, false},
      {false, true, 4096, true},  {true, false, 1, false},    {true, true, 1, false},
      {true, false, 700, true},   {true, true, 4096, false},  {false, true, 1 << 20, false},
      {true, false, 1 << 20, false},
  };
  for (const Row& r : rows) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::string(r.curves ? "rewritep" : "rewrite") + (r.utf8 ? " UTF-8" : " ANSI") +
                   " parts of " + std::to_string(r.part) + " seed " + std::to_string(seed));
      std::array<Integer, 8> a = TJGdata::kNoOverrides;
      if (r.overrides) a = {3, -1, 10, 2, 4, 5, 1, 255};
      TJGdata whole, parts;
      Drawing(whole, seed, r.utf8, r.curves ? 12 : 0);
      Drawing(parts, seed, r.utf8, r.curves ? 12 : 0);
      const std::string expected = InOneGo(whole, r.curves, a);
      if (r.part < TJGdata::kSavePartBytes) {
        ASSERT_GT(expected.size(), 8 * r.part) << "the drawing crosses several parts";
      }
      ASSERT_EQ(InParts(parts, r.curves, a, r.part), expected);
      EXPECT_TRUE(NoTemporaries());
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
// only), also after parts went out, which the stop drops.
TEST_F(SaveInParts, EscStopsAsInOneGo) {
  EscOff off;
  for (bool curves : {false, true}) {
    for (int escFrom : {1, 2, 5, 9}) {
      SCOPED_TRACE(std::string(curves ? "rewritep" : "rewrite") + " Esc from poll " +
                   std::to_string(escFrom));
      int calls = 0;
      platform::testing::SetEscState([&] { return ++calls >= escFrom; });
      TJGdata whole, parts;
      Drawing(whole, 7, true, curves ? 12 : 0);
      Drawing(parts, 7, true, curves ? 12 : 0);
      calls = 0;
      const std::string expected = InOneGo(whole, curves, TJGdata::kNoOverrides);
      calls = 0;
      EXPECT_EQ(InParts(parts, curves, TJGdata::kNoOverrides, 64), expected);
      EXPECT_TRUE(NoTemporaries());
    }
  }
}

}  // namespace
