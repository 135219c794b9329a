// The kinds of line in the exchange file, in one table: which first field and
// how many fields make each kind, which of its fields are numbers, and what
// a line of the kind adds to the lists. The reader applies a line by its kind,
// the reading thread converts exactly the number fields named here ahead of
// time, and the counting pass that sizes the lists looks for the heads that
// this table marks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "base/Types.h"

enum class LineKind : std::uint8_t {
  None,           // no effect
  FileName,       // "file=" and the drawing's file name
  AxisAngle,      // "hk"
  GroupScales,    // "hs": the scales of the 16 layer groups
  PaperSize,      // "hzs"
  StyleWidths,    // "hcw": of text styles 1..10
  StyleHeights,   // "hch"
  StyleSpacings,  // "hcd"
  StyleColours,   // "hcc"
  RealSize,       // "bz"
  Area,           // "hn": the host's selected area
  Palette,        // "hrgb"
  GroupName,      // "lgn"
  LayerName,      // "lyn"
  LayerGroup,     // "lg"
  Layer,          // "ly"
  Colour,         // "lc"
  LineType,       // "lt"
  LineWidth,      // "lw"
  Font,           // "cn$"
  TextStyle,      // "cn"
  TextAnchor,     // "cc"
  AttrFlag,       // "z1" .. "z5"
  PointColour,    // "pn"
  CurveOpen,      // "pl"
  DimensionOn,    // "msg"
  ModesOff,       // "#"
  PickedPoint,    // "hp"
  PointNumber,    // "hhp"
  Circle,         // "ci", 4 fields
  Arc,            // "ci", 8 or more
  Text,           // a text code, 6 fields or more: a text or a dimension's text
  Point,          // "pt", 3 fields
  Mark,           // "pt", 6 or more
  Block,          // "BL"
  Solid2,         // "sl", 5 fields: two corners
  Solid3,         // "sl", 7 fields: three corners
  Solid4,         // "sl", 9 or more: four corners
  SectorSolid,    // "sc"
  EllipseSolid,   // "se"
  RingSolid,      // "so"
  RingSolid2,     // "sg"
  FourNumbers,    // any other line of exactly four fields: a line entity
};

// What a line of a kind adds, as the counting pass tallies it before the
// lists are sized (TJGdata::Room).
// A circle code counts for the circles and the arcs alike, a point code for
// the points and the marks, a solid code for the solids of two, three and
// four corners: the counting pass does not count the fields that tell them
// apart, and room never used is never written.
enum class LineRoom : std::uint8_t { None, Entity, Text, Block, Line, Dimension, Circle, Point, Solid };

// How a line is classified: its kind, and the fields [first, last) that
// applying it reads as numbers (none when first == last).
struct LineClass {
  LineKind kind = LineKind::None;
  std::uint8_t first = 0, last = 0;
  friend constexpr bool operator==(const LineClass&, const LineClass&) = default;
};

namespace line_kinds {

enum class Match : std::uint8_t { Equals, BeginsWith, Anything };

// One row of the table. A line takes the first row, top to bottom, whose
// code and field count both hold; a line whose code matches a row but not its
// count goes on down the table.
struct Row {
  std::string_view code;
  Match match;
  std::uint8_t least, most;  // field count, most 0 for no limit
  LineKind kind;
  std::uint8_t first, last;  // the number fields
  LineRoom room;
};

using enum Match;
using enum LineKind;
constexpr std::uint8_t kAny = 0;

// The order matters where codes share a beginning: "lgn" and "lyn" before
// "lg" and "ly", "cn$" before "cn", "hhp" is no "hp".
inline constexpr Row kRows[] = {
    {"file=", BeginsWith, 1, kAny, FileName, 0, 0, LineRoom::None},
    {"hk", Equals, 2, kAny, AxisAngle, 1, 2, LineRoom::None},
    {"hs", Equals, 17, kAny, GroupScales, 1, 17, LineRoom::None},
    {"hzs", Equals, 3, kAny, PaperSize, 1, 3, LineRoom::None},
    {"hcw", Equals, 11, kAny, StyleWidths, 1, 11, LineRoom::None},
    {"hch", Equals, 11, kAny, StyleHeights, 1, 11, LineRoom::None},
    {"hcd", Equals, 11, kAny, StyleSpacings, 1, 11, LineRoom::None},
    {"hcc", Equals, 11, kAny, StyleColours, 0, 0, LineRoom::None},
    {"bz", Equals, 1, kAny, RealSize, 0, 0, LineRoom::None},
    {"hn", Equals, 5, kAny, Area, 1, 5, LineRoom::None},
    {"hrgb", Equals, 9, kAny, Palette, 0, 0, LineRoom::None},
    {"lgn", BeginsWith, 1, kAny, GroupName, 0, 0, LineRoom::None},
    {"lyn", BeginsWith, 1, kAny, LayerName, 0, 0, LineRoom::None},
    {"lg", BeginsWith, 1, kAny, LayerGroup, 0, 0, LineRoom::None},
    {"ly", BeginsWith, 1, kAny, Layer, 0, 0, LineRoom::None},
    {"lc", BeginsWith, 1, kAny, Colour, 0, 0, LineRoom::None},
    {"lt", BeginsWith, 1, kAny, LineType, 0, 0, LineRoom::None},
    {"lw", BeginsWith, 1, kAny, LineWidth, 0, 0, LineRoom::None},
    {"cn$", BeginsWith, 1, kAny, Font, 0, 0, LineRoom::None},
    // The free size's width, height and spacing (the colour is an integer).
    {"cn", BeginsWith, 1, kAny, TextStyle, 1, 4, LineRoom::None},
    {"cc", BeginsWith, 1, kAny, TextAnchor, 0, 0, LineRoom::None},
    {"z1", Equals, 1, kAny, AttrFlag, 0, 0, LineRoom::None},
    {"z2", Equals, 1, kAny, AttrFlag, 0, 0, LineRoom::None},
    {"z3", Equals, 1, kAny, AttrFlag, 0, 0, LineRoom::None},
    {"z4", Equals, 1, kAny, AttrFlag, 0, 0, LineRoom::None},
    {"z5", Equals, 1, kAny, AttrFlag, 0, 0, LineRoom::None},
    {"pn", BeginsWith, 1, kAny, PointColour, 0, 0, LineRoom::None},
    {"pl", Equals, 1, kAny, CurveOpen, 0, 0, LineRoom::None},
    {"msg", Equals, 1, kAny, DimensionOn, 0, 0, LineRoom::Dimension},
    {"#", Equals, 1, kAny, ModesOff, 0, 0, LineRoom::None},
    {"hp", BeginsWith, 3, kAny, PickedPoint, 1, 3, LineRoom::None},
    {"hhp", BeginsWith, 1, kAny, PointNumber, 0, 0, LineRoom::None},
    {"ci", Equals, 4, 4, Circle, 1, 4, LineRoom::Circle},
    {"ci", Equals, 8, kAny, Arc, 1, 8, LineRoom::Circle},
    // The text codes in the order of their kind numbers (Format.h).
    {"ch", Equals, 6, kAny, Text, 1, 5, LineRoom::Text},
    {"cv", Equals, 6, kAny, Text, 1, 5, LineRoom::Text},
    {"cs", Equals, 6, kAny, Text, 1, 5, LineRoom::Text},
    {"cr", Equals, 6, kAny, Text, 1, 5, LineRoom::Text},
    {"co", Equals, 6, kAny, Text, 1, 5, LineRoom::Text},
    {"cp", Equals, 6, kAny, Text, 1, 5, LineRoom::Text},
    {"ct", Equals, 6, kAny, Text, 1, 5, LineRoom::Text},
    {"ck", Equals, 6, kAny, Text, 1, 5, LineRoom::Text},
    {"cz", Equals, 6, kAny, Text, 1, 5, LineRoom::Text},
    {"c2", Equals, 6, kAny, Text, 1, 5, LineRoom::Text},
    {"pt", Equals, 3, 3, Point, 1, 3, LineRoom::Point},
    // Position, factor and angle (the mark's code is an integer).
    {"pt", Equals, 6, kAny, Mark, 1, 5, LineRoom::Point},
    {"BL", Equals, 4, kAny, Block, 1, 3, LineRoom::Block},
    {"sl", Equals, 5, 5, Solid2, 1, 5, LineRoom::Solid},
    {"sl", Equals, 7, 7, Solid3, 1, 7, LineRoom::Solid},
    {"sl", Equals, 9, kAny, Solid4, 1, 9, LineRoom::Solid},
    // Sector and elliptic solids end with an integer code, ring solids with
    // their inner radius.
    {"sc", Equals, 9, kAny, SectorSolid, 1, 8, LineRoom::Entity},
    {"se", Equals, 9, kAny, EllipseSolid, 1, 8, LineRoom::Entity},
    {"so", Equals, 9, kAny, RingSolid, 1, 9, LineRoom::Entity},
    {"sg", Equals, 9, kAny, RingSolid2, 1, 9, LineRoom::Entity},
    {"", Anything, 4, 4, FourNumbers, 0, 4, LineRoom::Line},
};
inline constexpr size_t kRowCount = std::size(kRows);

// The rows whose code begins with the same two characters, in table order,
// so a line is tested only against the rows that can take it: a table from
// the first two characters of a line (the second 0 when there is only one)
// to its group of rows. A code of one character stands for itself alone.
struct Pairs {
  static constexpr size_t kNone = 0xFF;
  std::array<std::uint8_t, 128 * 128> group{};      // of the pair c0 * 128 + c1
  std::array<std::uint8_t, kRowCount + 1> begin{};  // rows of group g: at[begin[g] .. begin[g+1])
  std::array<std::uint8_t, kRowCount> at{};
};
constexpr size_t PairOf(const Row& row) {
  const auto c0 = static_cast<unsigned char>(row.code[0]);
  const auto c1 = row.code.size() > 1 ? static_cast<unsigned char>(row.code[1]) : 0u;
  return c0 * 128u + c1;
}
constexpr Pairs MakePairs() {
  Pairs p;
  for (auto& g : p.group) g = Pairs::kNone;
  size_t groups = 0, n = 0;
  for (size_t r = 0; r < kRowCount; ++r) {
    if (kRows[r].code.empty() || p.group[PairOf(kRows[r])] != Pairs::kNone) continue;
    const size_t pair = PairOf(kRows[r]);
    p.group[pair] = static_cast<std::uint8_t>(groups);
    p.begin[groups++] = static_cast<std::uint8_t>(n);
    for (size_t k = r; k < kRowCount; ++k)
      if (!kRows[k].code.empty() && PairOf(kRows[k]) == pair) p.at[n++] = static_cast<std::uint8_t>(k);
  }
  p.begin[groups] = static_cast<std::uint8_t>(n);
  return p;
}
constexpr bool PlainCodes() {
  for (const Row& row : kRows) {
    for (const char c : row.code)
      if (c == 0 || static_cast<unsigned char>(c) >= 128) return false;
    // One character that a longer first field could begin with would
    // belong to every pair of its first character.
    if (row.code.size() == 1 && row.match != Equals) return false;
  }
  return true;
}
static_assert(kRowCount < Pairs::kNone && PlainCodes());
inline constexpr Pairs kPairs = MakePairs();

// The group of rows for a first field beginning with c0 and c1 (0 when
// there is no second character); kNone when no row begins so.
template <class Char>
constexpr size_t GroupOf(Char c0, Char c1) {
  using U = std::make_unsigned_t<Char>;
  if (static_cast<U>(c0) >= 128 || static_cast<U>(c1) >= 128) return Pairs::kNone;
  return kPairs.group[static_cast<size_t>(static_cast<U>(c0)) * 128u + static_cast<U>(c1)];
}

// The row that takes any line its count allows: the last one.
inline constexpr const Row& kAnyRow = kRows[kRowCount - 1];
static_assert(kAnyRow.match == Anything);

template <class Char>
constexpr bool CodeMatches(const Row& row, std::basic_string_view<Char> f0) {
  const size_t n = row.code.size();
  if (f0.size() < n || (row.match == Equals && f0.size() != n)) return false;
  for (size_t k = 1; k < n; ++k)  // the first character picked the bucket
    if (f0[k] != static_cast<Char>(row.code[k])) return false;
  return true;
}

constexpr bool CountMatches(const Row& row, Integer a) {
  return a >= row.least && (row.most == kAny || a <= row.most);
}

constexpr LineClass ClassOf(const Row& row, Integer a) {
  const auto cap = [a](std::uint8_t k) {
    return static_cast<std::uint8_t>(k < a ? k : (a > 0 ? a : 0));
  };
  return {row.kind, cap(row.first), cap(row.last)};
}

}  // namespace line_kinds

// The kind of a line from its first field and its number of fields (a >= 1),
// with the fields that applying it reads as numbers.
template <class Char>
constexpr LineClass Classify(std::basic_string_view<Char> f0, Integer a) {
  using namespace line_kinds;
  if (a == 1 && f0.empty()) return {};
  if (!f0.empty()) {
    const size_t g = GroupOf(f0[0], f0.size() > 1 ? f0[1] : Char{0});
    if (g != Pairs::kNone) {
      for (size_t i = kPairs.begin[g]; i < kPairs.begin[g + 1]; ++i) {
        const Row& row = kRows[kPairs.at[i]];
        if (CountMatches(row, a) && CodeMatches(row, f0)) return ClassOf(row, a);
      }
    }
  }
  if (CountMatches(kAnyRow, a)) return ClassOf(kAnyRow, a);
  return {};
}

// What a line adds to the lists, from its first characters: `p` holds the
// line's first `n` characters after its leading blanks (of which at most
// three are looked at). A row's code of two letters counts when a space, tab
// or double quote follows it, one of three letters as it is. A line that
// starts like a number (a digit, sign or point) and is long enough for four
// of them ("0 0 1 1") counts as a four-number line.
template <class Char>
constexpr LineRoom RoomOfHead(const Char* p, size_t n) {
  using namespace line_kinds;
  if (n == 0) return LineRoom::None;
  const Char c = p[0];
  if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')
    return n >= 7 ? kAnyRow.room : LineRoom::None;
  if (n < 3) return LineRoom::None;
  const size_t g = GroupOf(c, p[1]);
  if (g == Pairs::kNone) return LineRoom::None;
  for (size_t i = kPairs.begin[g]; i < kPairs.begin[g + 1]; ++i) {
    const Row& row = kRows[kPairs.at[i]];
    if (row.room == LineRoom::None || row.match != Equals || row.code.size() < 2) continue;
    if (row.code.size() == 2 && (p[2] == ' ' || p[2] == '\t' || p[2] == '"')) return row.room;
    if (row.code.size() == 3 && p[2] == static_cast<Char>(row.code[2])) return row.room;
  }
  return LineRoom::None;
}
