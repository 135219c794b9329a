// Number texts of the exchange and settings files, 0-based accessors and the
// half-width character class.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "util/MyFunc.h"

namespace {

using ::testing::PrintToString;

// A decimal text read digit by digit: an exact integer sum while it has
// fewer than 19 significant digits, then in long double, divided by ten to the
// number of fraction digits. 0 for anything but digits and one full stop.
Double DigitByDigit(std::u16string_view s) {
  std::uint64_t mant = 0;
  int significant = 0, fraction = 0;
  long double big = 0.0L;
  bool isBig = false, dot = false;
  for (char16_t c : s) {
    if (c == u'.' && !dot) {
      dot = true;
      continue;
    }
    if (c < u'0' || c > u'9') return 0.0;
    const unsigned d = static_cast<unsigned>(c - u'0');
    if (dot) ++fraction;
    if (!isBig && significant < 19) {
      mant = mant * 10u + d;
      if (mant != 0) ++significant;
      continue;
    }
    if (!isBig) big = static_cast<long double>(mant);
    isBig = true;
    big = big * 10.0L + d;
  }
  long double scale = 1.0L;
  for (int k = 0; k < fraction; ++k) scale *= 10.0L;
  return static_cast<Double>((isBig ? big : static_cast<long double>(mant)) / scale);
}

struct IntCase {
  String text;
  Integer value;
};

TEST(StrToIntSafe, Table) {
  const IntCase cases[] = {
      // plain decimals
      {u"0", 0},
      {u"42", 42},
      {u"+7", 7},
      {u"-15", -15},
      {u"007", 7},
      {u" 42", 42},
      {u"  12", 12},
      // range
      {u"2147483647", 2147483647},
      {u"-2147483648", std::numeric_limits<Integer>::min()},
      {u"2147483648", 0},
      {u"-2147483649", 0},
      {u"99999999999", 0},
      {u"00000000000000000000012", 12},
      // hex forms
      {u"$1F", 31},
      {u"$F", 15},
      {u"$f", 15},
      {u"0x10", 16},
      {u"0X10", 16},
      {u"x10", 16},
      {u"X1a", 26},
      {u"-$A", -10},
      {u"+$A", 10},
      {u"$FFFFFFFF", -1},
      {u"$7FFFFFFF", 2147483647},
      {u"$80000000", std::numeric_limits<Integer>::min()},
      {u"-$FFFFFFFF", 1},
      {u"$000000000001", 1},
      {u"$100000000", 0},
      {u"$G", 0},
      {u"$", 0},
      {u"0x", 0},
      {u"-", 0},
      {u"$ 1", 0},
      // malformed or trailing characters
      {u"", 0},
      {u" ", 0},
      {u"+", 0},
      {u"42 ", 0},
      {u"12 ", 0},
      {u"1.0", 0},
      {u"\t5", 0},
      {u"- 5", 0},
      {u"+-5", 0},
      {u"5a", 0},
      {u"1e3", 0},
      {u"\uFF11\uFF12", 0},  // full-width digits are not digits
  };
  for (const IntCase& c : cases) {
    EXPECT_EQ(StrToIntSafe(c.text), c.value) << "input " << PrintToString(c.text);
  }
}

TEST(IntToText, Table) {
  const struct {
    Integer value;
    String text;
  } cases[] = {
      {0, u"0"},
      {7, u"7"},
      {-7, u"-7"},
      {1200, u"1200"},
      {2147483647, u"2147483647"},
      {std::numeric_limits<Integer>::min(), u"-2147483648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntToText(c.value), c.text) << "value " << c.value;
    EXPECT_EQ(StrToIntSafe(IntToText(c.value)), c.value);
  }
}

struct FloatCase {
  String text;
  Double value;
};

TEST(StrToFloatSafe, Table) {
  const FloatCase cases[] = {
      // forms of a number
      {u"1.5", 1.5},
      {u" -2", -2.0},
      {u"1e3", 1000.0},
      {u"5.", 5.0},
      {u".5", 0.5},
      {u".", 0.0},
      {u"1.25E2", 125.0},
      {u"1.25e+2", 125.0},
      {u"125e-2", 1.25},
      {u"+0.001", 0.001},
      {u"000123.4500", 123.45},
      {u"-.25", -0.25},
      {u"1E-5", 1e-5},
      {u"1.23456789012346E18", 1.23456789012346e18},
      {u"123456789012345", 123456789012345.0},
      {u"12345678901234567890123", 1.2345678901234568e22},
      {u"0.000000000000000000000000000001", 1e-30},
      {u"1e308", 1e308},
      {u"1e-320", 1e-320},  // a subnormal value
      {u"1e-400", 0.0},
      {u"0e999999", 0.0},
      // malformed: the whole text must be a number with a full stop
      {u"", 0.0},
      {u" ", 0.0},
      {u"+", 0.0},
      {u"-", 0.0},
      {u"1,5", 0.0},
      {u"1.5 ", 0.0},
      {u"1.25E", 0.0},
      {u"1.25E+", 0.0},
      {u"1..5", 0.0},
      {u"\t1", 0.0},
      {u"1.5x", 0.0},
      {u"INF", 0.0},
      {u"NAN", 0.0},
      {u"\uFF11\uFF12", 0.0},  // full-width digits
      {String(u"1.5\0", 4), 0.0},  // a NUL is a character like any other
      // beyond the range of a Double: no usable number
      {u"1e309", 0.0},
      {u"-1e99999999999999999999", 0.0},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(StrToFloatSafe(c.text), c.value) << "input " << PrintToString(c.text);
  }
}

// Digits are taken several at a time where they can be: every length, every
// place of the full stop, leading zeros and a stray character among them must
// read as one digit at a time does.
TEST(StrToFloatSafe, AgreesWithDigitByDigit) {
  std::uint64_t seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>(seed >> 33) % n;
  };
  const char16_t strays[] = {u'/', u':', u'?', u'\u0130', u'\uFF11', u'\u3030', u'.'};
  for (int i = 0; i < 200000; ++i) {
    String text;
    const unsigned length = 1 + next(26);
    const unsigned zeros = next(4) == 0 ? next(6) : 0;
    for (unsigned k = 0; k < length; ++k) {
      text += k < zeros ? u'0' : static_cast<char16_t>(u'0' + next(10));
    }
    if (next(4) != 0) text.insert(next(length + 1), 1, u'.');
    if (next(8) == 0) text[next(static_cast<unsigned>(text.size()))] = strays[next(7)];
    ASSERT_EQ(StrToFloatSafe(text), DigitByDigit(text)) << PrintToString(text);
  }
}

TEST(FloatToText, Table) {
  const struct {
    Double value;
    String text;
  } cases[] = {
      // fixed form
      {0.0, u"0"},
      {-0.0, u"0"},
      {2.0, u"2"},
      {-1.25, u"-1.25"},
      {0.1 + 0.2, u"0.3"},
      {1200.0, u"1200"},
      {0.0001, u"0.0001"},
      {-0.0001, u"-0.0001"},
      {123456789012345.0, u"123456789012345"},
      {999999999999999.0, u"999999999999999"},
      {0.1, u"0.1"},
      {1.0 / 3.0, u"0.333333333333333"},
      {2.0 / 3.0, u"0.666666666666667"},
      {-2.0 / 3.0 * 1e-3, u"-0.000666666666666667"},
      {12345.678, u"12345.678"},
      // scientific form
      {1e-5, u"1E-5"},
      {1.5e-5, u"1.5E-5"},
      {9.9e-5, u"9.9E-5"},
      {1e15, u"1E15"},
      {1234567890123456789.0, u"1.23456789012346E18"},
      {-1234567890123456789.0, u"-1.23456789012346E18"},
      {1e100, u"1E100"},
      {1.7976931348623157e308, u"1.79769313486232E308"},
      {5e-324, u"4.94065645841247E-324"},
      {2.2250738585072014e-308, u"2.2250738585072E-308"},
      // rounding to 15 digits, half up, with the carry
      {9999999999999999.0, u"1E16"},
      {999999999999999.9, u"1E15"},
      {0.99999999999999999, u"1"},
      {0.000999999999999999999, u"0.001"},
      {1234567890123445.0, u"1.23456789012345E15"},   // an exact tie rounds up
      {2.421072493769445, u"2.42107249376945"},         // 2.42107249376944499986..., first
                                                        // taken to 18 digits ...4500
      // special values
      {std::numeric_limits<Double>::infinity(), u"INF"},
      {-std::numeric_limits<Double>::infinity(), u"-INF"},
      {std::numeric_limits<Double>::quiet_NaN(), u"NAN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToText(c.value), c.text) << "value " << PrintToString(c.value);
  }
}

TEST(TextAccessors, Table) {
  EXPECT_EQ(StrLen(u""), 0);
  EXPECT_EQ(StrLen(u"abc"), 3);
  EXPECT_EQ(StrLen(u"a\U00020B9F"), 3);  // a surrogate pair counts two code units

  EXPECT_EQ(CharAt(u"abc", 0), u"a");
  EXPECT_EQ(CharAt(u"abc", 2), u"c");
  EXPECT_EQ(CharAt(u"\U00020B9F", 1), String(1, u'\xDF9F'));

  const struct {
    String sub, s;
    Integer pos;
  } finds[] = {
      {u"bc", u"abc", 1},   {u"a", u"abc", 0},     {u"c", u"abc", 2},
      {u"abc", u"abc", 0},  {u"abcd", u"abc", -1}, {u"", u"abc", -1},
      {u"a", u"", -1},      {u"", u"", -1},        {u"x", u"abc", -1},
      {u"B", u"abc", -1},   {u"b", u"abcb", 1},
  };
  for (const auto& f : finds) {
    EXPECT_EQ(StrPos0(f.sub, f.s), f.pos)
        << PrintToString(f.sub) << " in " << PrintToString(f.s);
  }

  const struct {
    String s;
    Integer i, n;
    String part;
  } subs[] = {
      {u"abcdef", -2, 3, u"abc"}, {u"abc", 1, 10, u"bc"}, {u"abc", 0, 0, u""},
      {u"abc", 3, 1, u""},        {u"abc", 7, 1, u""},    {u"abc", 1, -1, u""},
      {u"abc", 0, 3, u"abc"},     {u"abc", 2, 1, u"c"},   {u"", 0, 5, u""},
  };
  for (const auto& c : subs) {
    EXPECT_EQ(SubStr(c.s, c.i, c.n), c.part)
        << PrintToString(c.s) << " from " << c.i << " for " << c.n;
  }

  EXPECT_EQ(SubStrFrom(u"abc", 3), u"");
  EXPECT_EQ(SubStrFrom(u"abc", 9), u"");
  EXPECT_EQ(SubStrFrom(u"abc", 1), u"bc");
  EXPECT_EQ(SubStrFrom(u"abc", 0), u"abc");
  EXPECT_EQ(SubStrFrom(u"abc", -5), u"abc");
}

TEST(IsHankaku, Table) {
  const struct {
    String ch;
    bool half;
  } cases[] = {
      // printable ASCII
      {u" ", true},
      {u"a", true},
      {u"~", true},
      // half-width katakana block
      {u"\uFF61", true},   // ｡
      {u"\uFF71", true},   // ｱ
      {u"\uFF9F", true},   // ﾟ
      {u"\uFF60", false},  // full-width white parenthesis, just below
      {u"\uFFA0", false},  // just above
      // control characters and others
      {u"\t", false},
      {u"\x1F", false},
      {u"\x7F", false},
      {u"\u30A2", false},  // ア, full-width
      {u"\u3000", false},  // full-width space
      {u"\xD840", false},  // a lone high surrogate
      // texts compared as a whole
      {u"", false},
      {u"ab", true},
      {u"~a", false},
      {u"\x1F" u"a", false},
      {u"\uFF9F" u"a", false},
      {u"\uFF61" u"a", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsHankaku(c.ch), c.half) << "text " << PrintToString(c.ch);
    if (c.ch.size() == 1) {
      EXPECT_EQ(IsHankaku(c.ch[0]), c.half) << PrintToString(c.ch);
    }
  }
}

TEST(SurrogateKind, Table) {
  EXPECT_EQ(SurrogateKind(u"a"), 0);
  EXPECT_EQ(SurrogateKind(u"\xD7FF"), 0);
  EXPECT_EQ(SurrogateKind(u"\xD800"), 1);
  EXPECT_EQ(SurrogateKind(u"\xDBFF"), 1);
  EXPECT_EQ(SurrogateKind(u"\xDC00"), 2);
  EXPECT_EQ(SurrogateKind(u"\xDFFF"), 2);
  EXPECT_EQ(SurrogateKind(u"\uE000"), 0);
  EXPECT_EQ(SurrogateKind(u"\U00020B9F"), 1);  // looks at the first unit only
  EXPECT_EQ(SurrogateKind(u""), 0);
}

TEST(MakeRGB, Table) {
  EXPECT_EQ(MakeRGB(255, 0, 0), 255);
  EXPECT_EQ(MakeRGB(0, 255, 0), 65280);
  EXPECT_EQ(MakeRGB(0, 0, 255), 16711680);
  EXPECT_EQ(MakeRGB(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(MakeRGB(256, 0, 0), 256);  // no masking
  EXPECT_EQ(MakeRGB(-1, 0, 0), -1);
}

}  // namespace
