// Adding entities: the pending-attribute setters, the checks that drop
// degenerate entities, the text style of texts and dimensions and the forms
// with an explicit attribute record.
#include <gtest/gtest.h>

#include <functional>

#include "exchange/JwwGaibu.h"
#include "tests/exchange/TestAccess.h"

namespace {

// Exercises the path from the pending attributes to the stored entities. The A_ setters normalise
// a value and keep it in the working set; an adder then checks the geometry, drops what is
// degenerate, and otherwise appends to the list of its kind and to the order list EntNo, with the
// attributes pending at that moment. The forms that take a record use its attributes for that one
// entity and leave the pending ones alone. Each test gets a new object, and S_Init runs before its
// body, so the setters start from the reset values; w reads the working set that g keeps private.
struct Fixture : ::testing::Test {
  TJGdata g;
  TJGdataTestAccess w{g};
  void SetUp() override { g.S_Init(); }
};

using Setters = Fixture;
using Adders = Fixture;
using WithRecord = Fixture;

// ---------------------------------------------------------------------------
// Setters

TEST_F(Setters, NormaliseTheirValues) {
  g.CurWid = 5;
  g.CurFont = u"<Host font>";
  struct {
    const char* what;
    std::function<void()> call;
    std::function<Integer()> read;
    Integer want;
  } cases[] = {
      {"width -1 is the host's", [&] { g.A_Wid(-1); }, [&] { return w.Wid(); }, 5},
      {"width 30000 stays", [&] { g.A_Wid(30000); }, [&] { return w.Wid(); }, 30000},
      {"width 30001", [&] { g.A_Wid(30001); }, [&] { return w.Wid(); }, 0},
      {"width -2", [&] { g.A_Wid(-2); }, [&] { return w.Wid(); }, 0},
      {"anchor 8 stays", [&] { g.A_Mbs(8); }, [&] { return w.Mbs(); }, 8},
      {"anchor 9", [&] { g.A_Mbs(9); }, [&] { return w.Mbs(); }, 0},
      {"anchor -1", [&] { g.A_Mbs(-1); }, [&] { return w.Mbs(); }, 0},
      {"flags 24: z5 wins", [&] { g.A_Attr(24); }, [&] { return w.Attr(); }, 16},
      {"flags 15", [&] { g.A_Attr(15); }, [&] { return w.Attr(); }, 15},
      {"flags 32 dropped", [&] { g.A_Attr(32); }, [&] { return w.Attr(); }, 0},
      {"flags 47", [&] { g.A_Attr(47); }, [&] { return w.Attr(); }, 15},
      {"RGB in range", [&] { g.A_SCol(16777215); }, [&] { return w.SlCol(); }, 16777215},
      {"RGB too big", [&] { g.A_SCol(16777216); }, [&] { return w.SlCol(); }, 0},
      {"RGB negative", [&] { g.A_SCol(-1); }, [&] { return w.SlCol(); }, 0},
      {"RGB parts", [&] { g.A_SColRGB(255, 0, 300); }, [&] { return w.SlCol(); }, 255},
      {"RGB parts 2", [&] { g.A_SColRGB(1, 2, 3); }, [&] { return w.SlCol(); },
       1 + 2 * 256 + 3 * 65536},
      {"layer group unchecked", [&] { g.A_LGrp(40); }, [&] { return w.LGrp(); }, 40},
      {"layer unchecked", [&] { g.A_Lay(-3); }, [&] { return w.Lay(); }, -3},
      {"colour mode 0", [&] { g.A_Col(25, 0); }, [&] { return w.Col(); }, 25},
      {"colour mode 1", [&] { g.A_Col(25, 1); }, [&] { return w.Col(); }, 116},
      {"line type mode 1", [&] { g.A_Ltp(19, 1); }, [&] { return w.Ltp(); }, 31},
      {"point colour mode 1", [&] { g.A_PCol(10, 1); }, [&] { return w.PtCol(); }, 101},
  };
  // The cases share one object, so each value is read straight after its call, before the next
  // setter can replace it. For the flags, bits above 16 are cut off and 16 removes 8: 47 is 32 +
  // 15 and leaves 15, while 24 leaves 16.
  for (auto& c : cases) {
    c.call();
    EXPECT_EQ(c.read(), c.want) << c.what;
  }
  g.A_Font(u"<>");
  EXPECT_EQ(w.Font(), u"<Host font>");
  g.A_Font(u"<Other>");
  EXPECT_EQ(w.Font(), u"<Other>");
  // "<Other>" was set just before, so the host's font here shows that an empty name is replaced
  // and does not mean "keep the last one".
  g.A_Font(u"");
  EXPECT_EQ(w.Font(), u"<Host font>");
}

// The A_ setters only store values for later adds. The must-write flags belong to the lines
// written to the host, and they stay set from S_Init until an S_ call writes.
TEST_F(Setters, ChangeNoMustWriteFlag) {
  g.A_Col(5, 0);
  g.A_SCol(255);
  g.A_LGrp(3);
  g.A_Mjs(0, 1, 1, 1, 1, 0);
  EXPECT_TRUE(w.FlgCol() && w.FlgSCol() && w.FlgLGrp() && w.FlgMjs());
  EXPECT_EQ(w.Col(), 5) << "the RGB setter leaves the colour number alone";
}

// An out-of-range number falls back on CurMjs. If that is 0, the sizes and the colour come from
// the host too; if it is a numbered style, only the number is replaced and the caller's values are
// stored.
TEST_F(Setters, TextStyleOutOfRangeTakesTheHostsStyle) {
  g.CurMjs = 0;
  g.CurMjsW = 2.5;
  g.CurMjsH = 3.5;
  g.CurMjsD = 0.5;
  g.CurMjsC = 9;
  g.A_Mjs(11, 1, 1, 1, 3, 1);
  EXPECT_EQ(w.Mjs(), 0);
  EXPECT_EQ(w.MjsW(), 2.5);
  EXPECT_EQ(w.MjsH(), 3.5);
  EXPECT_EQ(w.MjsD(), 0.5);
  EXPECT_EQ(w.MjsC(), 9) << "a colour taken from the host is never mapped";

  g.CurMjs = 4;
  g.A_Mjs(-1, 1.5, 1.25, 0.25, 12, 1);
  EXPECT_EQ(w.Mjs(), 4);
  EXPECT_EQ(w.MjsW(), 1.5);
  EXPECT_EQ(w.MjsC(), 103) << "the caller's colour is mapped with mode 1";

  g.A_Mjs(0, 4, 5, 6, 7, 0);
  EXPECT_EQ(w.Mjs(), 0);
  EXPECT_EQ(w.MjsW(), 4);
  EXPECT_EQ(w.MjsC(), 7);
}

// ---------------------------------------------------------------------------
// Adders

TEST_F(Adders, DropDegenerateEntitiesWithoutTrace) {
  // The tolerance shows at its edges: a length of 5e-11 and a radius of 1e-10 count as zero, while
  // a line of 2e-10 is kept in the second table. The ideographic space counts as blank, and the
  // codes differ by kind: 5 is accepted by A_SolidC but not by A_SolidD.
  struct {
    const char* what;
    std::function<void()> call;
  } rejected[] = {
      {"line of coinciding points", [&] { g.A_Line(5, 5, 5, 5); }},
      {"line shorter than the tolerance", [&] { g.A_Line(0, 0, 5e-11, 0); }},
      {"circle radius 0", [&] { g.A_Circle(0, 0, 0); }},
      {"circle radius -2", [&] { g.A_Circle(0, 0, -2); }},
      {"arc radius 1e-10", [&] { g.A_Arc(0, 0, 1e-10, 0, 90, 1, 0); }},
      {"text without direction", [&] { g.A_Text(0, 0, 0, 0, 0, u"A"); }},
      {"text of spaces", [&] { g.A_Text(0, 0, 0, 10, 0, u"\u3000 "); }},
      {"empty text", [&] { g.A_Text(0, 0, 0, 10, 0, u""); }},
      {"dimension of coinciding points", [&] { g.A_Dim(1, 1, 1, 1, 0, 0, 10, 0, u""); }},
      {"dimension text without direction", [&] { g.A_Dim(0, 0, 5, 0, 0, 0, 0, 1e-11, u""); }},
      {"two-point solid", [&] { g.A_Solid2(1, 2, 1, 2); }},
      {"three-point solid 1=3", [&] { g.A_Solid3(0, 0, 1, 0, 0, 0); }},
      {"four-point solid 1=3", [&] { g.A_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }},
      {"four-point solid 2=4", [&] { g.A_Solid4(0, 0, 1, 0, 2, 2, 1, 0); }},
      {"four-point 1=2 and 3=4", [&] { g.A_Solid4(0, 0, 0, 0, 5, 5, 5, 5); }},
      {"sc code 1", [&] { g.A_SolidC(0, 0, 1, 1, 0, 0, 0, 1); }},
      {"sc height 0", [&] { g.A_SolidC(0, 0, 1, 0, 0, 0, 0, 0); }},
      {"se code 5", [&] { g.A_SolidD(0, 0, 1, 1, 0, 0, 0, 5); }},
      {"so inner equals outer", [&] { g.A_SolidO(0, 0, 2, 1, 0, 0, 0, 2); }},
      {"so inner within tolerance of outer", [&] { g.A_SolidO(0, 0, 2, 1, 0, 0, 0, 2 - 1e-11); }},
      {"so inner 0", [&] { g.A_SolidO(0, 0, 2, 1, 0, 0, 0, 0); }},
      {"sg radius negative", [&] { g.A_SolidG(0, 0, -2, 1, 0, 0, 0, 1); }},
      {"sg height 0", [&] { g.A_SolidG(0, 0, 2, 1e-11, 0, 0, 0, 1); }},
  };
  for (auto& c : rejected) {
    c.call();
    EXPECT_EQ(g.EntN, 0) << c.what;
  }
  // EntN covers only the order list, so the lists of the kinds tried are summed as well; a
  // rejected entity must leave an entry in neither.
  EXPECT_EQ(g.EntLineN + g.EntCircN + g.EntArcN + g.EntTextN + g.EntDimN + g.EntSld2N +
                g.EntSld3N + g.EntSld4N + g.EntSldCN + g.EntSldEN + g.EntSldON +
                g.EntSldGN,
            0);

  struct {
    const char* what;
    std::function<void()> call;
    // Points to the counter of the list that should grow, so that the loop can compare it before
    // and after the call.
    const Integer* count;
  } accepted[] = {
      {"line of 2e-10", [&] { g.A_Line(0, 0, 2e-10, 0); }, &g.EntLineN},
      {"sc code 5", [&] { g.A_SolidC(0, 0, 1, 1, 0, 0, 0, 5); }, &g.EntSldCN},
      {"sc code -1", [&] { g.A_SolidC(0, 0, 1, -1, 0, 0, 0, -1); }, &g.EntSldCN},
      {"se code 100", [&] { g.A_SolidD(0, 0, 1, 1, 0, 0, 0, 100); }, &g.EntSldEN},
      {"so inner 1.5", [&] { g.A_SolidO(0, 0, 2, 1, 0, 0, 0, 1.5); }, &g.EntSldON},
      {"sg inner 1.5", [&] { g.A_SolidG(0, 0, 2, 1, 0, 0, 0, 1.5); }, &g.EntSldGN},
  };
  for (auto& c : accepted) {
    const Integer before = *c.count;
    c.call();
    EXPECT_EQ(*c.count, before + 1) << c.what;
  }
  EXPECT_EQ(g.EntN, 6);
}

TEST_F(Adders, OrderListNamesKindAndIndex) {
  g.A_Line(0, 0, 1, 0);
  g.A_Text(0, 0, 0, 10, 0, u"x");
  g.A_Line(0, 0, 2, 0);
  g.A_Circle(0, 0, 1);
  ASSERT_EQ(g.EntN, 4);
  // Pairs of kind and index, where the index counts within the kind's own list: the second line is
  // {1, 1} although it is third in the order.
  const std::pair<Integer, Integer> want[] = {{1, 0}, {4, 0}, {1, 1}, {2, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.EntNo[i].yn, want[i].first) << i;
    EXPECT_EQ(g.EntNo[i].no, want[i].second) << i;
  }
  EXPECT_EQ(g.EntLine[1].x2, 2.0);
  EXPECT_EQ(g.EntLine[1].CrvNo, 0);
}

// The size of a list is its allotted room, not the number of entities, which the N counters hold.
// Exactly 1000 points fit without growth; the 1001st makes room for 2000 and must keep the earlier
// entries.
TEST_F(Adders, ListsGrowInBlocksOfAThousand) {
  for (int i = 0; i < 1000; ++i) g.A_Ten(i, 0);
  EXPECT_EQ(g.EntPnt.size(), 1000u);
  EXPECT_EQ(g.EntNo.size(), 1000u);
  g.A_Ten(0, 0);
  EXPECT_EQ(g.EntPnt.size(), 2000u);
  EXPECT_EQ(g.EntNo.size(), 2000u);
  EXPECT_EQ(g.EntPnt[999].px, 999.0);
}

TEST_F(Adders, TakeThePendingAttributes) {
  w.IPNo() = 4;  // left by the reader
  g.A_LGrp(3);
  g.A_Lay(12);
  g.A_Col(6, 0);
  g.A_Ltp(2, 0);
  g.A_Wid(7);
  g.A_Attr(5);
  g.A_PCol(8, 0);
  g.A_SCol(0x123456);
  g.A_Circle(1, 2, 3);
  g.A_Ten(1, 2);
  // A scale of 0 is stored as 1 and the code 12 as -3; the next call shows that a negative scale
  // and the code -7 are kept.
  g.A_Mark(1, 2, 0, 45, 12);
  g.A_Mark(1, 2, -2, 45, -7);
  // The 1e-10 counts as zero, and he is then stored as 1.
  g.A_Arc(1, 2, 3, 10, 20, 1e-10, 0.5);
  g.A_Solid2(0, 0, 1, 1);
  // An entity holds only an id for its attributes; Att turns it into the record.
  const TJwwEntAttr& c = g.Att(g.EntCirc[0].att);
  EXPECT_EQ(c.IPNo, 4);
  EXPECT_EQ(c.LGrp, 3);
  EXPECT_EQ(c.Lay, 12);
  EXPECT_EQ(c.Col, 6);
  EXPECT_EQ(c.Ltp, 2);
  EXPECT_EQ(c.Wid, 7);
  EXPECT_EQ(c.Attr, 5);
  EXPECT_EQ(g.Att(g.EntPnt[0].att).Col, 8) << "points carry the point colour";
  EXPECT_EQ(g.Att(g.EntMark[0].att).Col, 8);
  EXPECT_EQ(g.EntMark[0].bai, 1.0);
  EXPECT_EQ(g.EntMark[0].cod, -3);
  EXPECT_EQ(g.EntMark[1].bai, -2.0);
  EXPECT_EQ(g.EntMark[1].cod, -7);
  EXPECT_EQ(g.EntArc[0].he, 1.0);
  EXPECT_EQ(g.EntArc[0].ka, 0.5);
  EXPECT_EQ(g.EntSld2[0].Color, 0x123456);
  EXPECT_EQ(g.Att(g.EntSld2[0].att).Col, 6);
}

TEST_F(Adders, TextTakesItsStyle) {
  g.Mojisyu[3] = {3.5, 4, 0.5, 5};
  g.A_Col(7, 0);
  // For a numbered style the 1s given here are ignored: sizes and colour come from Mojisyu[3].
  g.A_Mjs(3, 1, 1, 1, 1, 0);
  g.A_Mbs(2);
  g.A_Font(u"<F>");
  g.A_Text(12, 1, 2, 10, 0, u" 12 ");
  ASSERT_EQ(g.EntTextN, 1);
  const TJwwEntText& t = g.EntText[0];
  EXPECT_EQ(t.no, 0) << "a text kind outside 0..9 becomes 0";
  EXPECT_EQ(t.cn, 3);
  EXPECT_EQ(t.mw, 3.5);
  EXPECT_EQ(t.mh, 4.0);
  EXPECT_EQ(t.md, 0.5);
  EXPECT_EQ(g.Att(t.att).Col, 5) << "the style's colour, not the line colour";
  EXPECT_EQ(t.cc, 2);
  EXPECT_EQ(t.fo, u"<F>");
  // Blanks decide only whether a text is dropped; one that is kept is stored with its outer
  // spaces.
  EXPECT_EQ(t.st, u" 12 ");
  EXPECT_EQ(t.x2, 10.0);

  // Sizes are copied when the text is added.
  g.Mojisyu[3].W = 9;
  EXPECT_EQ(g.EntText[0].mw, 3.5);

  g.A_Mjs(0, 2.5, 2.25, 0.75, 4, 0);
  g.A_Text(9, 0, 0, 0, 1, u"b");
  const TJwwEntText& f = g.EntText[1];
  EXPECT_EQ(f.no, 9);
  EXPECT_EQ(f.cn, 0);
  EXPECT_EQ(f.mw, 2.5);
  EXPECT_EQ(f.mh, 2.25);
  EXPECT_EQ(f.md, 0.75);
  EXPECT_EQ(g.Att(f.att).Col, 4);
}

TEST_F(Adders, DimensionText) {
  struct {
    Double x2, y2;
    String given, stored;
  } cases[] = {
      {3, 4, u"", u"5"},
      {3, 4, u"  \u3000", u"5"},
      {2.3, 0, u"", u"2.3"},
      {3, 4, u"A", u"A"},
      {1, 1, u"", u"1.4142135624"},
  };
  // A blank text is replaced by the distance between the two points, rounded to ten decimals with
  // no trailing zeros: (0, 0) to (3, 4) gives 5, and to (1, 1) gives 1.4142135624.
  for (auto& c : cases) {
    const Integer before = g.EntDimN;
    g.A_Dim(0, 0, c.x2, c.y2, 1, 1, 10, 0, c.given);
    ASSERT_EQ(g.EntDimN, before + 1);
    EXPECT_EQ(g.EntDim[before].txt.st, c.stored);
  }
  const TJwwEntDim& d = g.EntDim[0];
  EXPECT_EQ(d.txt.no, 2);
  EXPECT_EQ(d.lin.CrvNo, 0);
  EXPECT_EQ(d.lin.x2, 3.0);
  EXPECT_EQ(d.lin.y2, 4.0);
  EXPECT_EQ(d.txt.x1, 1.0);
  EXPECT_EQ(d.txt.x2, 10.0);
  EXPECT_EQ(g.EntN, 5) << "one order entry per dimension, none for its parts";
  EXPECT_EQ(g.EntLineN + g.EntTextN, 0);
}

// When two neighbouring corners coincide, one is left out and the other three are added as a
// triangle, which gets its own check. With 1=4 the corners 1, 2 and 3 remain. With both 1=2 and
// 3=4 the triangle still has two equal corners, so nothing is added.
TEST_F(Adders, FourPointSolidReducesLikeTheCommand) {
  struct {
    const char* what;
    Double c[8];
    Integer sld3, sld4;
    Double want[6];
  } cases[] = {
      {"1=2", {0, 0, 0, 0, 1, 0, 1, 1}, 1, 0, {0, 0, 1, 0, 1, 1}},
      {"1=4", {0, 0, 1, 0, 1, 1, 0, 0}, 1, 0, {0, 0, 1, 0, 1, 1}},
      {"2=3", {0, 0, 1, 0, 1, 0, 1, 1}, 1, 0, {0, 0, 1, 0, 1, 1}},
      {"3=4", {0, 0, 1, 0, 1, 1, 1, 1}, 1, 0, {0, 0, 1, 0, 1, 1}},
      {"distinct", {0, 0, 1, 0, 1, 1, 0, 1}, 0, 1, {}},
      {"1=2 leaves 1,3,4 with 3=4 again", {0, 0, 0, 0, 2, 2, 2, 2}, 0, 0, {}},
  };
  for (auto& c : cases) {
    TJGdata h;
    h.S_Init();
    h.A_Solid4(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5], c.c[6], c.c[7]);
    EXPECT_EQ(h.EntSld3N, c.sld3) << c.what;
    EXPECT_EQ(h.EntSld4N, c.sld4) << c.what;
    if (h.EntSld3N == 1) {
      const TJwwEntSld3& r = h.EntSld3[0];
      const Double got[6] = {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3};
      for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.want[k]) << c.what << " " << k;
      // The order list must name the kind that was stored, not the four-point kind that was asked
      // for.
      EXPECT_EQ(h.EntNo[0].yn, kEntSld3);
    }
  }
}

// ---------------------------------------------------------------------------
// Explicit attribute records

TEST_F(WithRecord, ReplacesTheWholeAttributePart) {
  // In order: IPNo, LGrp, Lay, Col, Ltp, Wid, Attr. The colour 7 differs from the point colour 5
  // and the style colour 5 set below, so the checks can tell where a colour came from.
  const TJwwEntAttr at{9, 1, 2, 7, 3, 4, 16};
  g.A_PCol(5, 0);
  g.A_SCol(255);
  g.Mojisyu[3] = {3.5, 4, 0.5, 5};
  g.A_Mjs(3, 0, 0, 0, 0, 0);
  g.A_Ten(at, 1, 1);
  g.A_Mark(at, 1, 1, 1, 0, 1);
  g.A_Text(at, 0, 0, 0, 10, 0, u"t");
  g.A_Solid2(at, 0, 0, 1, 1);
  g.A_Line(at, 0, 0, 0, 0);  // rejected: nothing changes
  auto same = [&](TJwwAttrId id) {
    const TJwwEntAttr& a = g.Att(id);
    return a.IPNo == 9 && a.LGrp == 1 && a.Lay == 2 && a.Col == 7 && a.Ltp == 3 &&
           a.Wid == 4 && a.Attr == 16;
  };
  EXPECT_TRUE(same(g.EntPnt[0].att));
  EXPECT_TRUE(same(g.EntMark[0].att));
  EXPECT_TRUE(same(g.EntText[0].att)) << "the record's colour, not the style's";
  EXPECT_TRUE(same(g.EntSld2[0].att));
  EXPECT_EQ(g.EntSld2[0].Color, 255) << "a solid keeps its RGB value";
  EXPECT_EQ(g.EntLineN, 0);
  EXPECT_EQ(g.EntN, 4);
  // A later plain add takes the pending attributes again.
  g.A_Circle(0, 0, 1);
  // No A_Col was called in this test, so 1 is the colour left by S_Init; the record's 7 has not
  // stuck.
  EXPECT_EQ(g.Att(g.EntCirc[0].att).Col, 1);
}

// A dimension has three attribute parts: its own, its line's and its text's. The record fills them
// all, except that the text keeps the colour of a numbered style, here 5 instead of 7. A_Text with
// a record differs: there the record's colour wins even with a numbered style.
TEST_F(WithRecord, DimensionTextKeepsANumberedStylesColour) {
  const TJwwEntAttr at{0, 1, 2, 7, 3, 4, 1};
  g.Mojisyu[3] = {3.5, 4, 0.5, 5};
  g.A_Mjs(3, 0, 0, 0, 0, 0);
  g.A_Dim(at, 0, 0, 3, 4, 0, 0, 10, 0, u"");
  ASSERT_EQ(g.EntDimN, 1);
  const TJwwEntDim& d = g.EntDim[0];
  EXPECT_EQ(g.Att(d.att).Col, 7);
  EXPECT_EQ(g.Att(d.lin.att).Col, 7);
  EXPECT_EQ(g.Att(d.lin.att).Lay, 2);
  EXPECT_EQ(g.Att(d.txt.att).Col, 5);
  EXPECT_EQ(g.Att(d.txt.att).Attr, 1);

  g.A_Mjs(0, 1, 1, 0, 6, 0);
  g.A_Dim(at, 0, 0, 3, 4, 0, 0, 10, 0, u"");
  EXPECT_EQ(g.Att(g.EntDim[1].txt.att).Col, 7) << "a free size takes the record's colour";
}

// The record reaches only a solid that stays four-pointed. A reduced one is stored as a triangle
// with the pending attributes, so its colour is 2 from A_Col and not the record's 7.
TEST_F(WithRecord, FourPointSolidReducedKeepsPendingAttributes) {
  const TJwwEntAttr at{0, 1, 2, 7, 3, 4, 1};
  g.A_Col(2, 0);
  g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 1, 1);  // reduces to a triangle
  ASSERT_EQ(g.EntSld3N, 1);
  EXPECT_EQ(g.Att(g.EntSld3[0].att).Col, 2);
  g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1);
  ASSERT_EQ(g.EntSld4N, 1);
  EXPECT_EQ(g.Att(g.EntSld4[0].att).Col, 7);
}

}  // namespace
