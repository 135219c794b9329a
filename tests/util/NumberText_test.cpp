// Numbers written into the exchange file and read back: a large random sample
// checked against the C library's own formatting and parsing, and the full
// stop kept under a locale whose decimal separator is a comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <random>
#include <string>

#include "tests/support/Text.h"
#include "util/MyFunc.h"

namespace {


std::string Show(Double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

// Reference: the significant digits and decimal exponent of x correctly
// rounded to `digits` significant digits, by printf.
struct Decimal {
  std::string digits;
  int exponent;  // x = d.ddd * 10^exponent
};

Decimal Reference(Double x, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(x));
  Decimal d;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.digits += *p;
  }
  d.exponent = std::atoi(p + 1);
  return d;
}

// Reference writer, slow and plain: 18 digits from printf, the 16th digit
// rounds the 15th half up, trailing zeros dropped, then fixed or scientific.
std::string ReferenceText(Double x) {
  if (x == 0) return "0";
  const Decimal d18 = Reference(x, 18);
  std::string digits = d18.digits.substr(0, 15);
  int e = d18.exponent + 1;  // |x| = 0.ddd * 10^e
  if (d18.digits[15] >= '5') {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits = "1";
      ++e;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  std::string text = x < 0 ? "-" : "";
  if (e > 15 || e < -3) {
    text += digits.substr(0, 1);
    if (n > 1) text += "." + digits.substr(1);
    text += "E" + std::to_string(e - 1);
  } else if (e <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-e), '0') + digits;
  } else {
    text += n <= e ? digits + std::string(static_cast<std::size_t>(e - n), '0')
                   : digits.substr(0, static_cast<std::size_t>(e)) + "." +
                         digits.substr(static_cast<std::size_t>(e));
  }
  return text;
}

// Reference reading: the C library parses the text (the "C" locale is active).
Double ReferenceParse(const String& text, bool& whole) {
  const std::string s = Printable(text);
  char* end = nullptr;
  const Double v = std::strtod(s.c_str(), &end);
  whole = end == s.c_str() + s.size();
  return v;
}

std::uint64_t Bits(Double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

Double FromBits(std::uint64_t b) {
  Double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// Distance in units of the last place between two finite Doubles.
std::uint64_t UlpDistance(Double a, Double b) {
  // Map the bit patterns onto one increasing scale, negatives below positives.
  auto mono = [](Double v) {
    const std::uint64_t sign = std::uint64_t{1} << 63;
    const std::uint64_t u = Bits(v);
    return (u & sign) ? sign - (u & ~sign) : sign + u;
  };
  const std::uint64_t ka = mono(a), kb = mono(b);
  return ka > kb ? ka - kb : kb - ka;
}

// A mix of the values that the exchange file carries and the hard ones.
class Sampler {
 public:
  explicit Sampler(std::uint64_t seed) : rng_(seed) {}

  Double Next() {
    const std::uint64_t kind = rng_() % 8;
    switch (kind) {
      case 0: {  // any finite bit pattern: every exponent
        Double x;
        do x = FromBits(rng_()); while (!std::isfinite(x));
        return x;
      }
      case 1: {  // drawing coordinates with up to 4 decimals
        const std::int64_t units = static_cast<std::int64_t>(rng_() % 2000000001) - 1000000000;
        static const Double scale[] = {1, 10, 100, 1000, 10000};
        return static_cast<Double>(units) / scale[rng_() % 5];
      }
      case 2: {  // computed coordinates: full 17-digit values
        const Double unit = static_cast<Double>(rng_() >> 11) / 9007199254740992.0;
        return (unit - 0.5) * std::pow(10.0, static_cast<int>(rng_() % 12) - 2);
      }
      case 3: {  // short decimals of 1 to 15 digits at any scale
        const int n = 1 + static_cast<int>(rng_() % 15);
        std::string text;
        for (int i = 0; i < n; ++i) text += static_cast<char>('0' + rng_() % 10);
        text += "e" + std::to_string(static_cast<int>(rng_() % 590) - 300);
        return std::strtod(text.c_str(), nullptr);
      }
      case 4: {  // a few units of the last place around a power of ten
        const Double p = std::pow(10.0, static_cast<int>(rng_() % 600) - 300);
        const std::int64_t steps = static_cast<std::int64_t>(rng_() % 9) - 4;
        return FromBits(Bits(p) + static_cast<std::uint64_t>(steps));
      }
      case 5: {  // 15 digits, then digits near the point where the 16th rounds
        std::string text = "0.";
        for (int i = 0; i < 15; ++i) text += static_cast<char>('0' + rng_() % 10);
        static const char* const tails[] = {"4995", "49949", "49951", "5", "4999999", "50001"};
        text += tails[rng_() % 6];
        text += "e" + std::to_string(static_cast<int>(rng_() % 40) - 20);
        return std::strtod(text.c_str(), nullptr);
      }
      case 7: {  // up to 15 digits with 0 to 8 decimals, around 10^-4 .. 10^10
        const std::int64_t units =
            static_cast<std::int64_t>(rng_() % 2000000000000001ull) - 1000000000000000ll;
        const Double scale = std::pow(10.0, static_cast<int>(rng_() % 15) - 1);
        const Double x = static_cast<Double>(units) / 1e6;
        return (rng_() & 1) ? x : x / scale;
      }
      default: {  // small integers and their halves
        return static_cast<Double>(static_cast<std::int64_t>(rng_() % 20001) - 10000) /
               ((rng_() & 1) ? 1 : 2);
      }
    }
  }

 private:
  std::mt19937_64 rng_;
};

TEST(NumberText, WrittenThenReadGivesTheValueTo15Digits) {
  Sampler sampler(20261216);
  const int kSamples = 400000;
  int roundedFrom18Digits = 0;
  for (int i = 0; i < kSamples; ++i) {
    const Double x = sampler.Next();
    const String text = FloatToText(x);
    const Double back = StrToFloatSafe(text);
    ASSERT_EQ(Printable(text), ReferenceText(x)) << "x " << Show(x);

    // The text is a number any reader of the file takes as a whole, and our
    // reader agrees with the C library's to the last place (extended
    // precision may round once more).
    bool whole = false;
    const Double parsed = ReferenceParse(text, whole);
    ASSERT_TRUE(whole) << "x " << Show(x) << " text " << Printable(text);
    ASSERT_LE(UlpDistance(back, parsed), 1u) << "x " << Show(x) << " text " << Printable(text);
    ASSERT_EQ(std::signbit(back), std::signbit(x) && x != 0) << "text " << Printable(text);

    // The value read back shows the same 15 digits as the value written:
    // the 15 correctly rounded digits, or, when the 18 digits end in
    // "500" (16th digit 5 after the first rounding), those raised by one.
    if (x != 0) {
      const Decimal want = Reference(x, 15);
      const Decimal got = Reference(back, 15);
      if (want.digits != got.digits || want.exponent != got.exponent) {
        const Decimal d18 = Reference(x, 18);
        ASSERT_EQ(d18.digits.substr(15), "500")
            << "x " << Reference(x, 20).digits << "e" << Reference(x, 20).exponent
            << " written " << Printable(text);
        ++roundedFrom18Digits;
      }
    }

    // Rewriting what was read gives the same text: files do not drift.
    ASSERT_EQ(FloatToText(back), text) << "x " << Show(x);
  }
  // The rule for the first rounding was exercised, and is rare.
  EXPECT_GT(roundedFrom18Digits, 0);
  EXPECT_LT(roundedFrom18Digits, kSamples / 100);
}

// The usual numbers of a drawing, at most 19 digits with or without a point,
// are read as they always were: the digits as an integer, divided by the
// power of ten in extended precision, rounded once more to a Double. Cases
// where that second rounding differs from the correctly rounded quotient
// come up and are read the same way too.
TEST(NumberText, ShortDecimalsReadAsInExtendedPrecision) {
  std::mt19937_64 rng(362);
  const bool extended = static_cast<long double>(1) / 3 != static_cast<long double>(1.0 / 3);
  int doubleRounded = 0;
  for (int i = 0; i < 500000; ++i) {
    // 1 to 19 digits, a point at any place or none, either sign.
    const int n = 1 + static_cast<int>(rng() % 19);
    std::string digits;
    for (int j = 0; j < n; ++j) digits += static_cast<char>('0' + rng() % 10);
    const int point = static_cast<int>(rng() % (n + 2));  // n + 1: no point
    const bool negative = rng() & 1;
    std::string text = negative ? "-" : "";
    text += point > n ? digits : digits.substr(0, point) + "." + digits.substr(point);
    const int k = point > n ? 0 : n - point;

    const std::uint64_t m = std::strtoull(digits.c_str(), nullptr, 10);
    long double scale = 1.0L;
    for (int j = 0; j < k; ++j) scale *= 10.0L;  // exact up to 10^27
    const long double q = static_cast<long double>(m) / scale;
    const Double want = static_cast<Double>(negative ? -q : q);
    const Double got = StrToFloatSafe(Utf8ToUtf16(text));
    ASSERT_EQ(Bits(got), Bits(want)) << text;
    const Double correct = static_cast<Double>(m) / static_cast<Double>(scale);
    if (m < (std::uint64_t{1} << 53) && static_cast<Double>(q) != correct) ++doubleRounded;
  }
  if (extended) {
    EXPECT_GT(doubleRounded, 0);
  }
}

// Switches the C and C++ locales for one test and restores them after.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    oldC_ = std::setlocale(LC_ALL, nullptr);
    const char* name = nullptr;
    for (const char* candidate : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252"}) {
      if (std::setlocale(LC_ALL, candidate) != nullptr) {
        name = candidate;
        break;
      }
    }
    if (name == nullptr) GTEST_SKIP() << "no German locale on this machine";
    try {
      oldCpp_ = std::locale::global(std::locale(name));
    } catch (const std::exception&) {
      // Some C++ libraries know only the "C" locale; the C locale is set.
    }
    switched_ = true;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    if (std::string(buf) != "1,5") {
      TearDown();
      GTEST_SKIP() << "the locale does not use a decimal comma";
    }
  }
  void TearDown() override {
    if (!switched_) return;
    std::setlocale(LC_ALL, oldC_.c_str());
    std::locale::global(oldCpp_);
    switched_ = false;
  }

 private:
  std::string oldC_;
  std::locale oldCpp_;
  bool switched_ = false;
};

TEST_F(CommaLocale, NumbersKeepTheFullStop) {
  const struct {
    Double value;
    String text;
  } cases[] = {
      {1.5, u"1.5"},
      {-1234.5678, u"-1234.5678"},
      {0.0001, u"0.0001"},
      {1.5e-5, u"1.5E-5"},
      {1234567890123456789.0, u"1.23456789012346E18"},
      {1200.0, u"1200"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToText(c.value), c.text);
    EXPECT_EQ(StrToFloatSafe(FloatToText(c.value)), StrToFloatSafe(c.text));
  }
  // Written and read back under the comma locale: the same values.
  Sampler sampler(7);
  for (int i = 0; i < 20000; ++i) {
    const Double x = sampler.Next();
    const String text = FloatToText(x);
    ASSERT_EQ(text.find(u','), String::npos) << Printable(text);
    ASSERT_EQ(FloatToText(StrToFloatSafe(text)), text);
  }
  EXPECT_EQ(StrToFloatSafe(u"1.5"), 1.5);
  EXPECT_EQ(StrToFloatSafe(u"1,5"), 0.0);  // the reader takes the full stop only
  EXPECT_EQ(IntToText(-1234567), u"-1234567");
}

}  // namespace
