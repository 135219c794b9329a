#include "exchange/LineStore.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <utility>

#include "base/Utf.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

// Stored bytes are UTF-8 with lone surrogates as their own three bytes, so
// they decode back into exactly the text that was put.
void DecodeStored(std::string_view bytes, String& out) {
  AppendUtf16(bytes, out, LoneSurrogates::Keep);
}

}  // namespace

String TJwwMemLine::str() const {
  String s;
  s.reserve(bytes_.size());
  DecodeStored(bytes_, s);
  return s;
}

bool operator==(const TJwwMemLine& a, std::u16string_view b) { return a.str() == b; }

void PrintTo(const TJwwMemLine& line, std::ostream* os) {
  *os << '"' << Utf16ToUtf8(line.str()) << '"';
}

TJwwMemLines::~TJwwMemLines() { std::free(data_); }

std::uint64_t TJwwMemLines::EndOf(size_t k) const {
  std::uint64_t high = 0;
  while (high < wraps_.size() && wraps_[high] <= k) ++high;
  return high << 32 | ends_[k];
}

TJwwMemLine TJwwMemLines::operator[](size_t k) const {
  assert(!kept_ && "lines with kept numbers are read as pieces only");
  if (k >= ends_.size()) return TJwwMemLine();
  const std::uint64_t begin = k == 0 ? 0 : EndOf(k - 1);
  const std::uint64_t end = EndOf(k) - 2;  // without the CR LF
  return TJwwMemLine(std::string_view(data_ + begin, static_cast<size_t>(end - begin)));
}

void TJwwMemLines::clear() {
  size_ = 0;
  kept_ = false;
  numbers_.clear();
  numbersBeforeOpen_ = 0;
  ends_.clear();
  wraps_.clear();
}

void TJwwMemLines::release() {
  clear();
  std::free(data_);
  data_ = nullptr;
  cap_ = 0;
  std::vector<std::uint32_t>().swap(ends_);
  std::vector<std::uint32_t>().swap(wraps_);
  std::vector<Double>().swap(numbers_);
}

void TJwwMemLines::reserve(size_t lines, size_t bytes) {
  if (lines > ends_.capacity()) ends_.reserve(lines);
  if (bytes > cap_) Grow(bytes - size_);
}

// The buffer grows with realloc: a big block is moved by remapping its pages
// rather than copied, so growing never holds the text twice.
void TJwwMemLines::Grow(size_t more) {
  size_t want = cap_ + cap_ / 2;
  if (want < size_ + more) want = size_ + more;
  if (want < 4096) want = 4096;
  void* p = std::realloc(data_, want);
  if (!p) {
    // The line being built is dropped, so a caller that goes on after the
    // failure never writes the piece of it that got in.
    DropOpenLine();
    throw std::bad_alloc();
  }
  data_ = static_cast<char*>(p);
  cap_ = want;
}

void TJwwMemLines::Put(std::u16string_view text) {
  const size_t most = kUtf8BytesPerUnit * text.size();
  if (cap_ - size_ < most) Grow(most);
  size_ = static_cast<size_t>(EncodeUtf8(text, data_ + size_, LoneSurrogates::Keep) - data_);
}

void TJwwMemLines::DropOpenLine() {
  size_ = ends_.empty() ? 0 : static_cast<size_t>(EndOf(ends_.size() - 1));
  numbers_.resize(numbersBeforeOpen_);
}

void TJwwMemLines::PutKeptNumber(Double x) {
  if (size_ == cap_) Grow(1);
  try {
    numbers_.push_back(x);
  } catch (...) {
    DropOpenLine();
    throw;
  }
  data_[size_++] = kNumberMark;
  kept_ = true;
}

void TJwwMemLines::PutNumberText(Double x) {
  if (cap_ - size_ < static_cast<size_t>(kNumberChars)) Grow(kNumberChars);
  size_ = static_cast<size_t>(FloatToChars(data_ + size_, x) - data_);
}

size_t TJwwMemLines::PutExpanded(std::string_view stored, size_t soft, const Double* values,
                                 size_t& next) {
  // Eight bytes at a time up to the next number (or, past `soft`, the next
  // line feed), each eight copied whole. Room is made a block at a time: a
  // number's text is at most kNumberChars long for its one stored byte, and
  // a copy of eight may go seven bytes past what is taken.
  constexpr size_t kBlock = 1 << 16;
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  // The high bit of the first zero byte of x is exact; bits above it may not be.
  auto zeros = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const char* p = stored.data();
  const char* const end = p + stored.size();
  // The output offset from which on a line feed ends the bytes taken.
  const size_t softAt = soft > SIZE_MAX - size_ - 16 ? SIZE_MAX - 16 : size_ + soft;
  while (p < end) {
    const char* const blockEnd = end - p > static_cast<std::ptrdiff_t>(kBlock) ? p + kBlock : end;
    const size_t room = static_cast<size_t>(kNumberChars) * static_cast<size_t>(blockEnd - p) + 8;
    if (cap_ - size_ < room) Grow(room);
    char* out = data_ + size_;
    while (p < blockEnd) {
      if constexpr (std::endian::native == std::endian::little) {
        if (blockEnd - p >= 8) {
          std::uint64_t w;
          std::memcpy(&w, p, 8);
          std::memcpy(out, &w, 8);
          std::uint64_t stop = zeros(~w);
          if (static_cast<size_t>(out - data_) + 8 > softAt) stop |= zeros(w ^ (kOnes * '\n'));
          if (stop == 0) {
            p += 8;
            out += 8;
            continue;
          }
          const auto k = static_cast<size_t>(std::countr_zero(stop) / 8);
          p += k;
          out += k;
        }
      }
      const char c = *p;
      if (c == kNumberMark) {
        out = FloatToChars(out, values[next++]);
        ++p;
        continue;
      }
      *out++ = c;
      ++p;
      if (c == '\n' && static_cast<size_t>(out - data_) > softAt) {
        size_ = static_cast<size_t>(out - data_);
        return static_cast<size_t>(p - stored.data());
      }
    }
    size_ = static_cast<size_t>(out - data_);
  }
  return stored.size();
}

void TJwwMemLines::ExpandNumbers() {
  if (!kept_) return;
  TJwwMemLines text;
  text.reserve(ends_.size(), size_ + 16 * numbers_.size());
  size_t begin = 0, next = 0;
  const Double* const values = numbers_.data();
  for (size_t k = 0; k < ends_.size(); ++k) {
    const size_t end = static_cast<size_t>(EndOf(k));
    text.PutExpanded(std::string_view(data_ + begin, end - 2 - begin), std::string_view::npos,
                     values, next);
    text.EndLine();
    begin = end;
  }
  text.PutExpanded(std::string_view(data_ + begin, size_ - begin), std::string_view::npos, values,
                   next);
  SwapLines(text);
}

void TJwwMemLines::SwapLines(TJwwMemLines& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(cap_, other.cap_);
  std::swap(kept_, other.kept_);
  numbers_.swap(other.numbers_);
  std::swap(numbersBeforeOpen_, other.numbersBeforeOpen_);
  ends_.swap(other.ends_);
  wraps_.swap(other.wraps_);
}

void TJwwMemLines::AppendLines(const TJwwMemLines& other) {
  assert(!other.kept_ && "lines with kept numbers are read as pieces only");
  assert(size_ == (ends_.empty() ? 0 : EndOf(ends_.size() - 1)) && "no line is open");
  const std::string_view bytes = other.Raw(other.size());
  const std::uint64_t base = size_;
  if (ends_.capacity() - ends_.size() < other.size())
    ends_.reserve(std::max(ends_.size() + other.size(), 2 * ends_.capacity()));
  Append(bytes.data(), bytes.size());
  try {
    for (size_t k = 0; k < other.size(); ++k) {
      const std::uint64_t end = base + other.EndOf(k);
      while (wraps_.size() < (end >> 32))
        wraps_.push_back(static_cast<std::uint32_t>(ends_.size()));
      ends_.push_back(static_cast<std::uint32_t>(end));
    }
  } catch (...) {
    // The lines appended so far stay; the bytes of the others go.
    size_ = ends_.empty() ? 0 : static_cast<size_t>(EndOf(ends_.size() - 1));
    throw;
  }
  numbersBeforeOpen_ = numbers_.size();
}

void TJwwMemLines::PutInt(Integer v) {
  if (cap_ - size_ < static_cast<size_t>(kNumberChars)) Grow(kNumberChars);
  size_ = static_cast<size_t>(IntToChars(data_ + size_, v) - data_);
}

void TJwwMemLines::EndLine() {
  Append("\r\n", 2);
  const std::uint64_t end = size_;
  try {
    while (wraps_.size() < (end >> 32))
      wraps_.push_back(static_cast<std::uint32_t>(ends_.size()));
    ends_.push_back(static_cast<std::uint32_t>(end));
  } catch (...) {
    // Without its end the line is not kept, and neither are its bytes.
    while (!wraps_.empty() && wraps_.back() == ends_.size()) wraps_.pop_back();
    DropOpenLine();
    throw;
  }
  numbersBeforeOpen_ = numbers_.size();
}

// ---------------------------------------------------------------------------
// Writing the lines out.

namespace {

// Lines go to the file in pieces of about a megabyte, each converted in one call.
constexpr size_t kWritePieceBytes = 1 << 20;

// Where the first byte outside ASCII stands from `i` on; the size when none.
size_t NonAsciiFrom(std::string_view s, size_t i) {
  const size_t n = s.size();
  while (n - i >= 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

}  // namespace

// The store holds UTF-8 with every CR LF already, so a UTF-8 file takes the
// bytes as they are, apart from lone surrogates.
TJwwLinePieces::TJwwLinePieces(LineEncoding encoding)
    : utf8_(encoding == LineEncoding::Utf8Bom),
      bom_(utf8_),
      keepsAscii_(!utf8_ && platform::AnsiCodePageKeepsAscii()) {}

void TJwwLinePieces::Take(std::string_view stored) {
  all_ = stored;
  pos_ = 0;
  numbers_ = nullptr;
}

void TJwwLinePieces::TakeLines(const TJwwMemLines& part, size_t lines) {
  all_ = part.Raw(lines);
  pos_ = 0;
  numbers_ = part.kept_ ? part.numbers_.data() : nullptr;
  nextNumber_ = 0;
}

bool TJwwLinePieces::Next(std::string_view& piece) {
  if (bom_) {
    bom_ = false;
    piece = "\xEF\xBB\xBF";
    return true;
  }
  if (pos_ >= all_.size()) return false;
  if (numbers_) {
    expanded_.clear();
    pos_ += expanded_.PutExpanded(all_.substr(pos_), kWritePieceBytes, numbers_, nextNumber_);
    piece = std::string_view(expanded_.data_, expanded_.size_);
  } else {
    size_t end = pos_ + kWritePieceBytes;
    if (end >= all_.size()) {
      end = all_.size();
    } else {
      end = all_.find('\n', end);  // every line ends with one
      end = end == std::string_view::npos ? all_.size() : end + 1;
    }
    piece = all_.substr(pos_, end - pos_);
    pos_ = end;
  }
  // A lone surrogate is stored as the bytes ED A0..BF; the UTF-8 file has
  // U+FFFD in its place.
  if (utf8_ && !std::memchr(piece.data(), '\xED', piece.size())) return true;
  if (!utf8_ && keepsAscii_ && ConvertNonAsciiLines(piece)) return true;
  units_.clear();
  DecodeStored(piece, units_);
  converted_ = utf8_ ? Utf16ToUtf8(units_) : platform::Utf16ToAnsi(units_);
  piece = converted_;
  return true;
}

// Most lines are plain ASCII, which the ANSI code page holds as it is: those
// go to the file as stored, and only the other lines of the piece are
// decoded and converted, together in one call. False when the piece must be
// converted as a whole.
bool TJwwLinePieces::ConvertNonAsciiLines(std::string_view& piece) {
  runs_.clear();
  units_.clear();
  size_t lines = 0;
  for (size_t i = 0; i < piece.size();) {
    const size_t k = NonAsciiFrom(piece, i);
    if (k == piece.size()) break;
    const size_t lf = k == 0 ? std::string_view::npos : piece.rfind('\n', k - 1);
    const size_t start = lf == std::string_view::npos || lf < i ? i : lf + 1;
    size_t end = piece.find('\n', k);
    end = end == std::string_view::npos ? piece.size() : end + 1;
    ++lines;
    if (!runs_.empty() && runs_.back().second == start) {
      runs_.back().second = end;
    } else {
      runs_.emplace_back(start, end);
    }
    i = end;
  }
  if (runs_.empty()) return true;  // the piece goes out as it is
  for (const auto& [start, end] : runs_) DecodeStored(piece.substr(start, end - start), units_);
  const std::string ansi = platform::Utf16ToAnsi(units_);
  // Each converted line ends with its own line feed; should a code page
  // ever give a line feed of its own, the piece is converted as a whole.
  if (static_cast<size_t>(std::count(ansi.begin(), ansi.end(), '\n')) != lines) return false;
  converted_.clear();
  size_t from = 0, taken = 0;
  for (const auto& [start, end] : runs_) {
    converted_.append(piece.substr(from, start - from));
    // As many converted lines as the run holds.
    size_t upTo = taken;
    for (size_t lf = start; (lf = piece.find('\n', lf)) < end; ++lf)
      upTo = ansi.find('\n', upTo) + 1;
    converted_.append(ansi, taken, upTo - taken);
    taken = upTo;
    from = end;
  }
  converted_.append(piece.substr(from));
  piece = converted_;
  return true;
}

std::string_view TJwwMemLines::Stored(size_t lines) const {
  assert(!kept_ && "lines with kept numbers are read as pieces only");
  return Raw(lines);
}

std::string_view TJwwMemLines::Raw(size_t lines) const {
  const size_t n = std::min(lines, ends_.size());
  return std::string_view(data_, n == 0 ? 0 : static_cast<size_t>(EndOf(n - 1)));
}

bool TJwwMemLines::WriteTo(LineEncoding encoding, size_t lines,
                           const std::function<bool(const PieceSource&)>& sink) const {
  TJwwLinePieces pieces(encoding);
  pieces.Take(Stored(lines));
  return sink([&pieces](std::string_view& piece) { return pieces.Next(piece); });
}
