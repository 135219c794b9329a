// The settings file: what each kind of file reads as, the exact bytes
// written, and that a failed write leaves no file behind.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/ScratchDir.h"
#include "app/DatFile.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

class SettingsFile : public ScratchDirTest {
 protected:
  // These three hide the base class's helpers of the same names, so the calls have to be qualified
  // to reach them.
  String Path() const { return ScratchDirTest::Path("q362.dat"); }
  void Put(const std::string& bytes) const { ScratchDirTest::Put(dir_ / "q362.dat", bytes); }
  std::string Get() const { return ScratchDirTest::Get(dir_ / "q362.dat"); }
};

TEST_F(SettingsFile, Reading) {
  struct Case {
    const char* what;
    std::string bytes;
    TDatSettings want;
  };
  const std::string bom = "\xEF\xBB\xBF";
  // Lines a file lacks read as 0 or an empty path. A malformed number gives 0 for the whole line,
  // so "1,5" is 0 and not 1. The UTF-16 strings carry their length because they hold zero bytes;
  // 16 ends the little-endian one right after E8 88, the character U+88E8, so its third line has
  // no line break. Literals are split where a following digit would otherwise join the escape
  // before it.
  const Case cases[] = {
      {"two lines only", bom + "100\r\n200\r\n", {100, 200, u"", 0, 0, 0, 0, 0}},
      {"all eight, LF only", bom + "1\n2\nC:\\t.csv\n1.5\n2\n3\n4\n1\n",
       {1, 2, u"C:\\t.csv", 1.5, 2, 3, 4, 1}},
      {"lone CR, no final break", bom + "1\r2\r\r0\r0\r0\r0\r9", {1, 2, u"", 0, 0, 0, 0, 9}},
      {"malformed numbers read as 0", bom + "x\r\n\r\nname\r\n1,5\r\n-\r\n2.5\r\nabc\r\none\r\n",
       {0, 0, u"name", 0, 0, 2.5, 0, 0}},
      {"lines after the 8th ignored", bom + "5\r\n6\r\n\r\n0\r\n0\r\n0\r\n0\r\n1\r\n99\r\n99\r\n",
       {5, 6, u"", 0, 0, 0, 0, 1}},
      {"UTF-16 LE", std::string("\xFF\xFE" "7\0\r\0\n\0" "8\0\r\0\n\0\xE8\x88\r\0\n\0", 16),
       {7, 8, u"\x88E8", 0, 0, 0, 0, 0}},
      {"UTF-16 BE", std::string("\xFE\xFF\0" "7\0\r\0\n\0" "8", 10), {7, 8, u"", 0, 0, 0, 0, 0}},
      {"UTF-8 with mark, Japanese path", bom + "0\r\n0\r\nC:\\表\\部品.csv\r\n",
       {0, 0, u"C:\\表\\部品.csv", 0, 0, 0, 0, 0}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.bytes);
    const TDatSettings s = ReadDatFile(Path());
    EXPECT_EQ(s.left, c.want.left);
    EXPECT_EQ(s.top, c.want.top);
    EXPECT_EQ(s.teFile, c.want.teFile);
    EXPECT_EQ(s.mg1, c.want.mg1);
    EXPECT_EQ(s.mg2, c.want.mg2);
    EXPECT_EQ(s.mg3, c.want.mg3);
    EXPECT_EQ(s.mg4, c.want.mg4);
    EXPECT_EQ(s.numr, c.want.numr);
  }
}

TEST_F(SettingsFile, MissingFileGivesDefaults) {
  // Nothing was put in the directory, so the values have to come from the reader itself.
  const TDatSettings s = ReadDatFile(Path());
  EXPECT_EQ(s.left, 50);
  EXPECT_EQ(s.top, 50);
  EXPECT_EQ(s.teFile, u"");
  EXPECT_EQ(s.numr, 0);
}

TEST_F(SettingsFile, WritesMarkAndCrLfLines) {
  // Negative numbers, fractions and a path outside ASCII in one record. 0.125 is exact in binary,
  // so it can be compared for equality after the round trip.
  TDatSettings s{-8, 1080, u"D:\\図面\\表.txt", 1.5, 0, -2, 0.125, 1};
  ASSERT_TRUE(WriteDatFile(Path(), s));
  // The path is written as UTF-8, three bytes for each Japanese character, and whole numbers get
  // no decimal point.
  EXPECT_EQ(Get(), "\xEF\xBB\xBF" "-8\r\n1080\r\nD:\\\xE5\x9B\xB3\xE9\x9D\xA2\\\xE8\xA1\xA8.txt\r\n"
                   "1.5\r\n0\r\n-2\r\n0.125\r\n1\r\n");
  const TDatSettings back = ReadDatFile(Path());
  EXPECT_EQ(back.teFile, s.teFile);
  EXPECT_EQ(back.mg4, 0.125);
}

TEST_F(SettingsFile, FailedWriteLeavesNoFile) {
  // A file is there beforehand, so the test also shows that the old settings do not outlive a
  // failed write.
  Put("\xEF\xBB\xBF" "1\r\n2\r\n");
  platform::testing::FailWritesAfter(3);
  EXPECT_FALSE(WriteDatFile(Path(), TDatSettings{}));
  EXPECT_FALSE(fs::exists(fs::path(Path())));
  // A default-made iterator is the end, so equality means the directory is empty, whatever name a
  // leftover might have.
  EXPECT_EQ(fs::directory_iterator(dir_), fs::directory_iterator());  // no temporary left
}

}  // namespace
