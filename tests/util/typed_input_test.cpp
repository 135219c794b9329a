// What a user types or saves: numbers with full-width characters, and table
// text that is UTF-8 without a byte-order mark.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "util/TextDecode.h"
#include "util/TypedNumber.h"

namespace {

// The whole text has to be a number: blanks at either end, U+3000 included, are dropped, but
// "1.5mm" gives no value rather than 1.5, and "1 2" is refused too.
TEST(TypedNumber, StrictlyANumber) {
  struct {
    const char16_t* text;
    // Empty means the text is refused, which keeps a refusal distinct from a typed zero. Values
    // are compared exactly, so "1E-2" must give the same double as the literal 0.01.
    std::optional<double> value;
  } cases[] = {
      {u"1.5", 1.5},
      {u" -2 ", -2},
      {u"+.5", 0.5},
      {u"3.", 3},
      {u"1e3", 1000},
      {u"1E-2", 0.01},
      // full-width forms
      {u"１．５", 1.5},
      {u"－１", -1},
      {u"\u22121", -1},  // the minus sign
      {u"\u3000２\u3000", 2},
      // not numbers
      {u"", std::nullopt},
      {u" ", std::nullopt},
      {u"a", std::nullopt},
      {u"1.5mm", std::nullopt},
      {u"inf", std::nullopt},
      {u"nan", std::nullopt},
      {u"1,5", std::nullopt},
      {u"1e", std::nullopt},
      {u".", std::nullopt},
      {u"--1", std::nullopt},
      {u"1 2", std::nullopt},
      {u"0x10", std::nullopt},
      {u"1e999", std::nullopt},  // not finite
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseTypedNumber(c.text), c.value) << Utf16ToUtf8(c.text);
  }
}

// One malformed sequence anywhere makes the whole text Ansi, and so does pure ASCII. The surrogate
// row would decode to U+D800, and F4 90 80 80 to 0x110000, one past the last code point.
TEST(TableBytes, Utf8WithoutAMarkIsReadAsUtf8) {
  struct {
    const char* what;
    // A plain literal ends at its first zero byte, so the UTF-16 row uses U+8868, whose bytes 68
    // 88 contain none.
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"ASCII only", "a,b\r\n", TextEncoding::Ansi},
      {"two, three and four bytes", "\xC3\xA9\xE8\xA1\xA8\xF0\x9F\x98\x80", TextEncoding::Utf8},
      {"a long ASCII run first", std::string(100, 'a') + "\xE8\xA1\xA8", TextEncoding::Utf8},
      {"code page 932", "\x95\x5C,\x82\xA0", TextEncoding::Ansi},
      {"one bad byte at the end", "\xE8\xA1\xA8\xFF", TextEncoding::Ansi},
      {"cut off at the end", "\xE8\xA1\xA8\xE8\xA1", TextEncoding::Ansi},
      {"an overlong form", "\xC0\xAF\xE8\xA1\xA8", TextEncoding::Ansi},
      {"overlong in three bytes", "\xE0\x80\xAF", TextEncoding::Ansi},
      {"a surrogate", "\xED\xA0\x80", TextEncoding::Ansi},
      {"past U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Ansi},
      {"the mark decides", "\xEF\xBB\xBF\xE8\xA1\xA8", TextEncoding::Utf8Bom},
      {"UTF-16 by its mark", "\xFF\xFE\x68\x88", TextEncoding::Utf16LE},
  };
  for (const auto& c : cases) {
    TextEncoding found;
    const String text = DecodeTableBytes(c.bytes, &found);
    EXPECT_EQ(found, c.encoding) << c.what;
    // Only rows expected as unmarked UTF-8 have their text compared; the others check the encoding
    // alone.
    if (c.encoding == TextEncoding::Utf8) EXPECT_EQ(text, Utf8ToUtf16(c.bytes)) << c.what;
  }
}

}  // namespace
