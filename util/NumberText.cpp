// The number texts of every file: StrToIntSafe / IntToText and
// StrToFloatSafe / FloatToText with their buffer forms.
//
// Every number in the exchange file and the settings file passes through
// them, so they are written for speed: no locale, no streams, no heap beyond
// the result text. Their results are fixed to the bit by the round-trip and
// reference tests; a faster form must give the same texts and values.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "util/MyFunc.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The value of the four digits at p (four code units must be there); -1
// when one of them is no digit.
inline int FourDigits(const char16_t* p) {
  if constexpr (std::endian::native != std::endian::little) {
    int v = 0;
    for (int k = 0; k < 4; ++k) {
      if (!IsDigit(p[k])) return -1;
      v = v * 10 + (p[k] - u'0');
    }
    return v;
  } else {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    // Every unit 0x30..0x3F, and none above 0x39 (adding 6 stays below 0x40).
    if ((x & 0xFFF0FFF0FFF0FFF0ull) != 0x0030003000300030ull) return -1;
    if ((x + 0x0006000600060006ull) & 0x0040004000400040ull) return -1;
    const std::uint64_t d = x - 0x0030003000300030ull;  // digits d0..d3, first lowest
    const std::uint64_t y = d * 10u + (d >> 16);        // 10 d0 + d1 and 10 d2 + d3
    return static_cast<int>((y & 0xFFFFu) * 100u + ((y >> 32) & 0xFFFFu));
  }
}

// Powers of ten up to 10^27 are exact in the 64-bit mantissa of long double.
constexpr long double kExactPow10[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int kMaxExactPow10 = 27;
// 10^(2^i), each correctly rounded to long double, for larger exponents.
constexpr long double kBinaryPow10[] = {1e1L,   1e2L,   1e4L,   1e8L,    1e16L,
                                        1e32L,  1e64L,  1e128L, 1e256L,  1e512L,
                                        1e1024L, 1e2048L, 1e4096L};
constexpr std::int64_t kPow10Overflow = 8192;  // 10^8192 exceeds long double

// 10^k in long double for k >= 0; infinity when k is beyond the type's range.
long double Pow10(std::int64_t k) {
  if (k <= kMaxExactPow10) return kExactPow10[k];
  if (k >= kPow10Overflow) return HUGE_VALL;
  long double p = 1.0L;
  for (int i = 0; k != 0; ++i, k >>= 1) {
    if (k & 1) p *= kBinaryPow10[i];
  }
  return p;
}

// Exponent digits stop counting here: far outside any double, and far above
// any number of fraction digits a text can hold.
constexpr std::int64_t kExponentLimit = 1000000000000;

}  // namespace

Integer StrToIntSafe(std::u16string_view s) {
  const char16_t* p = s.data();
  const char16_t* const end = p + s.size();
  while (p != end && *p == u' ') ++p;
  bool negative = false;
  if (p != end && (*p == u'+' || *p == u'-')) {
    negative = *p == u'-';
    ++p;
  }
  if (p == end) return 0;

  std::uint32_t magnitude = 0;
  bool hex = false;
  if (*p == u'$' || *p == u'x' || *p == u'X') {
    hex = true;
    ++p;
  } else if (*p == u'0' && end - p >= 2 && (p[1] == u'x' || p[1] == u'X')) {
    hex = true;
    p += 2;
  }
  if (p == end) return 0;  // at least one digit

  if (hex) {
    for (; p != end; ++p) {
      const int d = HexValue(*p);
      if (d < 0) return 0;
      if (magnitude > 0x0FFFFFFFu) return 0;  // a fifth hex byte would overflow
      magnitude = magnitude * 16u + static_cast<std::uint32_t>(d);
    }
  } else {
    // The largest magnitude: 2147483647, or 2147483648 with a minus sign.
    const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
    for (; p != end; ++p) {
      if (!IsDigit(*p)) return 0;
      const std::uint32_t d = static_cast<std::uint32_t>(*p - u'0');
      if (magnitude > (limit - d) / 10u) return 0;
      magnitude = magnitude * 10u + d;
    }
  }
  // A hex value is a 32-bit pattern; negation wraps as two's complement.
  const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
  return static_cast<Integer>(bits);
}

namespace {

// "00" .. "99": two digits per division halves the divisions.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Number of decimal digits of m (1 for 0).
template <class U>
int DigitCount(U m) {
  int n = 1;
  for (; m >= 10000; m /= 10000) n += 4;
  return m >= 1000 ? n + 3 : m >= 100 ? n + 2 : m >= 10 ? n + 1 : n;
}

// The decimal digits of m, most significant first, written in place from
// the last one back; 32-bit arithmetic where m fits it.
template <class C, class U>
C* WriteDigitsIn(C* out, U m) {
  C* const end = out + DigitCount(m);
  C* p = end;
  while (m >= 100) {
    const unsigned k = static_cast<unsigned>(m % 100u) * 2u;
    m /= 100u;
    *--p = static_cast<C>(kDigitPairs[k + 1]);
    *--p = static_cast<C>(kDigitPairs[k]);
  }
  if (m >= 10) {
    const unsigned k = static_cast<unsigned>(m) * 2u;
    *--p = static_cast<C>(kDigitPairs[k + 1]);
    *--p = static_cast<C>(kDigitPairs[k]);
  } else {
    *--p = static_cast<C>('0' + m);
  }
  return end;
}

template <class C>
C* WriteDigits(C* out, std::uint32_t m) {
  return WriteDigitsIn(out, m);
}

template <class C>
C* WriteDigits(C* out, std::uint64_t m) {
  if (m <= UINT32_MAX) return WriteDigitsIn(out, static_cast<std::uint32_t>(m));
  return WriteDigitsIn(out, m);
}

template <class C>
C* WriteInt(C* out, Integer v) {
  if (v < 0) *out++ = static_cast<C>('-');
  return WriteDigits(out, v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v));
}

}  // namespace

char* IntToChars(char* out, Integer v) { return WriteInt(out, v); }

void AppendIntText(String& out, Integer v) {
  char16_t buf[kNumberChars];
  out.append(buf, WriteInt(buf, v));
}

String IntToText(Integer v) {
  char16_t buf[kNumberChars];
  return String(buf, WriteInt(buf, v));
}

namespace {

// The value of the digits `v` scaled by 10^exponent, in extended precision
// and then rounded once to a Double; 0 beyond the range of a Double.
Double ScaleDigits(long double v, std::int64_t exponent, bool negative) {
  if (v != 0.0L) {
    if (exponent > 0) {
      v *= Pow10(exponent);
    } else if (exponent < 0) {
      v /= Pow10(-exponent);
    }
  }
  if (negative) v = -v;
  const Double result = static_cast<Double>(v);
  // A value beyond the range of a Double is no number a file can carry.
  if (!std::isfinite(result)) return 0.0;
  return result;
}

}  // namespace

namespace {

// Four code units at p as one word, the first unit lowest.
inline std::uint64_t LoadUnits(const char16_t* p) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}

constexpr std::uint64_t kLanes = 0x0001000100010001ull;  // 1 in each 16-bit lane
constexpr std::uint64_t kBytes = 0x0101010101010101ull;  // 1 in each byte
constexpr std::uint64_t kZeros = 0x30 * kLanes;            // "0000"
constexpr std::uint64_t kZeros8 = 0x30 * kBytes;           // "00000000"

// Powers of ten exact in a Double, for the short decimals below.
constexpr Double kExactPow10Double[] = {1e0, 1e1, 1e2, 1e3, 1e4};

// The four 16-bit lanes of x, each below 0x100, as four bytes.
inline std::uint32_t PackLanes(std::uint64_t x) {
  x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
  return static_cast<std::uint32_t>(x | (x >> 16));
}

// Eight bytes in one word, the first lowest, as a plain decimal: digits
// with at most one point (`hasPoint`) and nothing else, every byte checked at
// once, the point taken out by moving the digits before it up by one byte,
// then the eight digits summed in three multiplications. Gives the digits as
// an integer and the number of them after the point; false for any other
// bytes.
inline bool ReadEightBytes(std::uint64_t x, std::uint64_t& digits, int& fractionDigits,
                           bool& hasPoint) {
  // Per byte, bit 7: a digit, a point. Bytes above 0x7F are refused, and
  // without them no byte carries into the next.
  const std::uint64_t top = 0x80 * kBytes;
  const std::uint64_t digit = (x + (0x80 - 0x30) * kBytes) & ~(x + (0x80 - 0x3A) * kBytes) & top;
  const std::uint64_t point = ~((x ^ (0x2E * kBytes)) + 0x7F * kBytes) & top;
  if (((digit | point) != top) | ((x & top) != 0) | ((point & (point - 1)) != 0)) return false;
  hasPoint = point != 0;

  // The point out: the bytes before it one place up, '0' in front.
  const std::uint64_t before = (point >> 7) - (point != 0);
  x = (x & ~(before | (point >> 7) * 0xFF)) | ((x & before) << 8) | (point != 0) * 0x30;
  fractionDigits = 7 - (std::countr_zero(point | std::uint64_t{1} << 63) >> 3);

  // Digit pairs, then fours, then all eight; the first byte is the highest.
  x -= 0x30 * kBytes;
  x = x * 10 + (x >> 8);
  digits = (((x & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((x >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
  return true;
}

// A plain decimal of 1 to 8 code units, digits with at most one point and
// nothing else, read without a branch per character: the text right-aligned
// in eight bytes with '0' in front, then read as those bytes.
inline bool ReadShortDecimal(const char16_t* p, std::ptrdiff_t n, std::uint64_t& digits,
                             int& fractionDigits) {
  if (n > 8) return false;
  std::uint64_t high, low;  // units 0..3 and 4..7 of the right-aligned text
  if (n >= 4) {
    low = LoadUnits(p + n - 4);
    // Units n - 8 .. n - 5: the first n - 4 units moved up, '0' before them.
    const unsigned half = static_cast<unsigned>(8 - n) * 8u;  // 0 .. 32
    const std::uint64_t keep = (~std::uint64_t{0} << half) << half;
    high = (((LoadUnits(p) << half) << half) & keep) | (kZeros & ~keep);
  } else {
    if (n < 1) return false;
    const std::uint64_t x = std::uint64_t{p[0]} | std::uint64_t{p[n > 1 ? 1 : 0]} << 16 |
                            std::uint64_t{p[n - 1]} << 32;
    const unsigned bits = static_cast<unsigned>(4 - n) * 16u;  // 16 .. 48
    low = (x << bits) | (kZeros & ((std::uint64_t{1} << bits) - 1));
    high = kZeros;
  }
  if (((high | low) & 0xFF00 * kLanes) != 0) return false;  // no unit above 0xFF
  bool point;
  return ReadEightBytes(PackLanes(high) | std::uint64_t{PackLanes(low)} << 32, digits,
                        fractionDigits, point);
}

}  // namespace

namespace {

// Every text but the short decimals: blanks before the sign, long digit
// runs, exponents, and whatever is no number. Out of line, so that the short
// decimals need no more registers than their own.
[[gnu::noinline]] Double ReadOtherNumber(std::u16string_view s) {
  const char16_t* p = s.data();
  const char16_t* const end = p + s.size();
  while (p != end && *p == u' ') ++p;
  bool negative = false;
  if (p != end && (*p == u'+' || *p == u'-')) {
    negative = *p == u'-';
    ++p;
  }
  if (p == end) return 0.0;  // also the empty text and spaces only

  // The usual number of a drawing: digits with or without a point, at most
  // 19 of them, nothing else. Their sum is exact in a 64-bit integer, so it
  // is the same value the digit-by-digit reading below arrives at.
  {
    const char16_t* q = p;
    std::uint64_t m = 0;
    // Four digits at a time while four are there, then one by one. Past 19
    // digits the sum wraps, but then it is not used.
    auto digitRun = [&] {
      while (end - q >= 4) {
        const int four = FourDigits(q);
        if (four < 0) break;
        m = m * 10000u + static_cast<unsigned>(four);
        q += 4;
      }
      while (q != end && IsDigit(*q)) m = m * 10u + static_cast<unsigned>(*q++ - u'0');
    };
    digitRun();
    std::ptrdiff_t digits = q - p, fractionDigits = 0;
    if (q != end && *q == u'.') {
      const char16_t* const f = ++q;
      digitRun();
      fractionDigits = q - f;
      digits += fractionDigits;
    }
    if (q == end && digits <= 19) {
      return ScaleDigits(static_cast<long double>(m), -fractionDigits, negative);
    }
  }

  // The digits are accumulated as v = v * 10 + d in extended precision. While
  // fewer than 19 significant digits have come, every partial sum is an exact
  // integer below 2^64, so a 64-bit integer gives the same value faster.
  std::uint64_t mant = 0;
  int significant = 0;  // digits in `mant`, leading zeros not counted
  long double big = 0.0L;
  bool isBig = false;
  std::int64_t exponent = 0;  // power of ten that scales the digits

  auto addDigit = [&](unsigned d) {
    if (!isBig) {
      if (significant < 19) {
        mant = mant * 10u + d;
        if (mant != 0) ++significant;
        return;
      }
      big = static_cast<long double>(mant);
      isBig = true;
    }
    big = big * 10.0L + static_cast<long double>(d);
  };

  // Once a nonzero digit has come, four digits at a time while all four
  // still fit the 64-bit sum: the same sum and count as one by one.
  auto addDigits = [&](bool fraction) {
    while (p != end && IsDigit(*p)) {
      if (!isBig && mant != 0 && significant <= 19 - 4 && end - p >= 4) {
        const int four = FourDigits(p);
        if (four >= 0) {
          mant = mant * 10000u + static_cast<unsigned>(four);
          significant += 4;
          if (fraction) exponent -= 4;
          p += 4;
          continue;
        }
      }
      addDigit(static_cast<unsigned>(*p++ - u'0'));
      if (fraction) --exponent;
    }
  };
  addDigits(false);
  if (p != end && *p == u'.') {
    ++p;
    addDigits(true);
  }
  if (p != end && (*p == u'E' || *p == u'e')) {
    ++p;
    bool expNegative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
      expNegative = *p == u'-';
      ++p;
    }
    if (p == end || !IsDigit(*p)) return 0.0;
    std::int64_t e = 0;
    while (p != end && IsDigit(*p)) {
      if (e < kExponentLimit) e = e * 10 + (*p - u'0');
      ++p;
    }
    exponent += expNegative ? -e : e;
  }
  if (p != end) return 0.0;  // trailing characters, a comma or a space included

  return ScaleDigits(isBig ? big : static_cast<long double>(mant), exponent, negative);
}

}  // namespace

Double StrToFloatSafe(std::u16string_view s) {
  const char16_t* p = s.data();
  const char16_t* const end = p + s.size();
  // The usual number of a drawing: a sign or none, then at most 8 digits and
  // a point. With at most four decimals, the quotient of two exact Doubles
  // (the digits are below 10^8 < 2^53) is already the value the
  // extended-precision reading arrives at: no quotient of such digits lies
  // near enough to a point halfway between two Doubles to be rounded onto it
  // first. The sign is put on last, as there.
  if (std::endian::native == std::endian::little && p != end && end - p <= 9) {
    const bool negative = *p == u'-';
    const char16_t* const q = p + (negative || *p == u'+');
    std::uint64_t m;
    int fraction;
    if (ReadShortDecimal(q, end - q, m, fraction)) {
      if (fraction <= 4) {
        const Double v =
            static_cast<Double>(static_cast<std::int64_t>(m)) / kExactPow10Double[fraction];
        return std::bit_cast<Double>(std::bit_cast<std::uint64_t>(v) |
                                     std::uint64_t{negative} << 63);
      }
      return ScaleDigits(static_cast<long double>(m), -fraction, negative);
    }
  }
  return ReadOtherNumber(s);
}

Double StrToFloatBytes(std::string_view s) {
  // As the units they stand for; the usual numbers of a line take the
  // padded reading below, which comes here for all else.
  char16_t units[64];
  if (s.size() <= std::size(units)) {
    for (size_t i = 0; i < s.size(); ++i) units[i] = static_cast<unsigned char>(s[i]);
    return StrToFloatSafe(std::u16string_view(units, s.size()));
  }
  String wide(s.size(), u'\0');
  for (size_t i = 0; i < s.size(); ++i) wide[i] = static_cast<unsigned char>(s[i]);
  return StrToFloatSafe(wide);
}

namespace {

// The first n (1..8) bytes at p, which may be read up to p + 8, right-aligned
// in a word (the last of them highest) with '0' before them.
inline std::uint64_t LoadBytes(const char* p) {
  std::uint64_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&x, p, 8);
  } else {
    for (int i = 0; i < 8; ++i) x |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  }
  return x;
}

inline std::uint64_t RightAligned(const char* p, std::ptrdiff_t n) {
  const std::uint64_t x = LoadBytes(p);
  const unsigned pad = static_cast<unsigned>(8 - n) * 8u;  // 0 .. 56
  return (x << pad) | (kZeros8 & ((std::uint64_t{1} << pad) - 1));
}

}  // namespace

Double StrToFloatBytesPadded(std::string_view s) {
  // The usual number of a drawing: a sign or none, then at most 15 digits
  // with at most one point and at most four decimals, read eight bytes at a
  // time without a branch per character: up to eight as in the reading of
  // units above, up to sixteen as two such words, the point then in the
  // second. The digits are then an exact Double, and so is the power of ten,
  // and one division gives the value the extended-precision reading arrives
  // at: the quotient m / 10^f can lie near a point halfway between two
  // Doubles only as near as 2^(e-53) / 5^f, where e is its binary exponent (a
  // multiple of 2^f is left over in the numerator), which for 5^f < 2^11 is
  // more than the half step 2^(e-64) of the extended type, so rounding it
  // first to that type never lands on such a point. The sign is put on last,
  // as there.
  const char* p = s.data();
  const char* const end = p + s.size();
  if (p != end && s.size() <= 17) {
    const bool negative = *p == '-';
    const char* const q = p + (negative || *p == '+');
    const std::ptrdiff_t n = end - q;
    std::uint64_t m = 0;
    int fraction = 0;
    bool point = false, plain = false;
    if (n >= 1 && n <= 8) {
      plain = ReadEightBytes(RightAligned(q, n), m, fraction, point);
    } else if (n > 8 && n <= 16) {
      std::uint64_t high, low;
      int highFraction;
      bool highPoint;
      const std::uint64_t last = LoadBytes(q + n - 8);
      plain = ReadEightBytes(RightAligned(q, n - 8), high, highFraction, highPoint) && !highPoint &&
              ReadEightBytes(last, low, fraction, point) && n - point <= 15;
      m = high * (point ? 10000000u : 100000000u) + low;
    }
    if (plain && fraction <= 4) {
      const Double v =
          static_cast<Double>(static_cast<std::int64_t>(m)) / kExactPow10Double[fraction];
      return std::bit_cast<Double>(std::bit_cast<std::uint64_t>(v) |
                                   std::uint64_t{negative} << 63);
    }
  }
  return StrToFloatBytes(s);
}

namespace {

// Eight bytes, the first lowest, as eight characters at o.
template <class C>
inline void StoreBytes(C* o, std::uint64_t bytes) {
  if constexpr (sizeof(C) == 1 && std::endian::native == std::endian::little) {
    std::memcpy(o, &bytes, 8);
  } else {
    for (int i = 0; i < 8; ++i) o[i] = static_cast<C>((bytes >> (8 * i)) & 0xFF);
  }
}

// The eight decimal digits of v < 10^8, leading zeros included, as eight
// characters in one word, the first lowest: halves, then hundreds, then tens,
// each step for all parts at once.
inline std::uint64_t EightDigits(std::uint32_t v) {
  const std::uint64_t halves = (v / 10000u) | std::uint64_t{v % 10000u} << 32;  // < 10^4 each
  const std::uint64_t hundreds = ((halves * 10486u) >> 20) & 0x0000007F0000007Full;
  const std::uint64_t quarters = hundreds | (halves - hundreds * 100u) << 16;   // < 100 each
  const std::uint64_t tens = ((quarters * 103u) >> 10) & 0x000F000F000F000Full;
  return (tens | (quarters - tens * 10u) << 8) + 0x3030303030303030ull;
}

// The bytes of d up to its highest nonzero one, 0 when d is 0: the decimals
// to show, when d holds them with their trailing zeros as zero bytes. Without
// a branch on d == 0, which a whole number makes as often as not.
inline int ShownBytes(std::uint64_t d) {
  return (static_cast<int>(std::bit_width((d << 1) | 1u)) + 6) >> 3;
}

// Number of decimal digits of v, 1 for 0.
inline int DigitCount32(std::uint32_t v) {
  static constexpr std::uint32_t kPow10[] = {1u,      10u,      100u,      1000u,      10000u,
                                             100000u, 1000000u, 10000000u, 100000000u, 1000000000u};
  const std::uint32_t v1 = v | 1u;
  // v has `guess` or `guess + 1` digits (log10(2) ~ 1233 / 4096).
  const int guess = (static_cast<int>(std::bit_width(v1)) * 1233) >> 12;
  return guess + 1 - (v1 < kPow10[guess]);
}

// The digits that FloatToText writes: |x| rounded to 15 significant digits,
// where |x| is first taken to 18 significant digits and the 16th digit then
// rounds the 15th half up. Fills digits[0..14] and e with |x| = 0.d1d2... * 10^e.

// Exact for every value: the 18 correctly rounded digits from the standard
// library.
void Digits15Exact(Double ax, char digits[15], int& e) {
  char sci[32];  // d.ddddddddddddddddde±XX
  const auto res = std::to_chars(sci, sci + sizeof sci, ax, std::chars_format::scientific, 17);
  digits[0] = sci[0];
  for (int i = 1; i < 15; ++i) digits[i] = sci[i + 1];
  const char* q = sci + 20;  // past "d.", 17 digits and 'e'
  const bool expNegative = *q == '-';
  int exp10 = 0;
  for (++q; q != res.ptr; ++q) exp10 = exp10 * 10 + (*q - '0');
  e = (expNegative ? -exp10 : exp10) + 1;
  if (sci[16] >= '5') {  // the 16th digit
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++e;
    }
  }
}

// Fast form for the usual magnitudes of drawing coordinates, 1e-12 <= |x| <
// 1e15, in exact integer arithmetic: |x| = m * 2^q, so y = |x| * 10^s =
// m * 5^s * 2^(s+q) with 10^14 <= y < 10^15 splits exactly into the 15-digit
// integer part and a binary fraction. Taking y to 18 digits and letting the
// 16th digit round raises the integer exactly when the fraction is 0.4995 or
// more (no binary fraction equals 0.4995). False outside that range.
bool Digits15Fast(Double ax, char digits[15], int& e) {
  if (!(ax >= 1e-12 && ax < 1e15)) return false;
  using U128 = unsigned __int128;
  static constexpr std::uint64_t kPow5[] = {
      1ull, 5ull, 25ull, 125ull, 625ull, 3125ull, 15625ull, 78125ull, 390625ull,
      1953125ull, 9765625ull, 48828125ull, 244140625ull, 1220703125ull, 6103515625ull,
      30517578125ull, 152587890625ull, 762939453125ull, 3814697265625ull,
      19073486328125ull, 95367431640625ull, 476837158203125ull, 2384185791015625ull,
      11920928955078125ull, 59604644775390625ull, 298023223876953125ull,
      1490116119384765625ull, 7450580596923828125ull};  // 5^0 .. 5^27
  std::uint64_t bits;
  std::memcpy(&bits, &ax, sizeof bits);
  const int e2 = static_cast<int>(bits >> 52) - 1023;  // normal numbers only here
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int q = e2 - 52;
  // 14 - floor(e2 * log10(2)) puts y in [10^14, 10^16); at most one step back.
  int s = 14 - ((e2 * 78913) >> 18);
  U128 whole, fraction;
  int k;  // bits of the fraction
  for (;;) {
    const U128 p = static_cast<U128>(m) * kPow5[s];
    const int shift = s + q;
    if (shift >= 0) {
      whole = p << shift;
      fraction = 0;
      k = 0;
    } else {
      k = -shift;
      if (k > 110) return false;
      whole = p >> k;
      fraction = p & ((static_cast<U128>(1) << k) - 1);
    }
    if (whole < 1000000000000000u || s == 0) break;
    --s;
  }
  if (whole < 100000000000000u || whole >= 1000000000000000u) return false;
  // fraction / 2^k >= 999 / 2000
  const bool up = fraction * 2000u >= (static_cast<U128>(999) << k);
  std::uint64_t r = static_cast<std::uint64_t>(whole) + (up ? 1 : 0);
  e = 15 - s;
  if (r == 1000000000000000u) {  // carry out of the first digit
    r = 100000000000000u;
    ++e;
  }
  // Two words of eight digits, the first of them a leading 0 (r < 10^15).
  StoreBytes(digits, EightDigits(static_cast<std::uint32_t>(r / 100000000u)) >> 8);
  StoreBytes(digits + 7, EightDigits(static_cast<std::uint32_t>(r % 100000000u)));
  return true;
}

}  // namespace

namespace {

template <class C>
[[gnu::noinline]] C* WriteFloatOther(C* out, Double x);

template <class C>
C* WriteFloat(C* out, Double x) {
  const Double ax = std::fabs(x);
  // Most coordinates of a drawing have a few decimals. When n = ax * 10^k
  // rounded gives ax back as n / 10^k, ax is the Double nearest to that
  // decimal of at most 15 digits, which is then its text: the whole part, and
  // the k decimals without their trailing zeros. Whole numbers, zero among
  // them, are such decimals too. (NaN fails every comparison and goes on to
  // the end.) The texts are put together without a branch: the block of
  // digits from the first of the whole part, the point and the decimals over
  // its tail, the end put after as many of them as there are.
  //
  // Up to three decimals below 10^5: all eight digits in one word, five for
  // the whole part. No Double below 10^-3 but 0 passes the test.
  if (ax < 1e5) {
    const auto n = static_cast<std::int64_t>(ax * 1e3 + 0.5);
    if (static_cast<Double>(n) / 1e3 == ax) {
      C* o = out;
      *o = static_cast<C>('-');
      o += x < 0;
      const std::uint64_t digits = EightDigits(static_cast<std::uint32_t>(n));
      // Leading zeros of the whole part; its last digit is always shown.
      const int zeros = std::countr_zero((digits ^ 0x30303030u) | 0x100000000ull) >> 3;
      StoreBytes(o, digits >> (8 * zeros));
      o += 5 - zeros;
      const std::uint64_t decimals = digits >> 40;  // bytes 5..7
      const int shown = ShownBytes(decimals ^ 0x303030u);
      *o = static_cast<C>('.');
      StoreBytes(o + 1, decimals);
      return o + shown + (shown != 0);
    }
  }
  return WriteFloatOther(out, x);
}

// Every other number, out of line so that the common ones above need no
// more registers than their own.
template <class C>
[[gnu::noinline]] C* WriteFloatOther(C* out, Double x) {
  const Double ax = std::fabs(x);
  // Up to six decimals below 10^9: 16 digits in two words, ten for the
  // whole part (the first always 0) and six decimals.
  if (ax >= 1e-3 && ax < 1e9) {
    const auto n = static_cast<std::int64_t>(ax * 1e6 + 0.5);
    if (static_cast<Double>(n) / 1e6 == ax) {
      C* o = out;
      *o = static_cast<C>('-');
      o += x < 0;
      const auto whole = static_cast<std::uint32_t>(n / 1000000);
      const std::uint64_t first8 = EightDigits(static_cast<std::uint32_t>(n / 100000000));
      const std::uint64_t last8 = EightDigits(static_cast<std::uint32_t>(n % 100000000));
      const int wholeDigits = DigitCount32(whole);
      using U128 = unsigned __int128;
      const U128 all = (static_cast<U128>(last8) << 64 | first8) >> (8 * (10 - wholeDigits));
      StoreBytes(o, static_cast<std::uint64_t>(all));
      StoreBytes(o + 8, static_cast<std::uint64_t>(all >> 64));
      o += wholeDigits;
      const std::uint64_t decimals = last8 >> 16;  // bytes 2..7
      const int shown = ShownBytes(decimals ^ 0x303030303030ull);
      *o = static_cast<C>('.');
      StoreBytes(o + 1, decimals);
      return o + shown + (shown != 0);
    }
  }
  // A whole number below 10^15 has at most 15 digits: its text is the integer.
  if (ax >= 1.0 && ax < 1e15) {
    const auto w = static_cast<std::int64_t>(ax);
    if (static_cast<Double>(w) == ax) {
      if (x < 0) *out++ = static_cast<C>('-');
      return WriteDigits(out, static_cast<std::uint64_t>(w));
    }
  }
  auto put = [&out](const char* t) {
    while (*t) *out++ = static_cast<C>(*t++);
    return out;
  };
  if (std::isnan(x)) return put("NAN");
  if (std::isinf(x)) return put(x < 0 ? "-INF" : "INF");
  if (x == 0.0) return put("0");

  char digits[15];
  int e = 0;  // |x| = 0.d1d2... * 10^e
  if (!Digits15Fast(ax, digits, e)) Digits15Exact(ax, digits, e);
  int n = 15;
  while (n > 1 && digits[n - 1] == '0') --n;

  // Longest text: "-" + 15 digits + "." + "E-324", or "-0.000" + 15 digits.
  C* o = out;
  if (x < 0) *o++ = '-';
  if (e > 15 || e < -3) {
    *o++ = static_cast<C>(digits[0]);
    if (n > 1) {
      *o++ = '.';
      for (int i = 1; i < n; ++i) *o++ = static_cast<C>(digits[i]);
    }
    *o++ = 'E';
    int shown = e - 1;
    if (shown < 0) {
      *o++ = '-';
      shown = -shown;
    }
    C expBuf[4];
    int k = 0;
    do {
      expBuf[k++] = static_cast<C>('0' + shown % 10);
      shown /= 10;
    } while (shown != 0);
    while (k > 0) *o++ = expBuf[--k];
  } else if (e <= 0) {
    *o++ = '0';
    *o++ = '.';
    for (int i = 0; i < -e; ++i) *o++ = '0';
    for (int i = 0; i < n; ++i) *o++ = static_cast<C>(digits[i]);
  } else {
    for (int i = 0; i < e; ++i) *o++ = i < n ? static_cast<C>(digits[i]) : '0';
    if (n > e) {
      *o++ = '.';
      for (int i = e; i < n; ++i) *o++ = static_cast<C>(digits[i]);
    }
  }
  return o;
}

}  // namespace

char* FloatToChars(char* out, Double x) { return WriteFloat(out, x); }

void AppendFloatText(String& out, Double x) {
  char16_t buf[kNumberChars];
  out.append(buf, WriteFloat(buf, x));
}

String FloatToText(Double x) {
  char16_t buf[kNumberChars];
  return String(buf, WriteFloat(buf, x));
}
