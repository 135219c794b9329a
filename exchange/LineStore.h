// The output buffer of command lines: every line the tool sends to the host,
// kept as bytes from the moment it is put until it is written to the
// exchange file in the file's encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Types.h"

// One command line of the output buffer, as its stored bytes. Compares with
// and converts to the UTF-16 text it was given.
class TJwwMemLine {
 public:
  TJwwMemLine() = default;
  explicit TJwwMemLine(std::string_view bytes) : bytes_(bytes) {}
  String str() const;
  operator String() const { return str(); }
  std::string_view bytes() const { return bytes_; }
  friend bool operator==(const TJwwMemLine& a, std::u16string_view b);
  friend bool operator==(const TJwwMemLine& a, const TJwwMemLine& b) {
    return a.bytes_ == b.bytes_;
  }
  friend void PrintTo(const TJwwMemLine& line, std::ostream* os);

 private:
  std::string_view bytes_;
};

// How the exchange file holds its lines: UTF-8 behind a byte-order mark, or
// the ANSI code page.
enum class LineEncoding { Utf8Bom, Ansi };

// The pieces of a file, pulled one after the other: next(piece) sets the next
// piece and returns false after the last one (the atomic file write takes its
// content this way).
using PieceSource = std::function<bool(std::string_view& piece)>;

// The buffer of command lines in one growing piece of text: every line is
// kept in UTF-8 (lone surrogates as their own three bytes, so any UTF-16 text
// comes back unchanged) followed by CR LF, with the end of each line in a
// list of offsets. A line is written straight into the buffer: Put...
// appends to the open line, EndLine closes it. The text holds nothing but
// text, apart from the markers of kept numbers (KeepNumbers), whose values
// wait in a vector of their own.
class TJwwMemLines {
 public:
  TJwwMemLines() = default;
  ~TJwwMemLines();
  TJwwMemLines(const TJwwMemLines&) = delete;
  TJwwMemLines& operator=(const TJwwMemLines&) = delete;

  // Number of lines written.
  size_t size() const { return ends_.size(); }
  // Bytes of the lines written, and of the line being built.
  size_t bytes() const { return size_; }
  // The memory those lines take: their bytes and the values of their kept
  // numbers, eight bytes each for the one byte that marks it in the text.
  size_t footprint() const { return size_ + numbers_.size() * sizeof(Double); }
  size_t capacity() const { return ends_.capacity(); }
  // Line k; an entry past the written lines is empty. Not while numbers are
  // kept in the lines.
  TJwwMemLine operator[](size_t k) const;

  void clear();    // drops the lines, keeps the storage
  void release();  // drops the lines and gives the storage back
  void reserve(size_t lines, size_t bytes);

  void Put(std::u16string_view text);
  void PutAscii(std::string_view text) { Append(text.data(), text.size()); }
  void PutChar(char c) {
    if (size_ == cap_) Grow(1);
    data_[size_++] = c;
  }
  void PutFloat(Double x) {
    if (keep_ != 0 && (++turn_ & 7u) < keep_) {
      PutKeptNumber(x);
    } else {
      PutNumberText(x);
    }
  }
  void PutInt(Integer v);
  void EndLine();

  // While numbers are kept, PutFloat stores `eighths` of every eight numbers
  // as their values in place of their texts, which TJwwLinePieces writes when
  // it converts the lines (on the thread that writes the file, while this one
  // makes the next lines; the share divides the work between the two). Only
  // TJwwLinePieces reads such lines (TakeLines): anything else calls
  // ExpandNumbers first. 0 keeps none.
  void KeepNumbers(unsigned eighths) { keep_ = eighths < 8 ? eighths : 8; }
  unsigned KeptNumbers() const { return keep_; }
  // Whether a line written since the last clear holds a kept number.
  bool HoldsKeptNumbers() const { return kept_; }
  // Writes the text of every kept number in place.
  void ExpandNumbers();
  // Exchanges the lines (not the KeepNumbers setting) with `other`.
  void SwapLines(TJwwMemLines& other) noexcept;
  // Appends the lines of `other`, which holds no kept numbers, after the
  // lines written (none may be open).
  void AppendLines(const TJwwMemLines& other);

  // Hands lines 0 .. lines-1 (at most those written) to `sink` as the pieces
  // of a file in `encoding`; returns what the sink returns. The pieces are
  // made one at a time, so the converted file never exists in memory whole.
  bool WriteTo(LineEncoding encoding, size_t lines,
               const std::function<bool(const PieceSource&)>& sink) const;
  // The stored text of lines 0 .. lines-1 (at most those written); valid
  // until the buffer changes. Not while numbers are kept in the lines.
  std::string_view Stored(size_t lines) const;

 private:
  // Offset just past line k's CR LF.
  std::uint64_t EndOf(size_t k) const;
  void Append(const char* p, size_t n) {
    if (cap_ - size_ < n) Grow(n);
    std::char_traits<char>::copy(data_ + size_, p, n);
    size_ += n;
  }
  void Grow(size_t more);
  // A kept number is stored in the text as this byte, which UTF-8 never
  // holds, and its value as the next one in numbers_: the n-th marker of the
  // text stands for numbers_[n].
  static constexpr char kNumberMark = '\xFF';
  void PutKeptNumber(Double x);
  void PutNumberText(Double x);
  // Appends stored bytes, each kept number as its text (the first marker
  // standing for values[next], `next` counting on), up to the first line
  // feed written at or past `soft` bytes of output (all of them when there
  // is none); the number of stored bytes taken.
  size_t PutExpanded(std::string_view stored, size_t soft, const Double* values, size_t& next);
  // Drops the line being built, its kept numbers too.
  void DropOpenLine();
  // The stored bytes of lines 0 .. lines-1, markers included.
  std::string_view Raw(size_t lines) const;
  friend class TJwwLinePieces;

  char* data_ = nullptr;
  size_t size_ = 0, cap_ = 0;
  unsigned keep_ = 0;   // of every eight numbers, PutFloat keeps this many
  unsigned turn_ = 0;   // which of the eight the next number is
  bool kept_ = false;   // a kept number is among the bytes
  std::vector<Double> numbers_;     // the values of the kept numbers, in order
  size_t numbersBeforeOpen_ = 0;    // how many of them the closed lines hold
  std::vector<std::uint32_t> ends_;    // low 32 bits of each line's end
  std::vector<std::uint32_t> wraps_;   // first line of each further 4 GiB
};

// Turns the stored bytes of whole lines (TJwwMemLines::Stored) into the
// pieces of a file in an encoding, about a megabyte at a time, each converted
// in one call. The lines may come in several parts, one after the other, so a
// file can be written while its lines are made: the byte-order mark goes
// before the first part only.
class TJwwLinePieces {
 public:
  explicit TJwwLinePieces(LineEncoding encoding);
  // Takes the next part, stored text without kept numbers, which must stay
  // as it is until Next returns false.
  void Take(std::string_view stored);
  // The same for lines 0 .. lines-1 of `part`, kept numbers and all.
  void TakeLines(const TJwwMemLines& part, size_t lines);
  // Sets the next piece (valid until the next call); false once the part
  // taken is used up.
  bool Next(std::string_view& piece);

 private:
  bool ConvertNonAsciiLines(std::string_view& piece);

  std::string_view all_;
  const bool utf8_;
  bool bom_;
  const bool keepsAscii_;
  size_t pos_ = 0;
  const Double* numbers_ = nullptr;  // the values of the part's kept numbers
  size_t nextNumber_ = 0;
  TJwwMemLines expanded_;  // a piece with its kept numbers written out
  String units_;
  std::string converted_;
  std::vector<std::pair<size_t, size_t>> runs_;  // stretches of non-ASCII lines
};
