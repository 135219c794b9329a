// The ANSI code page: Japanese text files without a byte-order mark, and the
// exchange file written back for the host. Both builds run these with code
// page 932 (the default setting here, the system's under Wine with a Japanese
// locale) and must give the same bytes and the same text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "tests/support/Text.h"
#include "util/TextDecode.h"

namespace {

struct Case {
  std::string bytes;
  String text;
};

TEST(AnsiCodePage, RoundTripsJapaneseText) {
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
      // user-defined characters, and the IBM extensions Windows prefers
      {"\xF0\x40\xF9\xFC", u"\uE000\uE757"},
      {"\xFA\x40\xFA\x5C", u"\u2170\u7E8A"},
      // the bytes Windows gives private-use characters and U+0080
      {"\x80\xA0\xFD\xFE\xFF", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(Units(platform::AnsiToUtf16(c.bytes)), Units(c.text));
    EXPECT_EQ(Hex(platform::Utf16ToAnsi(c.text)), Hex(c.bytes));
  }
}

// Text the code page cannot hold as it is: the nearest character ('¥' as the
// 0x5C that Japanese fonts show as a yen sign), or '?'.
TEST(AnsiCodePage, WritesTheBestFitOrTheDefaultCharacter) {
  const Case cases[] = {
      {"\x5C" "e" "u" "c", u"\u00A5\u00E9\u00FC\u00A9"},  // ¥ é ü ©
      {"AAaa" "\x7C" "\x81\xCA", u"\u00C0\u00C5\u00E0\u00E5\u00A6\u00AC"},
      // − 〜 ‖ — ‾: the JIS-table characters that code page 932 puts elsewhere
      {"?????", u"\u2212\u301C\u2016\u2014\u203E"},
      {"\x81\x7C\x81\x60\x81\x61\x81\x5C\x81\x50", u"\uFF0D\uFF5E\u2225\u2015\uFFE3"},
      // each half of a surrogate pair, and a lone surrogate, is one '?'
      {"x??y?z?", u"x\U0001F600y\xD800z\xDC00"},
      {"\x81\x45", u"\u30FB"},  // the default character when decoding
      {"?\x81\x45", u"\uFFFD\u30FB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Units(c.text));
    EXPECT_EQ(Hex(platform::Utf16ToAnsi(c.text)), Hex(c.bytes));
  }
}

// Bytes that are not a character of the code page decode to U+30FB, and a
// first byte takes whatever byte follows it (a line feed too) except a NUL.
TEST(AnsiCodePage, ReadsBrokenBytesAsWindowsDoes) {
  const Case cases[] = {
      {"\x82", u"\u30FB"},                     // a first byte at the very end
      {"\x82\x0A" "a\n", u"\u30FB" "a\n"},     // ... before a line feed
      {"\x82\x0D\x0A", u"\u30FB\n"},           // ... before CR LF
      {std::string("\x82\0a", 3), std::u16string(u"\u30FB\0a", 3)},
      {"\x82,\x82\xA0", u"\u30FB\u3042"},       // an unassigned pair
      {"\x85\x40\xFC\xFC", u"\u30FB\u30FB"},
      {"\x82\x82\xA0", u"\uFF42\uF8F0"},        // a first byte as second byte
      {"a\xFD" "b\xA0", u"a\uF8F1b\uF8F0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(Units(platform::AnsiToUtf16(c.bytes)), Units(c.text));
  }
}

// However a text is cut into pieces, the decoder kept across them gives what
// the whole text gives.
TEST(AnsiCodePage, PiecesGiveWhatTheWholeGives) {
  const std::string bytes =
      "a\x82\xA0\x82\n\x95\x5C\x82\x82\xA0\x82\x82\x82\x82\x81\r\n\xB1\xFF\x82";
  const String whole = platform::AnsiToUtf16(bytes);
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    for (size_t cut2 = cut; cut2 <= bytes.size(); ++cut2) {
      String out = u"kept";
      platform::AnsiDecoder decoder;
      decoder.Decode(std::string_view(bytes).substr(0, cut), out);
      decoder.Decode(std::string_view(bytes).substr(cut, cut2 - cut), out);
      decoder.Decode(std::string_view(bytes).substr(cut2), out);
      decoder.Finish(out);
      ASSERT_EQ(Units(out), Units(u"kept" + whole)) << cut << " " << cut2;
    }
  }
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
// Other code pages, named by their iconv names, go through iconv.
TEST(AnsiCodePage, SettingChoosesTheCodePage) {
  EXPECT_FALSE(platform::SetAnsiCodePage("NO-SUCH-CODE-PAGE"));
  EXPECT_FALSE(platform::SetAnsiCodePage(""));
  EXPECT_EQ(platform::AnsiToUtf16("\x82\xA0\x82"), u"あ\u30FB");  // unchanged after a refusal
  EXPECT_TRUE(platform::AnsiCodePageKeepsAscii());

  ASSERT_TRUE(platform::SetAnsiCodePage("CP1252"));
  EXPECT_TRUE(platform::AnsiCodePageKeepsAscii());
  EXPECT_EQ(platform::AnsiToUtf16("caf\xE9 \x80"), u"café €");
  EXPECT_EQ(platform::Utf16ToAnsi(u"café €あ"), "caf\xE9 \x80?");

  // Undecodable bytes give U+FFFD each; a character cut by a piece is
  // completed by the next one, and cut off at the end it is one U+FFFD.
  ASSERT_TRUE(platform::SetAnsiCodePage("EUC-JP"));
  EXPECT_EQ(Units(platform::AnsiToUtf16("a\xA4\xA2\xFF" "b\xA4")), Units(u"aあ\uFFFDb\uFFFD"));
  String out;
  platform::AnsiDecoder decoder;
  for (std::string_view piece : {"a\xA4", "\xA2\xA4", "", "\xA4\xA4", "\xA2\xA4"})
    decoder.Decode(piece, out);
  decoder.Finish(out);
  EXPECT_EQ(Units(out), Units(u"aあいあ\uFFFD"));
  EXPECT_EQ(platform::Utf16ToAnsi(u"x\U0001F600y\xD800"), "x?y?");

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

  // The names of Windows' code page 932 choose the table again.
  for (const char* name : {"cp932", "WINDOWS-31J", "MS932"}) {
    ASSERT_TRUE(platform::SetAnsiCodePage("CP1252"));
    ASSERT_TRUE(platform::SetAnsiCodePage(name));
    EXPECT_EQ(Hex(platform::Utf16ToAnsi(u"\u00A5\u2170")), Hex("\x5C\xFA\x40")) << name;
  }
}
#endif

}  // namespace
