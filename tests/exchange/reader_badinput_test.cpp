// Damaged, hostile or huge exchange files: the reader keeps going, takes its
// stated defaults and never crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "exchange/JwwGaibu.h"
#include "tests/exchange/TestAccess.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

class BadExchangeFile : public ScratchDirTest {
 protected:
  // Writes the bytes as the exchange file and reads it into g.
  void Read(TJGdata& g, const std::string& bytes) {
    Put(dir_ / "JWC_TEMP.TXT", bytes);
    g.OpenTempFile(Path("JWC_TEMP.TXT"));
  }
};

std::string Utf16Le(const std::u16string& s) {
  std::string out = "\xFF\xFE";
  for (char16_t c : s) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

TEST_F(BadExchangeFile, RandomBytesInEveryEncoding) {
  std::mt19937 rng(362);
  for (const char* mark : {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    for (int round = 0; round < 3; ++round) {
      std::string bytes = mark;
      for (int k = 0; k < 200000; ++k) bytes.push_back(static_cast<char>(rng()));
      TJGdata g;
      Read(g, bytes);
      EXPECT_LE(g.EntN, 200000);
      EXPECT_EQ(g.IPoints.size(), 100u);
      EXPECT_EQ(g.LayName.size(), 256u);
    }
  }
}

TEST_F(BadExchangeFile, OddUtf16AndInvalidUtf8) {
  {
    TJGdata g;
    Read(g, Utf16Le(u"lc7\r\nlc8") + "\x41");
    EXPECT_EQ(g.CurCol, 7);
    EXPECT_EQ(TJGdataTestAccess(g).Col(), 8);
  }
  {
    TJGdata g;
    Read(g, "\xEF\xBB\xBFlgn\xC3\x28\xFF\xED\xA0\x80\r\nlc7\r\n");
    EXPECT_TRUE(g.MojiCode);
    EXPECT_NE(g.LGrpName[0].find(u'\uFFFD'), String::npos);
    EXPECT_EQ(g.CurCol, 7);
  }
  {
    // A lead byte of the ANSI code page right before the line break.
    TJGdata g;
    Read(g, "lgn\x82\r\nlc7\r\n\x82");
    EXPECT_EQ(g.CurCol, 7);
  }
}

TEST_F(BadExchangeFile, HugeLines) {
  {
    // One 10 MB line of numbers: its first 400 fields are kept, no entity is
    // made, and the next line reads as usual.
    std::string bytes;
    bytes.reserve(10'500'000);
    while (bytes.size() < 10'000'000) bytes += "9 ";
    bytes += "\r\nlc7\r\n";
    TJGdata g;
    Read(g, bytes);
    EXPECT_EQ(g.EntN, 0);
    EXPECT_EQ(g.CurCol, 7);
  }
  {
    // One 10 MB text.
    std::string bytes = "ch 0 0 10 0 \"" + std::string(10'000'000, 'a') + "\nlc7\n";
    TJGdata g;
    Read(g, bytes);
    ASSERT_EQ(g.EntTextN, 1);
    EXPECT_EQ(g.EntText[0].st.size(), 10'000'000u);
    EXPECT_EQ(g.CurCol, 7);
  }
  {
    // 100,000 colour values: the first 356 are stored.
    std::string bytes = "hrgb";
    for (int k = 0; k < 100000; ++k) bytes += " 5";
    bytes += "\r\nlc7\r\n";
    TJGdata g;
    Read(g, bytes);
    EXPECT_EQ(g.RGB[1], 5);
    EXPECT_EQ(g.RGB[356], 5);
    EXPECT_EQ(g.CurCol, 7);
  }
}

TEST_F(BadExchangeFile, NulEndsTheText) {
  {
    TJGdata g;
    Read(g, std::string("lc5\r\nlc6\0\r\nlc7\r\nci 0 0 1\r\n", 25));
    EXPECT_EQ(g.CurCol, 5);
    EXPECT_EQ(TJGdataTestAccess(g).Col(), 6);
    EXPECT_EQ(g.EntN, 0);
  }
  {
    TJGdata g;
    Read(g, Utf16Le(std::u16string(u"lc5\r\nlc6\0lc7\r\n", 14)));
    EXPECT_EQ(g.CurCol, 5);
    EXPECT_EQ(TJGdataTestAccess(g).Col(), 6);
  }
  {
    // Handed over directly, a NUL is just a character of its field.
    TJGdata g;
    TJGdataTestAccess(g).ParseTempLine(std::u16string(u"ch 0 0 10 0 a\0b", 15));
    ASSERT_EQ(g.EntTextN, 1);
    EXPECT_EQ(g.EntText[0].st.size(), 3u);
  }
}

TEST_F(BadExchangeFile, NumbersOutOfRange) {
  TJGdata g;
  Read(g,
       "lc99999999999999999999\r\nhp99999999999 1 2\r\nhp1 1e400 -1e400\r\ncc-5\r\nlg-1 7\r\n"
       "ly$F 3\r\nhhp-3\r\nci 1e308 1e308 1e400\r\nhcc 1e20 -1e20 x 4 5 6 7 8 9 10\r\n"
       "hrgb 99999999999 -99999999999 1 2 3 4 5 6\r\nlw\r\nlc7\r\n");
  TJGdataTestAccess a(g);
  EXPECT_EQ(a.Col(), 7);
  EXPECT_EQ(g.IPointN, 1);
  EXPECT_TRUE(g.IPoints[1].flg);
  EXPECT_EQ(a.Mbs(), 0);
  EXPECT_EQ(a.LGrp(), 0);  // "-" is no hexadecimal digit
  EXPECT_EQ(g.LGrpStat[0], 7);
  EXPECT_EQ(a.Lay(), 0);
  EXPECT_EQ(g.EntCircN, 1);
  EXPECT_EQ(g.Mojisyu[3].C, 0);
  EXPECT_EQ(g.Mojisyu[4].C, 4);
  EXPECT_EQ(a.Wid(), 0);
}

// Random lines built from the letters of the line codes, separators and
// surrogate halves: every prefix of the dispatch is reached, nothing breaks.
TEST_F(BadExchangeFile, RandomLines) {
  std::u16string alphabet = u"lgnycptwhzsrkfi=BLoe#m$-.0123456789 \t\"\u3000\uFF61";
  alphabet += {char16_t(0xD842), char16_t(0xDFB7)};  // both halves of a surrogate pair
  std::mt19937 rng(4);
  TJGdata g;
  TJGdataTestAccess a(g);
  for (int k = 0; k < 50000; ++k) {
    std::u16string line;
    const size_t n = rng() % 40;
    for (size_t i = 0; i < n; ++i) line.push_back(alphabet[rng() % alphabet.size()]);
    a.ParseTempLine(line);
  }
  EXPECT_EQ(g.IPoints.size(), 100u);
  EXPECT_EQ(g.LGrpStat.size(), 16u);
  EXPECT_EQ(g.LayStat.size(), 256u);
  EXPECT_GE(g.EntN, g.EntLineN);
}

}  // namespace
