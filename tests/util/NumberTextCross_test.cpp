// The number codecs against their earlier form (tests/util/NumberTextReference):
// the same Double from the same text and the same text from the same Double,
// bit for bit, on the numbers a drawing carries, on every shape of text the
// reader accepts or refuses, and on the hard cases of both roundings.
//
// Q362_NUMBER_CROSS_COUNT=N runs N samples per kind instead of the default.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tests/support/Text.h"
#include "tests/util/NumberTextReference.h"
#include "util/MyFunc.h"

namespace {

std::uint64_t Bits(Double x) { return std::bit_cast<std::uint64_t>(x); }
Double FromBits(std::uint64_t b) { return std::bit_cast<Double>(b); }

int SampleCount(int normal) {
  if (const char* v = std::getenv("Q362_NUMBER_CROSS_COUNT")) {
    const long n = std::strtol(v, nullptr, 10);
    if (n > 0) return static_cast<int>(n);
  }
  return normal;
}

std::string Show(const String& text) {
  std::string s;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      s += static_cast<char>(c);
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      s += buf;
    }
  }
  return "\"" + s + "\"";
}

// Reads text with both and compares the bits; false (with a message) on a
// difference.
::testing::AssertionResult SameReading(const String& text) {
  const Double got = StrToFloatSafe(text);
  const Double want = numref::StrToFloatSafe(text);
  if (Bits(got) == Bits(want)) return ::testing::AssertionSuccess();
  char buf[128];
  std::snprintf(buf, sizeof buf, " read %.17g (%016llx), before %.17g (%016llx)", got,
                static_cast<unsigned long long>(Bits(got)), want,
                static_cast<unsigned long long>(Bits(want)));
  return ::testing::AssertionFailure() << Show(text) << buf;
}

// Writes x with both, in both encodings, and compares the texts; the writer
// keeps within kNumberChars characters.
::testing::AssertionResult SameText(Double x) {
  char got[2 * kNumberChars], want[kNumberChars];
  std::memset(got, '#', sizeof got);
  const char* gotEnd = FloatToChars(got, x);
  const char* wantEnd = numref::FloatToChars(want, x);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g (%016llx): ", x, static_cast<unsigned long long>(Bits(x)));
  for (int i = kNumberChars; i < 2 * kNumberChars; ++i) {
    if (got[i] != '#') return ::testing::AssertionFailure() << buf << "wrote past the buffer";
  }
  const std::string g(static_cast<const char*>(got), gotEnd),
      w(static_cast<const char*>(want), wantEnd);
  if (g != w) return ::testing::AssertionFailure() << buf << "wrote " << g << ", before " << w;
  char16_t wide[kNumberChars];
  const String gw = FloatToText(x);
  const String ww(wide, numref::FloatToChars16(wide, x));
  if (gw != ww) return ::testing::AssertionFailure() << buf << "wide text " << Show(gw);
  String appended = u"ab";
  AppendFloatText(appended, x);
  if (appended != u"ab" + ww)
    return ::testing::AssertionFailure() << buf << "appended " << Show(appended);
  return ::testing::AssertionSuccess();
}

String Widen(const std::string& s) { return String(s.begin(), s.end()); }

// Texts of every shape: the numbers of a drawing, long and exponent forms,
// and texts that are no number or only partly one.
class TextMaker {
 public:
  explicit TextMaker(std::uint64_t seed) : rng_(seed) {}

  String Next() {
    switch (rng_() % 10) {
      case 0:
      case 1:
        return Widen(Drawing());
      case 2:
        return Widen(Digits(1 + Pick(25)));
      case 3:
        return Widen(Digits(1 + Pick(12)) + Exponent());
      case 4:
        return Widen(NearHalfway());
      case 5:
        return Widen(Extreme());
      case 6:
      case 7:
        return Damaged(Drawing());
      case 8:
        return Damaged(Digits(1 + Pick(20)));
      default:
        return Widen(Short());
    }
  }

 private:
  unsigned Pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }

  std::string Sign() {
    const unsigned k = Pick(8);
    return k == 0 ? "+" : k < 4 ? "-" : "";
  }

  // Coordinates with 0 to 3 decimals as drawn, radii, angles, small integers,
  // with the trailing zeros a writer may leave.
  std::string Drawing() {
    char buf[64];
    const unsigned kind = Pick(6);
    if (kind < 3) {
      const double v = static_cast<double>(Pick(20000000)) / 1000.0 - 5000.0;
      std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(Pick(4 + kind)), v);
    } else if (kind == 3) {
      std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(1 + Pick(5000)) / 10.0);
    } else if (kind == 4) {  // angles, counts and colours
      std::snprintf(buf, sizeof buf, "%u", Pick(2) ? Pick(361) : Pick(16777216));
    } else {
      std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(Pick(1000000000)) / 10000.0);
    }
    return buf;
  }

  // n digits (leading zeros likely), with a point anywhere or none.
  std::string Digits(unsigned n) {
    std::string d;
    const unsigned zeros = Pick(4) == 0 ? Pick(n + 1) : 0;
    for (unsigned i = 0; i < n; ++i) d += static_cast<char>(i < zeros ? '0' : '0' + Pick(10));
    const unsigned point = Pick(n + 2);  // n + 1: no point
    if (point <= n) d.insert(point, ".");
    return Sign() + d;
  }

  std::string Exponent() {
    std::string e = Pick(2) ? "e" : "E";
    const unsigned s = Pick(3);
    if (s == 1) e += '-';
    if (s == 2) e += '+';
    const unsigned digits = 1 + Pick(4);
    for (unsigned i = 0; i < digits; ++i) e += static_cast<char>('0' + Pick(10));
    return e;
  }

  // A decimal close to the point halfway between two neighbouring Doubles,
  // where rounding first to 64 bits and then to 53 can differ from rounding
  // once, with 15 to 25 significant digits, in fixed or exponent form.
  std::string NearHalfway() {
    Double d;
    const unsigned kind = Pick(3);
    if (kind == 0) {
      d = static_cast<double>(Pick(20000000)) / 1000.0;  // a drawing's magnitude
    } else if (kind == 1) {
      d = static_cast<double>(rng_() >> 11) / static_cast<double>(1ull << (Pick(60)));
    } else {
      do d = FromBits(rng_() & 0x7FFFFFFFFFFFFFFFull);
      while (!std::isfinite(d) || d == 0);
    }
    const long double mid =
        (static_cast<long double>(d) + static_cast<long double>(std::nextafter(d, HUGE_VAL))) / 2;
    char buf[96];
    const int digits = 15 + static_cast<int>(Pick(11));
    if (Pick(2) == 0 && mid < 1e15L && mid > 1e-5L) {
      // Fixed form: as many decimals as give `digits` significant ones.
      const int whole =
          mid >= 1 ? static_cast<int>(std::floor(std::log10(static_cast<double>(mid)))) + 1 : 0;
      std::snprintf(buf, sizeof buf, "%.*Lf", std::max(0, digits - whole), mid);
    } else {
      std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, mid);
    }
    return Sign() + buf;
  }

  // Denormals, the ends of the range and beyond, long exponents.
  std::string Extreme() {
    static const char* const texts[] = {
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1e-320",
        "2.2250738585072011e-308",
        "2.2250738585072014e-308",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "1e309",
        "1e-400",
        "1e4933",
        "1e4932",
        "1e-4951",
        "1e-4952",
        "0e99999999999999999",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "123456789012345678901234567890",
        "0.000000000000000000000000000001",
        "9007199254740993",
        "9007199254740992.5",
        "18446744073709551615",
        "18446744073709551616",
        "99999999999999999999e-20",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.000000000000000111022302462515654042363166809082031249",
        "1.000000000000000111022302462515654042363166809082031251",
    };
    std::string t = texts[Pick(sizeof texts / sizeof texts[0])];
    return Sign() + t;
  }

  // Short texts near the edges of the fast reading: up to nine units,
  // points, signs and zeros only.
  std::string Short() {
    static const char alphabet[] = "0123456789.0123456789-+0";
    std::string t;
    const unsigned n = Pick(11);
    for (unsigned i = 0; i < n; ++i) t += alphabet[Pick(sizeof alphabet - 1)];
    return t;
  }

  // The text with one unit changed, added or dropped: blanks, commas, other
  // letters, units above 0x7F whose low byte is a digit or a point, a second
  // point or sign.
  String Damaged(const std::string& s) {
    String t = Widen(s);
    static const char16_t units[] = {u' ',   u',',
                                     u'e',   u'E',
                                     u'x',   u'.',
                                     u'-',   u'+',
                                     u'\t',  u'/',
                                     u':',   0x0130,
                                     0x0131, 0x012E,
                                     0x3030, 0xFF10,
                                     0x00B9, 0x0030 + 0x8000,
                                     0xFFFF, 0x002E + 0x0100,
                                     u'\0'};
    const char16_t u = units[Pick(sizeof units / sizeof units[0])];
    const std::size_t at = Pick(static_cast<unsigned>(t.size()) + 1);
    switch (Pick(4)) {
      case 0:
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), u);
        break;
      case 1:
        if (at < t.size()) t[at] = u;
        break;
      case 2:
        if (at < t.size()) t.erase(at, 1);
        break;
      default:
        t = (Pick(2) ? String(1 + Pick(3), u' ') : String()) + t;
        break;
    }
    return t;
  }

  std::mt19937_64 rng_;
};

// Doubles of every kind: what the reader makes of a drawing's texts, short
// decimals at every scale, computed values, integers, the edges of the fast
// writing and any bit pattern.
class ValueMaker {
 public:
  explicit ValueMaker(std::uint64_t seed) : rng_(seed) {}

  Double Next() {
    const Double x = Magnitude();
    return (rng_() & 1) ? -x : x;
  }

 private:
  unsigned Pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
  Double Unit() { return static_cast<Double>(rng_() >> 11) / 9007199254740992.0; }

  Double Magnitude() {
    static const Double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    switch (Pick(10)) {
      case 0:
      case 1: {  // a drawing's numbers as read: up to 3 decimals
        const std::uint64_t m = rng_() % (Pick(2) ? 20000000 : 100000000);
        return static_cast<Double>(m) / kPow10[Pick(4)];
      }
      case 2: {  // k decimals, 0 to 10, of up to 16 digits
        const std::uint64_t m = rng_() % (std::uint64_t{1} << (1 + Pick(53)));
        return static_cast<Double>(m) / kPow10[Pick(11)];
      }
      case 3:  // computed values of every magnitude
        return Unit() * std::pow(10.0, static_cast<int>(Pick(30)) - 10);
      case 4: {  // integers up to and past 2^53
        return static_cast<Double>(rng_() >> Pick(64));
      }
      case 5: {  // a few units of the last place around the edges of the fast ways
        static const Double edges[] = {
            1e-3,   1e5,    1e9,  1e15, 1,       0.5, 99999.9995, 99999.999, 999999999.9999995,
            0.0015, 0.0005, 1e-4, 10,   100000.5};
        const Double e = edges[Pick(sizeof edges / sizeof edges[0])];
        const std::int64_t steps = static_cast<std::int64_t>(Pick(41)) - 20;
        return FromBits(Bits(e) + static_cast<std::uint64_t>(steps));
      }
      case 6: {  // halfway decimals: the last of 4 or 7 decimals a 5
        const std::uint64_t m = rng_() % 200000000;
        return (static_cast<Double>(m) + 0.5) / kPow10[3 + Pick(4)];
      }
      case 7:  // tiny, huge and special values
        switch (Pick(8)) {
          case 0:
            return std::numeric_limits<Double>::denorm_min() * static_cast<Double>(1 + Pick(1000));
          case 1:
            return std::numeric_limits<Double>::max() / static_cast<Double>(1 + Pick(1000));
          case 2:
            return std::numeric_limits<Double>::infinity();
          case 3:
            return std::numeric_limits<Double>::quiet_NaN();
          case 4:
            return 0.0;
          case 5:
            return std::numeric_limits<Double>::min() * Unit();
          default:
            return Unit() * std::pow(10.0, static_cast<int>(Pick(600)) - 300);
        }
      default: {  // any bit pattern
        return FromBits(rng_() & 0x7FFFFFFFFFFFFFFFull);
      }
    }
  }

  std::mt19937_64 rng_;
};

TEST(NumberTextCross, ReadingGivesTheSameBits) {
  // Every short text of the fast reading's alphabet up to five units.
  const char16_t alphabet[] = u"0159.-+ ";
  String text;
  for (int length = 0; length <= 5; ++length) {
    std::uint32_t count = 1;
    for (int i = 0; i < length; ++i) count *= 8;
    for (std::uint32_t k = 0; k < count; ++k) {
      text.clear();
      for (std::uint32_t j = k, i = 0; i < static_cast<std::uint32_t>(length); ++i, j /= 8) {
        text += alphabet[j % 8];
      }
      ASSERT_TRUE(SameReading(text));
    }
  }
  TextMaker maker(362);
  const int count = SampleCount(400000);
  for (int i = 0; i < count; ++i) ASSERT_TRUE(SameReading(maker.Next()));
}

// Up to eight digits with five or more of them decimals: the quotient of two
// Doubles may differ here from the extended-precision reading, and the
// reading must still give what the latter gives. Such texts come up.
TEST(NumberTextCross, ShortTextsWithManyDecimalsReadAsBefore) {
  std::mt19937_64 rng(5);
  const bool extended = std::numeric_limits<long double>::digits >= 64;
  int roundedTwice = 0;
  const int count = SampleCount(300000);
  for (int i = 0; i < count; ++i) {
    const int digits = 5 + static_cast<int>(rng() % 4);
    const int decimals = 5 + static_cast<int>(rng() % static_cast<unsigned>(digits - 4));
    std::uint64_t limit = 1;
    for (int k = 0; k < digits; ++k) limit *= 10;
    const std::uint64_t m = rng() % limit;
    std::string text = std::to_string(m);
    text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
    if (rng() & 1) text.insert(0, "-");
    const String wide = Widen(text);
    ASSERT_TRUE(SameReading(wide));
    const Double plain = static_cast<Double>(m) / std::pow(10.0, decimals);
    if (std::fabs(StrToFloatSafe(wide)) != plain) ++roundedTwice;
  }
  if (extended) {
    EXPECT_GT(roundedTwice, 0);
  }
}

// Reading bytes gives what reading the same characters as units gives, on
// every shape of text and on random decimals around the edges of its fast
// form (15 digits, four decimals).
TEST(NumberTextCross, ReadingBytesGivesTheSameNumber) {
  // The padded reading with characters after the text that would change
  // the number, were they read as part of it.
  auto same = [](const std::string& text) {
    const Double want = StrToFloatSafe(Widen(text));
    for (const char* after : {"7777777777777777", ".5-e1 .9\x80\"=+1234"}) {
      const std::string padded = text + after;
      const Double bytes = StrToFloatBytes(text),
                   fast = StrToFloatBytesPadded(std::string_view(padded).substr(0, text.size()));
      if (Bits(bytes) != Bits(want) || Bits(fast) != Bits(want))
        return ::testing::AssertionFailure() << "\"" << text << "\" read " << bytes << " and "
                                             << fast << ", as units " << want;
    }
    return ::testing::AssertionSuccess();
  };
  for (const char* text :
       {"", "-", "+", ".", "-.", "+.", "0", "-0", "+0", "007.50", "1.", ".5", "-.5", "1.2.3",
        "--1", "+-1", " 1", "1 ", "1e5", "1E-3", "-1.5e+2", "0x10", "$10", "12a", "1,5",
        "123456789012345", "-123456789012345", "1234567890123456", "12345678901.2345",
        "1234567890.12345", "9007199254740993", "0000000000000001.5", "1.23456", "-0.0001",
        "99999999999.9999", "\x82\xA0", "1\x80", "12345678.1234", "1234567.12345",
        ".1234567", "1234567.", "12345678.", "123456789.1", "1.1.", "12345678901234.5",
        "1234567890123456789012345678901234567890123456789012345678901234567890.5"}) {
    ASSERT_TRUE(same(text));
  }
  std::mt19937_64 rng(17);
  const int count = SampleCount(300000);
  for (int i = 0; i < count; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 17);
    const int decimals = static_cast<int>(rng() % 7) % (digits + 1);
    std::string text;
    for (int k = 0; k < digits; ++k) text += static_cast<char>('0' + rng() % 10);
    if (decimals > 0) text.insert(text.size() - static_cast<size_t>(decimals), ".");
    if (rng() % 3 == 0) text.insert(0, rng() & 1 ? "-" : "+");
    ASSERT_TRUE(same(text));
  }
}

TEST(NumberTextCross, WritingGivesTheSameText) {
  ValueMaker maker(2026);
  const int count = SampleCount(400000);
  for (int i = 0; i < count; ++i) ASSERT_TRUE(SameText(maker.Next()));
}

// What is written is read back as written: the texts of a drawing's numbers
// and of random values, through both.
TEST(NumberTextCross, WrittenTextsReadTheSame) {
  ValueMaker maker(7);
  const int count = SampleCount(200000);
  for (int i = 0; i < count; ++i) {
    const String text = FloatToText(maker.Next());
    ASSERT_TRUE(SameReading(text));
    ASSERT_TRUE(SameText(StrToFloatSafe(text)));
  }
}

}  // namespace
