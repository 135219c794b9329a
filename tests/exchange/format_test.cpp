// The rules of the line language that the reader, the commands, the adders
// and the preview share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "exchange/Format.h"
#include "exchange/JwwGaibu.h"

namespace {

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();

TEST(Format, TextCodesBothWays) {
  for (Integer no = 0; no <= 9; ++no) {
    const std::string_view code = TextCode(no);
    const std::u16string wide(code.begin(), code.end());
    EXPECT_EQ(TextCodeNo(wide), no) << code;
    EXPECT_EQ(TextCodeNo(code[0], code[1]), no) << code;  // the pre-scan's form
  }
  EXPECT_EQ(TextCode(-1), "ch");
  EXPECT_EQ(TextCode(10), "ch");
  for (const char16_t* notText : {u"ci", u"cn", u"c", u"chx", u"sh", u""})
    EXPECT_EQ(TextCodeNo(std::u16string_view(notText)), -1);
}

// One ring test for the command and the adder: a radius that is not a number
// never fits, so neither writes nor adds such a ring.
TEST(Format, RingTest) {
  struct Case {
    Double r, ri, h;
    bool rejected;
  } cases[] = {
      {2, 1, 1, false},
      {2, 2 - 2e-10, 1, false},
      // inner radius missing, too big, or not a number
      {2, 1e-10, 1, true},
      {2, 2 - 1e-10, 1, true},
      {2, 3, 1, true},
      {2, kNaN, 1, true},
      // outer radius missing or not a number, flat
      {1e-10, 1e-11, 1, true},
      {kNaN, 1, 1, true},
      {2, 1, 1e-10, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RingRejected(c.r, c.ri, c.h), c.rejected) << c.r << " " << c.ri << " " << c.h;
    TJGdata g;
    g.S_SolidO(0, 0, c.r, c.h, 0, 0, 360, c.ri);
    g.A_SolidG(0, 0, c.r, c.h, 0, 0, 360, c.ri);
    EXPECT_EQ(g.t_MemN, c.rejected ? 0 : 1) << c.r << " " << c.ri;
    EXPECT_EQ(g.EntSldGN, c.rejected ? 0 : 1) << c.r << " " << c.ri;
  }
}

TEST(Format, SolidCorners) {
  struct Case {
    std::array<Double, 4> x, y;
    int count;
    std::array<int, 3> keep;
  } cases[] = {
      {{0, 1, 1, 0}, {0, 0, 1, 1}, 4, {}},
      {{0, 0, 1, 0}, {0, 0, 1, 1}, 3, {0, 2, 3}},  // 1 = 2
      {{0, 1, 0, 0}, {0, 0, 0, 1}, 0, {}},         // 1 = 3: no area
      {{0, 1, 1, 0}, {0, 0, 1, 0}, 3, {0, 1, 2}},  // 1 = 4
      {{0, 1, 1, 0}, {0, 0, 0, 1}, 3, {0, 1, 3}},  // 2 = 3
      {{0, 1, 1, 1}, {0, 0, 1, 0}, 0, {}},         // 2 = 4: no area
      {{0, 1, 1, 1}, {0, 0, 1, 1}, 3, {0, 1, 2}},  // 3 = 4
      {{0, 0, 0, 0}, {0, 0, 0, 0}, 3, {0, 2, 3}},  // the first pair decides
  };
  for (const Case& c : cases) {
    const SolidCorners r = ReduceSolidCorners(c.x, c.y);
    EXPECT_EQ(r.count, c.count);
    if (c.count == 3) {
      EXPECT_EQ(r.keep, c.keep);
    }
  }
}

}  // namespace
