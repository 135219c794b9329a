// Reading the host's exchange file one line at a time into the host-exchange
// object. Only the file reading and the object itself use this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "exchange/JwwGaibu.h"
#include "exchange/LineKinds.h"

// The fields of one line as the reader takes them apart: each a view into the
// line, or into a buffer of its own for the field that a double quote joined.
class TJwwFields {
 public:
  using View = std::u16string_view;
  // A line keeps at most this many fields; characters after the last one are ignored.
  static constexpr Integer kMax = 400;

  TJwwFields() = default;
  TJwwFields(const TJwwFields&) = delete;
  TJwwFields& operator=(const TJwwFields&) = delete;

  // Splits `line`, which must outlive the fields; returns how many there are
  // (at least one). Valid until the next Split.
  Integer Split(View line);
  const View* Fields() const { return field_.data(); }
  // Whether the last field lies in the joined buffer rather than in the line.
  bool LastJoined() const { return joined_; }

 private:
  std::array<View, kMax> field_;
  String chars_;
  bool joined_ = false;
};

// Where a field of a line split before lies in the text that holds the line.
struct TJwwFieldSpan {
  std::uint32_t at, size;
};

// Numbers of a range of a line's fields, converted before the line is applied.
struct TJwwLineNumbers {
  Integer first = 0, last = 0;  // the fields [first, last)
  const Double* value = nullptr;
};

class TJwwLineReader {
 public:
  using View = std::u16string_view;

  explicit TJwwLineReader(TJGdata& g) : g(g) {}
  TJwwLineReader(const TJwwLineReader&) = delete;
  TJwwLineReader& operator=(const TJwwLineReader&) = delete;

  // Splits one line into fields and applies it to the drawing state, the
  // running attributes or the entity lists.
  void Parse(View line);
  // Applies a line split before: its `n` fields (n >= 1), classified as
  // `cls` (Classify), with `numbers` holding what NumberOf gives for some of
  // the number fields that `cls` names.
  void Apply(const View* fields, Integer n, LineClass cls, TJwwLineNumbers numbers) {
    field_ = fields;
    ApplyLine(n, cls, numbers);
  }
  // The same with the fields as spans of `text`, made views only where read.
  void Apply(const char16_t* text, const TJwwFieldSpan* spans, Integer n, LineClass cls,
             TJwwLineNumbers numbers) {
    field_ = nullptr;
    text_ = text;
    span_ = spans;
    ApplyLine(n, cls, numbers);
  }

  // The number a field stands for.
  static Double NumberOf(View field);

 private:
  View Field(Integer k) const {
    if (k < 0 || k >= n_) return View();
    return field_ ? field_[k] : View(text_ + span_[k].at, span_[k].size);
  }
  void ApplyLine(Integer n, LineClass cls, TJwwLineNumbers numbers);
  Double Num(Integer k) const;
  Integer Int(Integer k) const;

  // One function per kind of line, or per group of kinds.
  void Name(View f0, bool group);
  void HostAttr(LineKind kind, View f0, Integer a);
  void PickedPointLine(View f0);
  void PointNumberLine(View f0);
  void TextLine(Integer no, View f0);
  void FillText(TJwwEntText& t, Integer no);
  void CircleLine();
  void ArcLine();
  void PointLine();
  void MarkLine();
  void BlockLine();
  void Solid2Line();
  void SolidCorners(Integer a);
  template <class T>
  void CircularSolid(Integer kind, Integer& count, std::vector<T>& list);
  void FourNumbersLine();
  void EndEntity();

  TJGdata& g;
  // The line being applied: its fields (views, or spans of a text) and the
  // numbers converted before.
  const View* field_ = nullptr;
  const char16_t* text_ = nullptr;
  const TJwwFieldSpan* span_ = nullptr;
  Integer n_ = 0;
  TJwwLineNumbers numbers_;
  TJwwFields split_;  // reused from line to line
};

// ---- test seam ----
namespace jww_testing {
// Reads every exchange file, however small, through the reading thread, in
// batches of `lines` lines whose numbers are all converted ahead; 0 restores
// the usual batches and reads a file of one piece on the calling thread.
void ReadInBatchesOf(size_t lines);
}  // namespace jww_testing
