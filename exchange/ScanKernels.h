// The innermost loops of reading the exchange file: finding line feeds in
// bytes, widening plain ASCII bytes to UTF-16, and finding the characters
// that split a line into fields. Every byte of a big file passes through
// here. Each kernel has its 128-bit vector form beside its portable form,
// and the choice between them is made here only.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#define Q362_SCAN_SSE2 1
#else
#define Q362_SCAN_SSE2 0
#endif

namespace scan {

// The first line feed from p on (before end); end when there is none.
inline const char* FindLineFeed(const char* p, const char* end) {
  const void* q = std::memchr(p, '\n', static_cast<size_t>(end - p));
  return q ? static_cast<const char*>(q) : end;
}

inline const char16_t* FindLineFeed(const char16_t* p, const char16_t* end) {
  while (p < end && *p != u'\n') ++p;
  return p;
}

// Bit i set where p[i] is a line feed, for the first n (at most 64) bytes.
inline std::uint64_t LineFeedMask(const char* p, size_t n) {
  std::uint64_t m = 0;
#if Q362_SCAN_SSE2
  if (n == 64) {
    const __m128i lf = _mm_set1_epi8('\n');
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      m |= static_cast<std::uint64_t>(
               static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))))
           << (16 * k);
    }
    return m;
  }
#endif
  for (size_t i = 0; i < n; ++i) m |= static_cast<std::uint64_t>(p[i] == '\n') << i;
  return m;
}

// The line feeds of a stretch of bytes, one after the other, found 64 bytes
// at a time: cheaper than a search per line when lines are short.
class LineFeeds {
 public:
  LineFeeds(const char* p, const char* end) : next_(p), end_(end) {}
  // The next line feed; `end` once there is none.
  const char* Next() {
    while (mask_ == 0) {
      if (next_ >= end_) return end_;
      base_ = next_;
      const size_t n = std::min<size_t>(64, static_cast<size_t>(end_ - next_));
      mask_ = LineFeedMask(next_, n);
      next_ += n;
    }
    const char* q = base_ + std::countr_zero(mask_);
    mask_ &= mask_ - 1;
    return q;
  }

 private:
  const char* next_;  // the first byte not yet looked at
  const char* const end_;
  const char* base_ = nullptr;  // where the bits of mask_ begin
  std::uint64_t mask_ = 0;      // line feeds not handed out yet
};

// The set bits of a 16-bit mask. Without a population-count instruction in
// the baseline target, std::popcount is a library call; a line with a CR LF
// end makes one per line.
inline unsigned CountBits16(unsigned m) {
  m = m - ((m >> 1) & 0x5555u);
  m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
  m = (m + (m >> 4)) & 0x0F0Fu;
  return (m + (m >> 8)) & 0x1Fu;
}

// Copies plain ASCII bytes unit for unit to `out` (room for as many units),
// counting the CRs among them; false, with `out` undefined, when a byte is
// not ASCII.
inline bool WidenAscii(std::string_view bytes, char16_t* out, unsigned& crs) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  unsigned high = 0;
  crs = 0;
#if Q362_SCAN_SSE2
  const __m128i zero = _mm_setzero_si128(), cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    high |= static_cast<unsigned>(_mm_movemask_epi8(v));
    // Most blocks hold no CR: the count is only taken where there is one.
    if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))))
      crs += CountBits16(m);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
  }
  if (high != 0) return false;
  // The rest, shorter than a block, again as one block that ends where the
  // bytes end (its first units are written twice, with the same values).
  if (i < n && n >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n - 16));
    if (_mm_movemask_epi8(v) != 0) return false;
    const auto fresh = ~0u << (16 - (n - i));  // the bytes not counted yet
    crs += CountBits16(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))) & fresh);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 16), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 8), _mm_unpackhi_epi8(v, zero));
    return true;
  }
  // A short line: eight bytes at its start and eight at its end.
  if (n >= 8 && n < 16) {
    const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b));
    const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + n - 8));
    if ((_mm_movemask_epi8(lo) | _mm_movemask_epi8(hi)) != 0) return false;
    const auto fresh = (0xFFu << (16 - n)) & 0xFFu;  // of hi, the bytes lo did not hold
    crs = CountBits16(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(lo, cr))) & 0xFFu) +
          CountBits16(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(hi, cr))) & fresh);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(lo, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 8), _mm_unpacklo_epi8(hi, zero));
    return true;
  }
#endif
  for (; i < n; ++i) {
    high |= b[i];
    crs += b[i] == '\r';
    out[i] = b[i];
  }
  return high < 0x80;
}

// Space, tab, double quote and equals sign: the characters that end or stop
// the splitting of a line into fields.
inline bool IsFieldBreak(char16_t c) {
  constexpr unsigned long long kBreaks =
      (1ull << u' ') | (1ull << u'\t') | (1ull << u'"') | (1ull << u'=');
  return c < 64 && ((kBreaks >> c) & 1u);
}

// The field breaks among the eight units at p: unit i sets bits 2i and 2i+1.
inline std::uint32_t FieldBreakMask8(const char16_t* p) {
#if Q362_SCAN_SSE2
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i hit =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u' ')),
                                _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\t'))),
                   _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'"')),
                                _mm_cmpeq_epi16(v, _mm_set1_epi16(u'='))));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
#else
  std::uint32_t m = 0;
  for (unsigned i = 0; i < 8; ++i) m |= static_cast<std::uint32_t>(IsFieldBreak(p[i])) * (3u << (2 * i));
  return m;
#endif
}

// The blanks (spaces and tabs) among the n bytes at p, handed in order to
// `blank(i)` until it returns false. False, after perhaps some of them, when
// a double quote or an equals sign is among the bytes: such a line is split
// by the full rules. Reads no byte outside the n.
template <class Blank>
inline bool ForEachBlank(const char* p, size_t n, Blank&& blank) {
  // Each blank of `blanks` (bit j standing for byte base + j, or for
  // base + j + shift from bit 8 on) until `blank` declines.
  auto hand = [&blank](unsigned blanks, size_t base, size_t shift) {
    while (blanks != 0) {
      const unsigned j = static_cast<unsigned>(std::countr_zero(blanks));
      if (!blank(base + j + (j >= 8 ? shift : 0))) return false;
      blanks &= blanks - 1;
    }
    return true;
  };
  size_t i = 0;
#if Q362_SCAN_SSE2
  const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'),
                quote = _mm_set1_epi8('"'), equals = _mm_set1_epi8('=');
  auto masks = [&](__m128i v, unsigned& blanks) {
    blanks = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab))));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, equals))));
  };
  unsigned blanks;
  for (; i + 16 <= n; i += 16) {
    if (masks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), blanks) != 0) return false;
    if (!hand(blanks, i, 0)) return true;
  }
  if (n >= 16) {
    if (i == n) return true;
    // The rest as the sixteen bytes that end the line, without those taken.
    const unsigned fresh = (0xFFFFu << (16 - (n - i))) & 0xFFFFu;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
    if ((masks(v, blanks) & fresh) != 0) return false;
    hand(blanks & fresh, n - 16, 0);
    return true;
  }
  if (n >= 8) {
    // Eight bytes at the start and eight at the end, as one block.
    const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 8)));
    const unsigned fresh = 0xFFu | ((0xFF00u << (16 - n)) & 0xFF00u);
    if ((masks(v, blanks) & fresh) != 0) return false;
    hand(blanks & fresh, 0, n - 16);
    return true;
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == '"' || p[i] == '=') return false;
    if ((p[i] == ' ' || p[i] == '\t') && !blank(i)) return true;
  }
  return true;
}

}  // namespace scan
