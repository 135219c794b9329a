// The one UTF-8 / UTF-16 codec under both error rules: lone surrogates
// replaced, or kept so that any UTF-16 text comes back unchanged.
#include <gtest/gtest.h>

#include <string>

#include "base/Utf.h"
#include "tests/support/Text.h"

namespace {

TEST(Utf, LoneSurrogatesReplacedOrKept) {
  struct Case {
    String text;
    std::string replaced, kept;
  } cases[] = {
      {u"a\u00E9\u8868", "a\xC3\xA9\xE8\xA1\xA8", "a\xC3\xA9\xE8\xA1\xA8"},
      {u"\U00020BB7", "\xF0\xA0\xAE\xB7", "\xF0\xA0\xAE\xB7"},  // a pair is one character
      // lone halves, the wrong order, a half at the end
      {String(1, char16_t(0xD800)), "\xEF\xBF\xBD", "\xED\xA0\x80"},
      {String(u"x") + char16_t(0xDC00) + char16_t(0xD800), "x\xEF\xBF\xBD\xEF\xBF\xBD",
       "x\xED\xB0\x80\xED\xA0\x80"},
      {String(u"y") + char16_t(0xDBFF), "y\xEF\xBF\xBD", "y\xED\xAF\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Utf16ToUtf8(c.text)), Hex(c.replaced)) << Units(c.text);
    EXPECT_EQ(Hex(Utf16ToUtf8(c.text, LoneSurrogates::Keep)), Hex(c.kept)) << Units(c.text);
    EXPECT_EQ(Units(Utf8ToUtf16(c.kept, LoneSurrogates::Keep)), Units(c.text));
    // Read with the replacing rule, a kept surrogate is a broken sequence.
    const String read = Utf8ToUtf16(c.kept);
    EXPECT_EQ(read.find_first_of(u"\xD800\xDBFF\xDC00"), String::npos) << Units(read);
  }
}

}  // namespace
