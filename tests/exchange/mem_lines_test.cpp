// The output buffer keeps every command line exactly as it was sent, and the
// exchange file gets the same bytes as converting all lines in one piece.
#include <gtest/gtest.h>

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
