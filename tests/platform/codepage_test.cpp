// The ANSI code page: Japanese text files without a byte-order mark, and the
// exchange file written back for the host.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "tests/platform/TextDump.h"
#include "util/TextDecode.h"

#ifndef _WIN32
#include "platform/posix/AnsiCodePage.h"
#endif

namespace {

// Runs with code page 932: the default setting here, the system's under
// Wine with a Japanese locale.
TEST(AnsiCodePage, RoundTripsJapaneseText) {
  struct Case {
    std::string bytes;
    String text;
  };
  const Case cases[] = {
      {"", u""},
      {"plain ASCII, 1.5\r\n", u"plain ASCII, 1.5\r\n"},
      // where code page 932 differs from the JIS tables
      {"\x5C", u"\\"},
      {"\x81\x60", u"\uFF5E"},
      {"\x87\x40", u"\u2460"},
      {"\x5C\x81\x60\x87\x40", u"\\\uFF5E\u2460"},
      // second bytes that look like ASCII ('\\' and '@')
      {"\x95\x5C\x83\x5C", u"表ソ"},
      {"\x82\xA0\x40", u"あ@"},
      // half-width katakana are single bytes
      {"\xB1\xDD", u"ｱﾝ"},
      {"a,\x95\x5C\t\x82\xA0 b\r\n", u"a,表\tあ b\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(Units(platform::AnsiToUtf16(c.bytes)), Units(c.text));
    EXPECT_EQ(Hex(platform::Utf16ToAnsi(c.text)), Hex(c.bytes));
  }
}

TEST(AnsiCodePage, BadInputDoesNotStopTheConversion) {
  // Characters code page 932 lacks become '?'.
  EXPECT_EQ(platform::Utf16ToAnsi(u"a\u00E9b\u20ACc"), "a?b?c");
#ifndef _WIN32
  // Undecodable bytes give U+FFFD each and decoding goes on. (Windows uses
  // its own replacement characters.)
  struct Case {
    std::string bytes;
    String text;
  };
  const Case cases[] = {
      {"\x82", u"\uFFFD"},                    // first byte at the very end
      {"\x82,\x82\xA0", u"\uFFFD,あ"},        // second byte missing
      {"a\xFF" "b", u"a\uFFFDb"},             // no such byte
      {"\x82\xA0\xFD\xFE\x82\xA0", u"あ\uFFFD\uFFFDあ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(Units(platform::AnsiToUtf16(c.bytes)), Units(c.text));
  }
  // One '?' per character: a surrogate pair is one, a lone surrogate too.
  EXPECT_EQ(platform::Utf16ToAnsi(u"x\U0001F600y\xD800z\xDC00"), "x?y?z?");
#else
  const String decoded = platform::AnsiToUtf16("a\xFF" "b\x82");
  ASSERT_GE(decoded.size(), 3u);
  EXPECT_EQ(decoded.substr(0, 1), u"a");
  EXPECT_NE(decoded.find(u'b'), String::npos);
#endif
}

TEST(AnsiCodePage, LongMixedTextSurvivesTheRoundTrip) {
  // Long stretches of both kinds, so that every buffer has to grow.
  String text;
  for (int i = 0; i < 20000; ++i) {
    text += u"表ソ①ｱ～";
    if (i % 7 == 0) text += u"abc,12.5\r\n";
    if (i % 1000 == 0) text += String(5000, u'x');
  }
  const std::string bytes = platform::Utf16ToAnsi(text);
  EXPECT_EQ(platform::AnsiToUtf16(bytes), text);
  EXPECT_EQ(DecodeByBom(bytes), text);
}

#ifndef _WIN32
// Long texts go through lookup tables filled from iconv: every byte pair and
// every character must come out as iconv itself has it.
TEST(AnsiCodePage, TablesAgreeWithIconvEverywhere) {
  using platform::posix::testing::AnsiPath;
  using platform::posix::testing::UseAnsiPath;
  for (const char* codePage : {"CP932", "CP1252", "EUC-KR", "EUC-JP"}) {
    SCOPED_TRACE(codePage);
    ASSERT_TRUE(platform::SetAnsiCodePage(codePage));
    // Each sequence between ASCII neighbours, so cut-off sequences show too.
    std::string bytes;
    for (int lead = 0x80; lead < 0x100; ++lead) {
      for (int trail = 0; trail < 0x100; ++trail) {
        bytes += 'A';
        bytes += static_cast<char>(lead);
        bytes += static_cast<char>(trail);
      }
    }
    bytes += '\x82';  // a first byte at the very end
    String text;
    for (std::uint32_t u = 1; u < 0x10000; ++u) {
      text += u'a';
      text += static_cast<char16_t>(u);
    }
    text += u"\U0001F600\xD800";

    UseAnsiPath(AnsiPath::IconvOnly);
    const String decodedByIconv = platform::AnsiToUtf16(bytes);
    const std::string encodedByIconv = platform::Utf16ToAnsi(text);
    UseAnsiPath(AnsiPath::TablesOnly);
    const String decodedByTable = platform::AnsiToUtf16(bytes);
    const std::string encodedByTable = platform::Utf16ToAnsi(text);
    UseAnsiPath(AnsiPath::BySize);
    EXPECT_TRUE(decodedByTable == decodedByIconv);
    EXPECT_TRUE(encodedByTable == encodedByIconv);
    EXPECT_EQ(platform::AnsiToUtf16(bytes), decodedByIconv);  // by size: long, so tables
  }
  ASSERT_TRUE(platform::SetAnsiCodePage("CP932"));
}

TEST(AnsiCodePage, SettingChoosesTheCodePage) {
  EXPECT_FALSE(platform::SetAnsiCodePage("NO-SUCH-CODE-PAGE"));
  EXPECT_FALSE(platform::SetAnsiCodePage(""));
  EXPECT_EQ(platform::AnsiToUtf16("\x82\xA0"), u"あ");  // unchanged after a refusal

  EXPECT_TRUE(platform::AnsiCodePageKeepsAscii());
  // Appended to what the buffer holds, short (through iconv) and long (tables).
  for (const size_t repeat : {size_t{1}, size_t{100000}}) {
    std::string bytes;
    String expect = u"kept";
    for (size_t k = 0; k < repeat; ++k) {
      bytes += "a\x82\xA0";
      expect += u"aあ";
    }
    String out = u"kept";
    platform::AnsiToUtf16(bytes, out);
    EXPECT_TRUE(out == expect) << repeat;
  }
  ASSERT_TRUE(platform::SetAnsiCodePage("CP1252"));
  EXPECT_TRUE(platform::AnsiCodePageKeepsAscii());
  EXPECT_EQ(platform::AnsiToUtf16("caf\xE9 \x80"), u"café €");
  EXPECT_EQ(platform::Utf16ToAnsi(u"café €あ"), "caf\xE9 \x80?");

  // A code page that is not a superset of ASCII goes through iconv entirely.
  ASSERT_TRUE(platform::SetAnsiCodePage("UTF-16LE"));
  EXPECT_FALSE(platform::AnsiCodePageKeepsAscii());
  EXPECT_EQ(platform::AnsiToUtf16(std::string("a\0\x42\x30", 4)), u"aあ");
  EXPECT_EQ(platform::Utf16ToAnsi(u"aあ"), std::string("a\0\x42\x30", 4));

  // A shifting code page returns to ASCII before plain text and at the end.
  ASSERT_TRUE(platform::SetAnsiCodePage("ISO-2022-JP"));
  EXPECT_EQ(Hex(platform::Utf16ToAnsi(u"aあb\u00E9い")),
            Hex("a\x1B$B$\x22\x1B(Bb?\x1B$B$$\x1B(B"));
  EXPECT_EQ(platform::AnsiToUtf16("a\x1B$B$\x22\x1B(Bb"), u"aあb");

  ASSERT_TRUE(platform::SetAnsiCodePage("CP932"));
  EXPECT_EQ(platform::AnsiToUtf16("\x87\x40"), u"\u2460");
}
#endif

}  // namespace
