// Decoding of table, settings and exchange files by their byte-order mark,
// and the line rules shared by all of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Text.h"
#include "util/TextDecode.h"

namespace {

TEST(DecodeByBom, PicksTheEncodingByItsMark) {
  struct Case {
    std::string bytes;
    String text;
    TextEncoding encoding;
  };
  using std::string_literals::operator""s;
  const Case cases[] = {
      // no mark: the ANSI code page (932 here)
      {"", u"", TextEncoding::Ansi},
      {"a,b\r\n", u"a,b\r\n", TextEncoding::Ansi},
      {"\x82\xA0", u"あ", TextEncoding::Ansi},
      // UTF-8
      {"\xEF\xBB\xBF", u"", TextEncoding::Utf8Bom},
      {"\xEF\xBB\xBF" "a\xE3\x81\x82\xF0\x9F\x98\x80", u"aあ\U0001F600", TextEncoding::Utf8Bom},
      {"\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF", TextEncoding::Utf8Bom},  // only one mark is dropped
      // invalid UTF-8: one U+FFFD per broken piece, the rest is kept
      {"\xEF\xBB\xBF" "a\xFF" "b", u"a\uFFFDb", TextEncoding::Utf8Bom},
      {"\xEF\xBB\xBF" "a\xE3\x81", u"a\uFFFD", TextEncoding::Utf8Bom},      // cut off at the end
      {"\xEF\xBB\xBF\xE3\x81" "A", u"\uFFFDA", TextEncoding::Utf8Bom},      // cut off before ASCII
      {"\xEF\xBB\xBF\xC0\x80", u"\uFFFD\uFFFD", TextEncoding::Utf8Bom},     // overlong NUL
      {"\xEF\xBB\xBF\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", TextEncoding::Utf8Bom},  // surrogate
      {"\xEF\xBB\xBF\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", TextEncoding::Utf8Bom},
      {"\xEF\xBB\xBF\x80\xBF", u"\uFFFD\uFFFD", TextEncoding::Utf8Bom},     // stray continuations
      // UTF-16 little-endian
      {"\xFF\xFE", u"", TextEncoding::Utf16LE},
      {"\xFF\xFE" "A\0B\0"s, u"AB", TextEncoding::Utf16LE},
      {"\xFF\xFE" "A\0B"s, u"A", TextEncoding::Utf16LE},  // odd last byte dropped
      {"\xFF\xFE" "B0=\xD8\x00\xDE"s, u"あ\U0001F600", TextEncoding::Utf16LE},
      {"\xFF\xFE\x00\xD8" "A\0"s, u"\xD800" "A", TextEncoding::Utf16LE},  // kept as it is
      // UTF-16 big-endian
      {"\xFE\xFF", u"", TextEncoding::Utf16BE},
      {"\xFE\xFF\0A0B"s, u"Aあ", TextEncoding::Utf16BE},
      {"\xFE\xFF\0"s, u"", TextEncoding::Utf16BE},
      {"\xFE\xFF\0A\0\r\0\n"s, u"A\r\n", TextEncoding::Utf16BE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    TextEncoding encoding = TextEncoding::Ansi;
    EXPECT_EQ(Units(DecodeByBom(c.bytes, &encoding)), Units(c.text));
    EXPECT_EQ(encoding, c.encoding);
  }
}

TEST(Utf16ToUtf8, EncodesAndReplacesLoneSurrogates) {
  struct Case {
    String text;
    std::string bytes;
  };
  const Case cases[] = {
      {u"", ""},
      {u"A~", "A~"},
      {u"é", "\xC3\xA9"},
      {u"あ", "\xE3\x81\x82"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\xD800", "\xEF\xBF\xBD"},
      {u"a\xDC00" "b", "a\xEF\xBF\xBD" "b"},
      {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // the wrong order is no pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Units(c.text));
    EXPECT_EQ(Hex(Utf16ToUtf8(c.text)), Hex(c.bytes));
  }
}

// Every character through both converters, against a plain reference.
TEST(Utf8, EveryCharacterRoundTrips) {
  String text;
  std::string expected;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c < 0x10000) {
      text += static_cast<char16_t>(c);
    } else {
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    if (c < 0x80) {
      expected += static_cast<char>(c);
    } else if (c < 0x800) {
      expected += static_cast<char>(0xC0 | (c >> 6));
      expected += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      expected += static_cast<char>(0xE0 | (c >> 12));
      expected += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      expected += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      expected += static_cast<char>(0xF0 | (c >> 18));
      expected += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      expected += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      expected += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  const std::string bytes = Utf16ToUtf8(text);
  EXPECT_TRUE(bytes == expected);
  EXPECT_TRUE(Utf8ToUtf16(bytes) == text);
}

TEST(SplitTextLines, LineBreaksNulAndLongLines) {
  struct Case {
    String text;
    size_t maxLength;
    std::vector<String> lines;
  };
  const Case cases[] = {
      {u"", 0, {}},
      {u"a", 0, {u"a"}},
      {u"a\r\nb", 0, {u"a", u"b"}},
      {u"a\rb\nc\r\nd", 0, {u"a", u"b", u"c", u"d"}},
      // a final break adds no line; empty lines inside are lines
      {u"a\r\n", 0, {u"a"}},
      {u"a\n", 0, {u"a"}},
      {u"a\r", 0, {u"a"}},
      {u"\r\n", 0, {u""}},
      {u"\r\n\r\n", 0, {u"", u""}},
      {u"a\n\nb", 0, {u"a", u"", u"b"}},
      {u"a\r\r\nb", 0, {u"a", u"", u"b"}},
      {u"a\n\rb", 0, {u"a", u"", u"b"}},  // LF CR is two breaks
      {u"a\n\r", 0, {u"a", u""}},
      // a NUL ends the text
      {String(u"a\r\nb\0c\r\nd", 9), 0, {u"a", u"b"}},
      {String(u"\0abc", 4), 0, {}},
      {String(u"ab\n\0", 4), 0, {u"ab"}},
      {String(u"ab\r\0\n", 5), 0, {u"ab"}},
      // long lines are cut
      {u"abcdef\nxy", 4, {u"abcd", u"xy"}},
      {u"abcd\r\nabcde", 4, {u"abcd", u"abcd"}},
      {u"abcdef", 0, {u"abcdef"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Units(c.text) + " max " + std::to_string(c.maxLength));
    EXPECT_EQ(SplitTextLines(c.text, c.maxLength), c.lines);
    if (c.maxLength == 0) {
      std::vector<String> seen;
      ForEachTextLine(c.text, [&](std::u16string_view line) { seen.emplace_back(line); });
      EXPECT_EQ(seen, c.lines);
    }
  }
}

}  // namespace
