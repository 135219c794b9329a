// Reading the exchange file in every encoding the host may use, and writing
// it back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "exchange/JwwLineReader.h"
#include "platform/Platform.h"
#include "tests/exchange/TestAccess.h"
#include "tests/support/ScratchDir.h"
#include "util/TextDecode.h"

namespace fs = std::filesystem;

namespace {

String Fixture(const char* name) {
  return fs::path(std::string(Q362_FIXTURES) + "exchange/" + name).u16string();
}

// A fresh directory per test, removed afterwards.
class ExchangeFile : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    path_ = dir_ / "JWC_TEMP.TXT";
  }
  String Path() const { return path_.u16string(); }
  size_t FilesInDir() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path path_;
};

const String kPlan = u"\u5E73\u9762\u56F3";                // 平面図
const String kWall = u"\u58C1 \u5916\u5468";               // 壁 外周
const String kMincho = u"<\uFF2D\uFF33 \u660E\u671D>";     // <ＭＳ 明朝>
const String kTableText = u"\u5BF8\u6CD5 \u8868";          // 寸法 表

TEST_F(ExchangeFile, EveryEncodingReadsTheSameLines) {
  struct Row {
    const char* file;
    bool mojiCode;
  };
  for (const Row& r : {Row{"small_utf8_bom.txt", true}, Row{"small_utf16le_bom.txt", false},
                       Row{"small_utf16be_bom.txt", false}, Row{"small_cp932.txt", false}}) {
    SCOPED_TRACE(r.file);
    TJGdata g;
    EXPECT_TRUE(g.OpenTempFile(Fixture(r.file)));
    EXPECT_EQ(g.MojiCode, r.mojiCode);
    EXPECT_EQ(g.LGrpName[1], kPlan);
    EXPECT_EQ(g.LGrpStat[1], 2);
    EXPECT_EQ(g.LayName[1 * 16 + 3], kWall);
    EXPECT_EQ(g.CurFont, kMincho);
    EXPECT_EQ(g.CurCol, 2);
    ASSERT_EQ(g.EntLineN, 1);
    EXPECT_EQ(g.EntLine[0].y2, 4.0);
    ASSERT_EQ(g.EntTextN, 1);
    EXPECT_EQ(g.EntText[0].st, kTableText);
    EXPECT_EQ(g.EntText[0].fo, kMincho);
    EXPECT_EQ(g.EntN, 2);
  }
}

TEST_F(ExchangeFile, Utf8WithoutMarkIsReadInTheAnsiCodePage) {
  TJGdata g;
  g.OpenTempFile(Fixture("small_utf8_nobom.txt"));
  EXPECT_FALSE(g.MojiCode);
  const std::string utf8 = Utf16ToUtf8(kPlan);
  EXPECT_EQ(g.LGrpName[1], platform::AnsiToUtf16(utf8));
  EXPECT_NE(g.LGrpName[1], kPlan);
  EXPECT_EQ(g.EntLineN, 1);  // the ASCII lines read as usual
  EXPECT_EQ(g.CurCol, 2);
}

TEST_F(ExchangeFile, MissingFileKeepsTheStartValues) {
  for (const String& name : {Path(), String()}) {
    TJGdata g;
    g.MojiCode = true;
    EXPECT_FALSE(g.OpenTempFile(name));
    EXPECT_FALSE(g.MojiCode);
    EXPECT_EQ(g.EntN, 0);
    EXPECT_EQ(g.EntLineN, 0);
    EXPECT_FALSE(g.IPoints[1].flg);
    EXPECT_EQ(g.CurCol, 1);
    EXPECT_TRUE(g.CurFont.empty());
  }
}

TEST_F(ExchangeFile, RealisticHostFile) {
  TJGdata g;
  TJGdataTestAccess a(g);
  g.OpenTempFile(Fixture("host_realistic.txt"));
  EXPECT_FALSE(g.MojiCode);
  EXPECT_EQ(g.ZumenFile, u"C:\\dwg\\\u56F3\u9762 \u30B5\u30F3\u30D7\u30EB.dwg");
  EXPECT_EQ(g.LGrpScale[2], 2.0);
  EXPECT_EQ(g.LGrpScale[15], 50.0);
  EXPECT_EQ(g.ZumenXsize, 420.0);
  EXPECT_EQ(g.Mojisyu[10].H, 10.0);
  EXPECT_EQ(g.Mojisyu[4].C, 2);
  EXPECT_EQ(g.AreaX2, 420.0);
  EXPECT_TRUE(g.IPoints[1].flg);
  EXPECT_EQ(g.IPoints[1].x, 100.0);
  EXPECT_EQ(g.IPoints[2].sta, 2);
  EXPECT_EQ(g.IPointN, 2);
  EXPECT_EQ(g.CurLGrp, 1);
  EXPECT_EQ(g.LGrpName[1], u"\u57FA\u672C\u56F3");
  EXPECT_EQ(g.LayName[1 * 16 + 0], u"\u901A\u308A\u82AF");
  EXPECT_EQ(g.LayName[1 * 16 + 2], u"\u58C1 \u5916\u5468");
  EXPECT_EQ(g.LayStat[1 * 16 + 2], 1);
  EXPECT_EQ(g.CurLay, 0);
  EXPECT_EQ(g.CurCol, 3);
  EXPECT_EQ(g.CurLtp, 1);
  EXPECT_EQ(g.CurWid, 0);
  EXPECT_TRUE(g.WidF);
  EXPECT_EQ(g.CurMjs, 3);
  EXPECT_EQ(g.CurFont, u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");

  EXPECT_EQ(g.EntLineN, 3);
  EXPECT_EQ(g.Att(g.EntLine[0].att).Col, 2);
  EXPECT_EQ(g.Att(g.EntLine[0].att).Ltp, 2);
  EXPECT_EQ(g.EntLine[0].CrvNo, 0);
  EXPECT_EQ(g.EntLine[1].CrvNo, 1);
  EXPECT_EQ(g.EntLine[2].CrvNo, 1);
  EXPECT_EQ(g.EntCircN, 1);
  EXPECT_EQ(g.Att(g.EntCirc[0].att).IPNo, 1);
  EXPECT_EQ(g.EntArcN, 1);
  ASSERT_EQ(g.EntTextN, 1);
  EXPECT_EQ(g.EntText[0].st, u"\u4F1A\u8B70\u5BA4 \uFF21");
  EXPECT_EQ(g.EntText[0].cc, 4);
  EXPECT_EQ(g.EntText[0].mw, 3.0);
  EXPECT_EQ(g.Att(g.EntText[0].att).Col, 2);
  EXPECT_EQ(g.EntPntN, 1);
  EXPECT_EQ(g.EntMarkN, 1);
  EXPECT_EQ(g.Att(g.EntMark[0].att).Col, 3);
  ASSERT_EQ(g.EntDimN, 1);
  EXPECT_EQ(g.EntDim[0].txt.st, u"100");
  EXPECT_EQ(g.EntDim[0].lin.x2, 100.0);
  EXPECT_EQ(g.EntSld3N, 1);
  EXPECT_EQ(g.EntSld4N, 1);
  EXPECT_EQ(g.EntSld4[0].Color, 255);
  ASSERT_EQ(g.EntBlkN, 1);
  EXPECT_EQ(g.EntBlk[0].nam, u"\u30D6\u30ED\u30C3\u30AF\uFF11");
  EXPECT_EQ(g.EntN, 12);
  const int kinds[12] = {1, 1, 1, 2, 3, 4, 5, 6, 7, 10, 11, 8};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(g.EntNo[k].yn, kinds[k]) << k;
}

// A big file is decoded a piece at a time; it must read exactly like the
// whole text split into lines, whatever its line ends.
TEST_F(ExchangeFile, BigFileReadsLikeTheWholeText) {
  String text;
  const char16_t* const ends[] = {u"\r\n", u"\r", u"\n", u"\n\n", u"\r\r\n"};
  for (int k = 0; text.size() < 1'600'000; ++k) {
    text += u"ch 0 0 10 0 \"\u8868" + String(k % 7, u'\u30C6') + u" " +
            fs::path(std::to_string(k)).u16string();
    text += ends[k % 5];
    if (k % 3 == 0) text += u"lc" + fs::path(std::to_string(k % 9)).u16string() + u"\r\n";
  }
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    Put(path_, utf8 ? "\xEF\xBB\xBF" + Utf16ToUtf8(text) : platform::Utf16ToAnsi(text));
    TJGdata g;
    g.OpenTempFile(Path());
    TJGdata ref;
    TJGdataTestAccess r(ref);
    for (const String& line : SplitTextLines(text)) r.ParseTempLine(line);
    ASSERT_EQ(g.EntTextN, ref.EntTextN);
    ASSERT_EQ(g.EntN, ref.EntN);
    for (Integer k = 0; k < g.EntTextN; ++k) {
      ASSERT_EQ(g.EntText[k].st, ref.EntText[k].st) << k;
      ASSERT_EQ(g.Att(g.EntText[k].att).Col, ref.Att(ref.EntText[k].att).Col) << k;
    }
    EXPECT_EQ(TJGdataTestAccess(g).Col(), r.Col());
  }
}

// The first reading counts the lines that become records and reserves room
// for exactly that many, in blocks: one line too few and the list would grow
// to twice its room; lines of any length and start, blank ones, lone CRs and
// a line that a read piece cuts count as the parse takes them, and the line
// and text of a dimension count for the dimension only.
TEST_F(ExchangeFile, FirstReadingReservesTheRoomTheLinesTake) {
  std::string text = "lg0\r\nly0\r\n";
  const char* const ends[] = {"\r\n", "\n", "\r\n\r\n", "\n \t\n"};
  for (int k = 0; k < 4001; ++k) {
    text += std::string(static_cast<size_t>(k % 3), k % 2 ? ' ' : '\t');
    const std::string x = std::to_string(k) + (k % 2 == 0 ? std::string(70, '0') : "");
    text += x + " 0." + std::to_string(k % 97) + " " + x + ".5 -1" + ends[k % 4];
    if (k % 4 == 0) text += "ci " + std::to_string(k) + " 0 " + std::to_string(k % 9 + 1) + "\n";
    if (k % 4 == 1) text += "msg\n0 " + std::to_string(k) + " 10 " + std::to_string(k) + "\ncs 5 0 10 0 \"10\n";
  }
  ASSERT_GT(text.size(), platform::kReadPieceBytes);
  Put(path_, text);
  TJGdata g;
  ASSERT_TRUE(g.OpenTempFile(Path()));
  ASSERT_EQ(g.EntLineN, 4001);
  ASSERT_EQ(g.EntCircN, 1001);
  ASSERT_EQ(g.EntDimN, 1000);
  ASSERT_EQ(g.EntTextN, 0);
  EXPECT_EQ(g.EntLine.capacity(), 5000u);
  EXPECT_EQ(g.EntText.capacity(), 0u);
  EXPECT_EQ(g.EntNo.capacity(), 7000u);
}

// A big file is split into lines on a second thread and handed over in
// batches. Whatever the batch size, and wherever batches and read pieces end
// (inside a line, a joined field, a CR LF), the object is the one that
// parsing the lines one by one gives.
TEST_F(ExchangeFile, ReadingThreadReadsLikeOneThread) {
  auto num = [](int k) { return fs::path(std::to_string(k)).u16string(); };
  String text = u"file=C:\\dwg\\a b.dwg\r\nhk 1.5\r\nhs";
  for (int k = 1; k <= 16; ++k) text.append(u" ").append(num(k)).append(u".25");
  text += u"\r\nhzs 420 297\nhcw 1 2 3 4 5 6 7 8 9 10\nhch 2 3 4 5 6 7 8 9 10 11\n"
          u"hcd .5 .5 .5 .5 .5 .5 .5 .5 .5 .5\nhcc 1 2 3 4 5 6 7 8 9 10\nhn -1 -2 400 300\n"
          u"hp1 10 20\nhp2ch 30 40\nhrgb";
  for (int k = 0; k < 300; ++k) text.append(u" ").append(num(k * 41));
  text += u"\r\nlgn1\u5E73\u9762\u56F3 a\r\ncn$<\uFF2D\uFF33 \u660E\u671D>\r\ncn0 3.5 4 0.5 2\r\n";
  const String kinds[] = {
      u"lg1 2", u"ly3 1", u"lc5", u"lt2", u"lw3", u"pn4", u"cc2", u"cn3", u"z1",
      u"0.125 -7 1e3 12345.678901234567", u"ci 10 20 5", u"ci 10 20 5 0 90 1 0",
      u"pt 1 2", u"pt 1 2 1.5 45 3", u"sl 0 0 1 1", u"sl 0 0 1 0 1 1 0 1",
      u"sl 0 0 0 0 1 1", u"sc 0 0 3 1 0 0 360 1", u"se 1 1 3 0.5 10 0 90 1",
      u"so 0 0 3 1 0 0 360 1.5", u"sg 0 0 3 1 0 0 360 1.5", u"BL 5 6 \"block name ",
      u"ch 1 2 3 0 \"\u8868 text\"with \"quotes", u"cs 1 2 3 0 \"x=1", u"c3 1 2 3 4 \"\u30C6",
      u"msg", u"0 0 10 0", u"cs 0 0 10 0 \"10", u"pl", u"1 1 2 2", u"2 2 3 3", u"#",
      u"  \t 1   2\t3 4  ", u"   ", u"", u"hhp7", u"x 1 2 3", u"pt 1 2 3", u"ci 1 2 3 4 5",
      u"a=b c=d", u"pt\"1 2",
  };
  const char16_t* const ends[] = {u"\r\n", u"\n", u"\r", u"\r\n", u"\n\n"};
  for (int k = 0; text.size() < 3 * platform::kReadPieceBytes; ++k) {
    text += kinds[k % std::size(kinds)];
    if (k % 11 == 0) text.append(u" ").append(num(k));
    text += ends[k % std::size(ends)];
    // A line and a joined field longer than a read piece, once.
    if (k == 4000) text += u"ch 0 0 1 0 \"" + String(platform::kReadPieceBytes + 7, u'\u8868') + u"\r\n";
    if (k == 4001) text += u"9 8 7 " + String(platform::kReadPieceBytes, u'6') + u"\r\n";
    // A line of more fields than a line keeps.
    if (k == 4002) {
      for (int f = 0; f < 450; ++f) text.append(num(f % 7)).append(f % 5 ? u" " : u"\t ");
      text += u"\r\n";
    }
  }
  auto written = [](TJGdata& g) {
    g.S_Init();
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    return std::string(g.t_Mem.Stored(static_cast<size_t>(g.t_MemN)));
  };
  struct Seam {
    ~Seam() { jww_testing::ReadInBatchesOf(0); }
  } seam;
  for (const char* encoding : {"ANSI", "UTF-8", "UTF-16"}) {
    SCOPED_TRACE(encoding);
    const std::string e = encoding;
    std::string bytes = e == "ANSI" ? platform::Utf16ToAnsi(text) : "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    if (e == "UTF-16") {
      bytes = "\xFF\xFE";
      for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    }
    Put(path_, bytes);
    TJGdata ref;
    TJGdataTestAccess r(ref);
    for (const String& line : SplitTextLines(DecodeByBom(bytes))) r.ParseTempLine(line);
    const std::string want = written(ref);
    for (size_t lines : {size_t{1}, size_t{3}, size_t{0}}) {
      SCOPED_TRACE(lines);
      jww_testing::ReadInBatchesOf(lines);
      TJGdata g;
      ASSERT_TRUE(g.OpenTempFile(Path()));
      EXPECT_EQ(g.MojiCode, e == "UTF-8");
      EXPECT_EQ(g.EntN, ref.EntN);
      EXPECT_EQ(g.ZumenFile, ref.ZumenFile);
      EXPECT_EQ(g.Jikukaku, ref.Jikukaku);
      EXPECT_EQ(g.LGrpScale, ref.LGrpScale);
      EXPECT_EQ(g.LGrpName, ref.LGrpName);
      EXPECT_EQ(g.RGB, ref.RGB);
      EXPECT_EQ(g.AreaY2, ref.AreaY2);
      EXPECT_EQ(g.IPoints[2].y, ref.IPoints[2].y);
      EXPECT_EQ(g.IPoints[2].sta, ref.IPoints[2].sta);
      for (Integer k = 1; k <= 10; ++k) {
        EXPECT_EQ(g.Mojisyu[k].W, ref.Mojisyu[k].W);
        EXPECT_EQ(g.Mojisyu[k].D, ref.Mojisyu[k].D);
        EXPECT_EQ(g.Mojisyu[k].C, ref.Mojisyu[k].C);
      }
      EXPECT_EQ(g.CurMjsW, ref.CurMjsW);
      EXPECT_EQ(g.CurFont, ref.CurFont);
      for (Integer k = 0; k < g.EntLineN && k < ref.EntLineN; ++k)
        ASSERT_EQ(g.EntLine[k].x2, ref.EntLine[k].x2) << k;
      EXPECT_TRUE(written(g) == want);
    }
  }
}

// In code page 932 a first byte takes a line feed after it as its second byte,
// so two lines are one; this must hold where the file's read pieces meet too.
TEST_F(ExchangeFile, LineFeedTakenByAFirstByteJoinsLinesAnywhere) {
  constexpr size_t kPiece = 1 << 18;  // where the reader's pieces end, when a line does
  std::string bytes;
  for (int k = 0; bytes.size() < 5 * kPiece; ++k) {
    std::string line = "ch 0 0 10 0 \"\x95\x5C" + std::to_string(k) + (k % 50 ? "\n" : "\x82\n");
    const size_t boundary = (bytes.size() / kPiece + 1) * kPiece;
    if (bytes.size() + line.size() + 20 > boundary) {
      line = "ch 0 0 10 0 \"";
      line += std::string(boundary - bytes.size() - line.size() - 2, 'x') + "\x82\n";
    }
    bytes += line;
  }
  Put(path_, bytes);
  TJGdata g;
  g.OpenTempFile(Path());
  TJGdata ref;
  TJGdataTestAccess r(ref);
  for (const String& line : SplitTextLines(DecodeByBom(bytes))) r.ParseTempLine(line);
  ASSERT_EQ(g.EntTextN, ref.EntTextN);
  for (Integer k = 0; k < g.EntTextN; ++k) ASSERT_EQ(g.EntText[k].st, ref.EntText[k].st) << k;
  EXPECT_EQ(ref.EntText[0].st, u"\u8868" u"0\u30FB" u"ch 0 0 10 0 \"\u8868" u"1");
}

TEST_F(ExchangeFile, EmptyBufferWritesHq) {
  TJGdata g;
  EXPECT_TRUE(g.SaveTempFile(Path()));
  EXPECT_EQ(Get(path_), "hq\r\n");
}

TEST_F(ExchangeFile, LinesAreWrittenUnchangedWithCrLf) {
  Put(path_, "an old and longer exchange file\r\n");
  TJGdata g;
  g.SendMem(u"lc2");
  g.SendMem(u"ch 0 0 10 0 \"a\"");
  g.SendMem(u"ch 0 0 10 0 \"\u8868");
  g.SendMem(u"");
  EXPECT_TRUE(g.SaveTempFile(Path()));
  const std::string sjis = platform::Utf16ToAnsi(u"\u8868");
  EXPECT_EQ(sjis, "\x95\x5C");
  EXPECT_EQ(Get(path_), "lc2\r\nch 0 0 10 0 \"a\"\r\nch 0 0 10 0 \"" + sjis + "\r\n\r\n");
  EXPECT_EQ(FilesInDir(), 1u);
}

// What came in as UTF-8 with its mark goes back that way; everything else in
// the ANSI code page.
TEST_F(ExchangeFile, WrittenInTheEncodingItCameIn) {
  struct Row {
    const char* file;
    bool mark;
  };
  for (const Row& r : {Row{"small_utf8_bom.txt", true}, Row{"small_utf16le_bom.txt", false},
                       Row{"small_utf16be_bom.txt", false}, Row{"small_cp932.txt", false},
                       Row{"small_utf8_nobom.txt", false}}) {
    SCOPED_TRACE(r.file);
    TJGdata g;
    g.OpenTempFile(Fixture(r.file));
    g.S_Init();
    g.SendMem(u"lgn" + g.LGrpName[1]);
    g.SendMem(u"ch 0 0 10 0 \"\u8868");
    ASSERT_TRUE(g.SaveTempFile(Path()));
    const String text = u"lgn" + g.LGrpName[1] + u"\r\nch 0 0 10 0 \"\u8868\r\n";
    const std::string expect =
        r.mark ? "\xEF\xBB\xBF" + Utf16ToUtf8(text) : platform::Utf16ToAnsi(text);
    EXPECT_EQ(Get(path_), expect);
  }
  // A UTF-8 file without a mark comes back byte for byte in the ANSI code page.
  TJGdata g;
  g.OpenTempFile(Fixture("small_utf8_nobom.txt"));
  g.SendMem(u"lgn" + g.LGrpName[1]);
  g.SaveTempFile(Path());
  EXPECT_EQ(Get(path_), "lgn" + Utf16ToUtf8(kPlan) + "\r\n");
}

// Plain ASCII lines go out as stored and the others converted: the file is
// the same as the whole text converted at once, over several pieces, in a
// code page that keeps ASCII and (elsewhere than Windows) in one that does not.
TEST_F(ExchangeFile, MixedLinesInTheAnsiCodePage) {
  String text;
  TJGdata g;
  for (int i = 0; i < 60000; ++i) {
    String line = u"0 0 " + String(1 + i % 40, u'1');
    if (i % 3 == 0) line = u"ch 0 0 10 0 \"\u8868\u00E9" + line;  // one it cannot hold
    if (i % 11 == 0) line = String(u"cn\"") + char16_t(0xD800);   // a lone surrogate
    if (i % 29 == 0) line = u"";
    g.SendMem(line);
    text += line + u"\r\n";
  }
  std::vector<const char*> codePages = {"CP932"};
#ifndef _WIN32
  codePages.push_back("UTF-16LE");
  codePages.push_back("ISO-2022-JP");
#endif
  for (const char* codePage : codePages) {
    SCOPED_TRACE(codePage);
#ifndef _WIN32
    ASSERT_TRUE(platform::SetAnsiCodePage(codePage));
#endif
    ASSERT_TRUE(g.SaveTempFile(Path()));
    EXPECT_TRUE(Get(path_) == platform::Utf16ToAnsi(text));
  }
#ifndef _WIN32
  ASSERT_TRUE(platform::SetAnsiCodePage("CP932"));
#endif
}

TEST_F(ExchangeFile, FailedWriteLeavesNoExchangeFile) {
  for (std::int64_t after : {0, 3, 100}) {
    SCOPED_TRACE(after);
    Put(path_, "host content\r\n");
    TJGdata g;
    for (int k = 0; k < 50; ++k) g.SendMem(u"0 0 100 100");
    platform::testing::FailWritesAfter(after);
    EXPECT_FALSE(g.SaveTempFile(Path()));
    platform::testing::FailWritesAfter(-1);
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(FilesInDir(), 0u);  // no temporary file either
  }
}

}  // namespace
