// The records of the host-exchange object: one struct per entity kind with
// its attribute part, the picked points, the text style rows and the kind
// codes of the order list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "base/Types.h"

// A text of a record (an entity's text, its font, a block's name), kept by the
// host-exchange object that holds the record: the characters stay where the
// object put them until its lists are dropped (DataInit, DataFree), so a
// record reads its text without a copy. A text is set through the object
// (TJGdata::KeepText, KeepFont); a default one is empty.
class TJwwText {
 public:
  TJwwText() = default;
  std::u16string_view view() const { return {p_, size()}; }
  operator std::u16string_view() const { return view(); }
  // The length stands in the two code units before the characters.
  size_t size() const {
    return static_cast<size_t>(p_[-2]) | static_cast<size_t>(p_[-1]) << 16;
  }
  bool empty() const { return size() == 0; }
  friend bool operator==(TJwwText a, TJwwText b) { return a.view() == b.view(); }
  friend bool operator==(TJwwText a, std::u16string_view b) { return a.view() == b; }
  friend void PrintTo(TJwwText t, std::ostream* os);

 private:
  friend class TJwwTextStore;
  explicit TJwwText(const char16_t* p) : p_(p) {}
  static constexpr char16_t kEmpty[2] = {0, 0};
  const char16_t* p_ = kEmpty + 2;
};

struct TJwwIndPoint {
  Boolean flg = false;
  Double x = 0.0, y = 0.0;
  Integer sta = 0;
};

// One entry of the order list in four bytes: the kind code (1..15) and the
// index in that kind's list (below 2^28; a file of at most 1 GiB holds far
// fewer entities).
struct TJwwEntNo {
  std::uint32_t yn : 4 = 0;
  std::uint32_t no : 28 = 0;
};

struct TJwwEntAttr {
  Integer IPNo = 0;
  Integer LGrp = 0;
  Integer Lay = 0;
  Integer Col = 0;
  Integer Ltp = 0;
  Integer Wid = 0;
  Integer Attr = 0;
  friend bool operator==(const TJwwEntAttr&, const TJwwEntAttr&) = default;
};

// The attribute set of a record: an entry of the table of the host-exchange
// object that holds the record, shared by all records with equal attributes.
// Read it with TJGdata::Att, set it with TJGdata::KeepAttr or SetEntAttr; a
// default one is the all-zero set.
struct TJwwAttrId {
  std::uint32_t k = 0;
  friend bool operator==(TJwwAttrId, TJwwAttrId) = default;
};

struct TJwwEntLine {
  TJwwAttrId att;
  Integer CrvNo = 0;
  Double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntCircle {
  TJwwAttrId att;
  Double cx = 0.0, cy = 0.0, cr = 0.0;
};

struct TJwwEntArc {
  TJwwAttrId att;
  Double cx = 0.0, cy = 0.0, cr = 0.0;
  Double sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;
};

struct TJwwEntText {
  TJwwAttrId att;
  Integer no = 0;  // text line kind 0..9 ("ch" .. "c2")
  Integer cc = 0;  // anchor code 0..8
  Integer cn = 0;  // text style: 1..10 a row of Mojisyu, else a free size
  Double mw = 0.0, mh = 0.0, md = 0.0;
  Double x1 = 0.0, y1 = 0.0;  // position
  Double x2 = 0.0, y2 = 0.0;  // direction vector
  TJwwText fo;                 // font
  TJwwText st;                 // the text
};

struct TJwwEntPnt {
  TJwwAttrId att;
  Double px = 0.0, py = 0.0;
};

struct TJwwEntMark {
  TJwwAttrId att;
  Double px = 0.0, py = 0.0;
  Double bai = 0.0;
  Double ang = 0.0;
  Integer cod = 0;
};

struct TJwwEntDim {
  TJwwAttrId att;
  TJwwEntLine lin;
  TJwwEntText txt;
};

struct TJwwEntBlk {
  TJwwAttrId att;
  Double px = 0.0, py = 0.0;
  TJwwText nam;
};

struct TJwwEntSld2 {
  TJwwAttrId att;
  Integer Color = 0;
  Double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntSld3 {
  TJwwAttrId att;
  Integer Color = 0;
  Double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct TJwwEntSld4 {
  TJwwAttrId att;
  Integer Color = 0;
  Double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  Double x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

struct TJwwEntSldC {
  TJwwAttrId att;
  Integer Color = 0;
  Double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
  Integer fl = 0;
};

struct TJwwEntSldD {
  TJwwAttrId att;
  Integer Color = 0;
  Double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
  Double ri = 0.0;
};

struct TJwwPLine {
  Double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwMojisyu {
  Double W = 0.0;
  Double H = 0.0;
  Double D = 0.0;
  Integer C = 0;
};

// Entity kind codes used by the order list.
enum : Integer {
  kEntLine = 1, kEntCirc = 2, kEntArc = 3, kEntText = 4, kEntPnt = 5,
  kEntMark = 6, kEntDim = 7, kEntBlk = 8, kEntSld2 = 9, kEntSld3 = 10,
  kEntSld4 = 11, kEntSldC = 12, kEntSldE = 13, kEntSldO = 14, kEntSldG = 15
};
