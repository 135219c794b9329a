// The table of line kinds: which first field and field count make each kind,
// which fields it reads as numbers, and the heads the counting pass counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/LineKinds.h"

namespace {

using K = LineKind;

struct Case {
  std::u16string_view f0;
  Integer a;
  K kind;
  int first, last;  // the number fields
};

// Every kind at least once, with the neighbours that share its code.
constexpr Case kCases[] = {
    // nothing
    {u"", 1, K::None, 0, 0},
    {u"xyz", 3, K::None, 0, 0},
    {u"ci", 5, K::None, 0, 0},  // "ci 0 0 5 " with its trailing empty field
    {u"ci", 7, K::None, 0, 0},
    {u"sl", 6, K::None, 0, 0},
    {u"\u8868", 2, K::None, 0, 0},
    // drawing state
    {u"file=C:\\a b.jww", 1, K::FileName, 0, 0},
    {u"hk", 2, K::AxisAngle, 1, 2},
    {u"hk", 1, K::None, 0, 0},
    {u"hs", 17, K::GroupScales, 1, 17},
    {u"hs", 16, K::None, 0, 0},
    {u"hzs", 3, K::PaperSize, 1, 3},
    {u"hcw", 11, K::StyleWidths, 1, 11},
    {u"hch", 12, K::StyleHeights, 1, 11},
    {u"hcd", 11, K::StyleSpacings, 1, 11},
    {u"hcc", 11, K::StyleColours, 0, 0},
    {u"bz", 1, K::RealSize, 0, 0},
    {u"hn", 5, K::Area, 1, 5},
    {u"hrgb", 9, K::Palette, 0, 0},
    {u"hrgb", 8, K::None, 0, 0},
    {u"lgnMain", 2, K::GroupName, 0, 0},
    {u"lynWalls", 1, K::LayerName, 0, 0},
    // attributes
    {u"lgA", 2, K::LayerGroup, 0, 0},
    {u"ly3", 1, K::Layer, 0, 0},
    {u"lc10", 2, K::Colour, 0, 0},
    {u"lt2", 1, K::LineType, 0, 0},
    {u"lw5", 1, K::LineWidth, 0, 0},
    {u"cn$MS Gothic", 1, K::Font, 0, 0},
    {u"cn0", 5, K::TextStyle, 1, 4},
    {u"cn3", 1, K::TextStyle, 1, 1},
    {u"cc4", 1, K::TextAnchor, 0, 0},
    {u"z1", 1, K::AttrFlag, 0, 0},
    {u"z5", 1, K::AttrFlag, 0, 0},
    {u"z6", 1, K::None, 0, 0},
    {u"pn2", 1, K::PointColour, 0, 0},
    // curves, dimensions, picked points
    {u"pl", 1, K::CurveOpen, 0, 0},
    {u"msg", 1, K::DimensionOn, 0, 0},
    {u"#", 1, K::ModesOff, 0, 0},
    {u"##", 1, K::None, 0, 0},
    {u"hp1", 3, K::PickedPoint, 1, 3},
    {u"hp2ln", 5, K::PickedPoint, 1, 3},
    {u"hp1", 2, K::None, 0, 0},
    {u"hhp2ci", 1, K::PointNumber, 0, 0},
    // entities
    {u"ci", 4, K::Circle, 1, 4},
    {u"ci", 8, K::Arc, 1, 8},
    {u"ch", 6, K::Text, 1, 5},
    {u"c2", 7, K::Text, 1, 5},
    {u"cs", 5, K::None, 0, 0},
    {u"c3", 6, K::None, 0, 0},
    {u"pt", 3, K::Point, 1, 3},
    {u"pt", 6, K::Mark, 1, 5},
    {u"pt", 5, K::None, 0, 0},
    {u"BL", 4, K::Block, 1, 3},
    {u"BL", 3, K::None, 0, 0},
    {u"sl", 5, K::Solid2, 1, 5},
    {u"sl", 7, K::Solid3, 1, 7},
    {u"sl", 9, K::Solid4, 1, 9},
    {u"sl", 12, K::Solid4, 1, 9},
    {u"sc", 9, K::SectorSolid, 1, 8},
    {u"se", 9, K::EllipseSolid, 1, 8},
    {u"so", 9, K::RingSolid, 1, 9},
    {u"sg", 10, K::RingSolid2, 1, 9},
    {u"sg", 8, K::None, 0, 0},
    // four fields and no code that takes them: a line
    {u"-1.5", 4, K::FourNumbers, 0, 4},
    {u"pt", 4, K::FourNumbers, 0, 4},
    {u"sl", 4, K::FourNumbers, 0, 4},
    {u"hs", 4, K::FourNumbers, 0, 4},
    {u"x", 4, K::FourNumbers, 0, 4},
    {u"\u8868", 4, K::FourNumbers, 0, 4},
    // codes that a four-field line keeps
    {u"lc3", 4, K::Colour, 0, 0},
    {u"hhp", 4, K::PointNumber, 0, 0},
    {u"BL", 4, K::Block, 1, 3},
};

TEST(LineKinds, EveryKindWithItsNumberFields) {
  std::set<K> seen;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.f0.begin(), c.f0.end()) + " with " + std::to_string(c.a) +
                 " fields");
    const LineClass got = Classify(c.f0, c.a);
    EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(c.kind));
    EXPECT_EQ(got.first, c.first);
    EXPECT_EQ(got.last, c.last);
    seen.insert(got.kind);
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(K::FourNumbers) + 1) << "a kind without a case";
}

// The same codes as bytes: the counting pass reads bytes, the reader units.
TEST(LineKinds, HeadsTheCountingPassCounts) {
  using R = LineRoom;
  struct Head {
    std::string_view line;  // after its leading blanks
    R room;
  } const heads[] = {
      {"0 0 1 1", R::Line},       {"-1.5 2 3 4", R::Line},   {"0 0 1", R::None},
      {".5 .5 1 1", R::Line},     {"ch 0 0 1 0 x", R::Text}, {"c2\"x", R::Text},
      {"cs\t1", R::Text},         {"c3 1 2", R::None},       {"cn 1", R::None},
      {"ci 0 0 5", R::Circle},    {"cix", R::None},          {"pt 1 2", R::Point},
      {"sl 0", R::Solid},        {"sc 1", R::Entity},       {"se 1", R::Entity},
      {"so 1", R::Entity},        {"sg 1", R::Entity},       {"BL 1 2 x", R::Block},
      {"msg", R::Dimension},      {"msgx", R::Dimension},    {"ms", R::None},
      {"pl", R::None},            {"lc3 1 2 3", R::None},    {"hp1 1 2", R::None},
      {"", R::None},              {"\xE8\xA1\xA8", R::None},
  };
  for (const Head& h : heads) {
    SCOPED_TRACE(std::string(h.line));
    EXPECT_EQ(static_cast<int>(RoomOfHead(h.line.data(), h.line.size())),
              static_cast<int>(h.room));
    const std::u16string units(h.line.begin(), h.line.end());
    EXPECT_EQ(static_cast<int>(RoomOfHead(units.data(), units.size())),
              static_cast<int>(h.room));
  }
}

// The rows walked top to bottom, each code compared in full: what the table
// says, however the lookup finds it.
LineClass WalkedClass(std::u16string_view f0, Integer a) {
  using namespace line_kinds;
  if (a == 1 && f0.empty()) return {};
  for (const Row& row : kRows) {
    if (!CountMatches(row, a)) continue;
    const std::u16string code(row.code.begin(), row.code.end());
    const bool matches = row.match == Anything ||
                         (row.match == Equals ? f0 == code : f0.substr(0, code.size()) == code);
    if (matches) return ClassOf(row, a);
  }
  return {};
}

TEST(LineKinds, LookupFindsTheRowThatWalkingTheTableFinds) {
  // Every code, cut short, as it is, and followed by each of a few
  // characters, at field counts 1 to 20; and every first field of one or two
  // characters from a small alphabet.
  std::vector<std::u16string> firsts = {u"", u"\u8868", u"c\u8868", std::u16string(u"#\0", 2)};
  for (const line_kinds::Row& row : line_kinds::kRows) {
    const std::u16string code(row.code.begin(), row.code.end());
    for (size_t k = 0; k <= code.size(); ++k) firsts.push_back(code.substr(0, k));
    for (const char16_t c : std::u16string_view(u"0$nx#\"=\u8868")) firsts.push_back(code + c);
  }
  const std::u16string_view alphabet = u"#$0123BLchilmnpstyz-.\u8868";
  for (const char16_t c0 : alphabet) {
    firsts.push_back(std::u16string(1, c0));
    for (const char16_t c1 : alphabet) firsts.push_back(std::u16string{c0, c1});
  }
  for (const std::u16string& f0 : firsts) {
    for (Integer a = 1; a <= 20; ++a) {
      const LineClass got = Classify(std::u16string_view(f0), a), want = WalkedClass(f0, a);
      ASSERT_EQ(got, want) << std::string(f0.begin(), f0.end()) << " with " << a << " fields";
      const std::string bytes(f0.begin(), f0.end());
      if (std::all_of(f0.begin(), f0.end(), [](char16_t c) { return c < 128; })) {
        ASSERT_EQ(Classify(std::string_view(bytes), a), want) << bytes;
      }
    }
  }
}

}  // namespace
