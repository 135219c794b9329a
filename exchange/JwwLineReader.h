// Reading the host's exchange file one line at a time into the host-exchange
// object. Only the file reading and the object itself use this.
#pragma once

#include <array>
#include <string_view>

#include "exchange/JwwGaibu.h"

class TJwwLineReader {
 public:
  explicit TJwwLineReader(TJGdata& g) : g(g) {}
  TJwwLineReader(const TJwwLineReader&) = delete;
  TJwwLineReader& operator=(const TJwwLineReader&) = delete;

  // Splits one line into fields and applies it to the drawing state, the
  // running attributes or the entity lists.
  void Parse(std::u16string_view line);

 private:
  using View = std::u16string_view;
  // A line keeps at most this many fields; characters after the last one are ignored.
  static constexpr Integer kMaxFields = 400;

  Integer Split(View line);
  View Field(Integer k) const { return k >= 0 && k < n_ ? field_[k] : View(); }
  Double Num(Integer k) const;
  Integer Int(Integer k) const;

  void HostAttr(View f0, Integer a);
  void PickedPoint(View f0);
  void PointNumber(View f0);
  void Text(Integer no, View f0);
  void FillText(TJwwEntText& t, Integer no);
  void Circle();
  void Arc();
  void Point();
  void Mark();
  void Block();
  void Solid2();
  void SolidCorners(Integer a);
  template <class T>
  void CircularSolid(Integer kind, Integer& count, std::vector<T>& list);
  void FourNumbers();
  void EndEntity();

  TJGdata& g;
  // Fields of the line being read, reused from line to line: each one a view
  // into the line, or into chars_ for the field that a double quote joined.
  std::array<View, kMaxFields> field_;
  Integer n_ = 0;
  String chars_;
};
