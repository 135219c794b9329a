// The output buffer keeps every command line exactly as it was sent, and the
// exchange file gets the same bytes as converting all lines in one piece.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "tests/support/ScratchDir.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace fs = std::filesystem;

namespace {

// Lines that stress the stored form: plain, Japanese, a character outside
// the basic plane, lone and reversed surrogate halves, a half at either end,
// control characters and an empty line.
std::vector<String> OddLines() {
  return {
      u"0 0 1 1",
      u"ch 1 2 10 0 \"\u8868\u3000\u30C6\u30FC\u30D6\u30EB",
      String(u"ch 0 0 1 0 \"") + char16_t(0xD842) + char16_t(0xDFB7) + u"x",
      String(u"lone high ") + char16_t(0xD800) + u" and low " + char16_t(0xDC00),
      String(1, char16_t(0xDC00)) + char16_t(0xD800),
      String(u"end ") + char16_t(0xDBFF),
      u"",
      u"tab\tcr\rlf\n del\x7F \u00E9 \u07FF \u0800 \uFFFF",
  };
}

String Joined(const std::vector<String>& lines) {
  String all;
  for (const String& l : lines) all += l + u"\r\n";
  return all;
}

TEST(OutputBuffer, KeepsEveryLineExactly) {
  TJGdata g;
  const std::vector<String> lines = OddLines();
  for (const String& l : lines) g.SendMem(l);
  ASSERT_EQ(g.t_MemN, static_cast<Integer>(lines.size()));
  for (size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(g.t_Mem[k].str(), lines[k]) << k;
    EXPECT_EQ(g.t_Mem[k], lines[k]) << k;
  }
  // Entries past the written lines, within the block, are empty.
  EXPECT_EQ(g.t_Mem[lines.size()], u"");
  // Numbers appended in place match their texts.
  g.S_Init();
  g.S_Line(-0.1, 1e20, 123456789.125, 1.0 / 3);
  EXPECT_EQ(g.t_Mem[lines.size()].str(), FloatToText(-0.1) + u" " + FloatToText(1e20) + u" " +
                                             FloatToText(123456789.125) + u" " +
                                             FloatToText(1.0 / 3));
}

// Numbers kept as their values (while the lines are written in parts) come
// out as their texts: in the pieces of a file, which are cut where a line
// ends past a megabyte, though the bytes of a value may look like a line end,
// and expanded in place for any other reader.
TEST(OutputBuffer, KeptNumbersComeOutAsTheirTexts) {
  const Double odd[] = {std::bit_cast<Double>(std::uint64_t{0x0A0A0A0A0A0A0A0A}),
                        std::bit_cast<Double>(std::uint64_t{0x400A0DFF0AED0A0D}),
                        std::bit_cast<Double>(std::uint64_t{0xC0EDA0800A0AFF0A}),
                        -0.0, 1e20, 1.0 / 3, 123456789.125};
  auto fill = [&](TJwwMemLines& m) {
    // A line of numbers alone, longer than a piece, across the first cut.
    for (int k = 0; k < 200000; ++k) {
      m.PutFloat(odd[0]);
      m.PutChar(' ');
    }
    m.EndLine();
    for (int k = 0; k < 60000; ++k) {
      m.PutAscii("ch ");
      m.PutFloat(odd[k % 7]);
      m.Put(k % 3 == 0 ? u" \u8868\u3000" : k % 3 == 1 ? u" \xD800 " : u" ");
      m.PutFloat(k / 7.0);
      m.EndLine();
    }
    m.PutFloat(odd[2]);  // an open line, not written
  };
  TJwwMemLines text;
  fill(text);
  // All numbers kept, or three of every eight.
  for (const unsigned share : {8u, 3u}) {
    SCOPED_TRACE(share);
    TJwwMemLines kept;
    kept.KeepNumbers(share);
    fill(kept);
    ASSERT_TRUE(kept.HoldsKeptNumbers());
    for (const LineEncoding encoding : {LineEncoding::Utf8Bom, LineEncoding::Ansi}) {
      std::string want, got;
      ASSERT_TRUE(text.WriteTo(encoding, text.size(), [&](const PieceSource& next) {
        for (std::string_view piece; next(piece);) want.append(piece);
        return true;
      }));
      TJwwLinePieces pieces(encoding);
      pieces.TakeLines(kept, kept.size());
      size_t count = 0;
      for (std::string_view piece; pieces.Next(piece); ++count) got.append(piece);
      EXPECT_GE(count, 3u);
      EXPECT_TRUE(got == want) << (encoding == LineEncoding::Ansi ? "ANSI" : "UTF-8");
    }
    kept.ExpandNumbers();
    EXPECT_FALSE(kept.HoldsKeptNumbers());
    ASSERT_EQ(kept.size(), text.size());
    EXPECT_TRUE(kept.Stored(kept.size()) == text.Stored(text.size()));
    // The open line is expanded too, and goes on as text.
    kept.KeepNumbers(0);
    kept.PutFloat(0.5);
    kept.EndLine();
    EXPECT_EQ(kept[kept.size() - 1].str(), FloatToText(odd[2]) + FloatToText(0.5));
  }
}

class OutputBufferFile : public ScratchDirTest {
 protected:
  String Path() const { return ScratchDirTest::Path("JWC_TEMP.TXT"); }
};

// Both encodings, a few lines and enough lines to be written in many pieces.
TEST_F(OutputBufferFile, WritesTheBytesOfTheWholeText) {
  std::vector<String> many;
  for (int k = 0; k < 20000; ++k)
    for (const String& l : OddLines()) many.push_back(l + IntToText(k));
  for (const bool utf8 : {true, false}) {
    const std::vector<String> few = OddLines();
    const std::vector<String>* const sets[] = {&few, &many};
    for (const std::vector<String>* lines : sets) {
      const std::vector<String>& use = *lines;
      TJGdata g;
      g.MojiCode = utf8;
      for (const String& l : use) g.SendMem(l);
      ASSERT_TRUE(g.SaveTempFile(Path()));
      const String all = Joined(use);
      const std::string want =
          utf8 ? "\xEF\xBB\xBF" + Utf16ToUtf8(all) : platform::Utf16ToAnsi(all);
      EXPECT_TRUE(Get(dir_ / "JWC_TEMP.TXT") == want) << utf8 << " " << use.size();
    }
  }
}

// A write that fails in a later piece leaves neither the exchange file nor a
// temporary file behind.
TEST_F(OutputBufferFile, FailureInALaterPieceLeavesNoFile) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    TJGdata g;
    g.MojiCode = utf8;
    for (int k = 0; k < 200000; ++k) g.SendMem(u"ch 1 2 10 0 \"\u8868" + IntToText(k));
    platform::testing::FailWritesAfter(3000000);
    EXPECT_FALSE(g.SaveTempFile(Path()));
    platform::testing::FailWritesAfter(-1);
    EXPECT_TRUE(fs::is_empty(dir_));
    // Without the failure the same buffer is written whole.
    ASSERT_TRUE(g.SaveTempFile(Path()));
    EXPECT_GT(fs::file_size(dir_ / "JWC_TEMP.TXT"), 4000000u);
  }
}

}  // namespace
