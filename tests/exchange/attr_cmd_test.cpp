// Attribute lines written back to the host: each line only when its value
// changed since the last one written, or when a must-write flag forces it.
#include <gtest/gtest.h>

#include "exchange/JwwGaibu.h"
#include "tests/exchange/CommandLines.h"
#include "tests/exchange/TestAccess.h"

namespace {

// A fresh object in the state the output starts from.
struct Fresh {
  TJGdata g;
  // Bound to the g above, which is declared first and so is built first. A copied Fresh would
  // still have its w on the first object's g.
  TJGdataTestAccess w{g};
  Fresh() { g.S_Init(); }
};

// Each case compares the whole output, so a line that should have been held back fails as an extra
// one. Values are compared after they are normalised: point colour 12 in mode 1 becomes 103, so a
// following 103 in mode 0 writes nothing, and anchor -1 after 9 is silent because both become 0.
TEST(AttrCmd, WriteRuleAndLineFormats) {
  RunCmdCases({
      // first call after the reset writes even the reset value
      {"col 1 twice", [](TJGdata& g) { g.S_Col(1, 0); g.S_Col(1, 0); }, {"lc1"}},
      {"ltp 1 twice", [](TJGdata& g) { g.S_Ltp(1, 0); g.S_Ltp(1, 0); }, {"lt1"}},
      {"pcol 1 twice", [](TJGdata& g) { g.S_PCol(1, 0); g.S_PCol(1, 0); }, {"pn1"}},
      {"mbs 0 twice", [](TJGdata& g) { g.S_Mbs(0); g.S_Mbs(0); }, {"cc0"}},
      {"col changes", [](TJGdata& g) { g.S_Col(3, 0); g.S_Col(3, 0); g.S_Col(-2, 0); },
       {"lc3", "lc-2"}},
      {"ltp changes", [](TJGdata& g) { g.S_Ltp(2, 0); g.S_Ltp(5, 0); g.S_Ltp(5, 0); },
       {"lt2", "lt5"}},
      // layer group and layer in hex; a new group forces its layer again
      {"lgrp/lay",
       [](TJGdata& g) {
         g.S_LGrp(3); g.S_Lay(2); g.S_LGrp(3); g.S_Lay(2); g.S_LGrp(12); g.S_Lay(2);
       },
       {"lg3", "ly2", "lgC", "ly2"}},
      {"hex forms",
       [](TJGdata& g) { g.S_LGrp(0); g.S_Lay(15); g.S_LGrp(31); g.S_Lay(10); g.S_LGrp(-1); },
       {"lg0", "lyF", "lg1F", "lyA", "lgFFFFFFFF"}},
      {"lay alone does not touch the group",
       [](TJGdata& g) { g.S_Lay(4); g.S_Lay(4); g.S_Lay(5); }, {"ly4", "ly5"}},
      // compact numbering with mode 1, host numbering otherwise
      {"col mode 1", [](TJGdata& g) { g.S_Col(10, 1); g.S_Col(25, 1); g.S_Col(10, 2); },
       {"lc101", "lc116", "lc10"}},
      {"ltp mode 1", [](TJGdata& g) { g.S_Ltp(19, 1); g.S_Ltp(10, 0); }, {"lt31", "lt10"}},
      {"pcol mode 1", [](TJGdata& g) { g.S_PCol(12, 1); g.S_PCol(103, 0); }, {"pn103"}},
      {"mbs out of range", [](TJGdata& g) { g.S_Mbs(9); g.S_Mbs(-1); g.S_Mbs(8); g.S_Mbs(8); },
       {"cc0", "cc8"}},
      {"comment", [](TJGdata& g) { g.S_Comment(u""); g.S_Comment(u" a  b "); g.S_Comment(u"表"); },
       {"h#", "h# a  b ", "h#表"}},
  });
}

// Line colour and RGB share the "lc" line: an RGB value is written as colour 10 with the value
// behind it. Going to colour 3 and back therefore writes the same RGB again, while colour 10
// straight after an RGB is silent. The parts are packed as r + g * 256 + b * 65536, so 1, 2, 3
// gives 197121, and a part outside 0 to 255 counts as 0.
TEST(AttrCmd, SolidColourFollowsLineColour) {
  RunCmdCases({
      {"col, rgb twice, col",
       [](TJGdata& g) { g.S_Col(5, 0); g.S_SCol(255); g.S_SCol(255); g.S_Col(5, 0); },
       {"lc5", "lc10 255", "lc5"}},
      {"rgb, other colour, same rgb",
       [](TJGdata& g) { g.S_SCol(255); g.S_Col(3, 0); g.S_SCol(255); g.S_SCol(256); },
       {"lc10 255", "lc3", "lc10 255", "lc10 256"}},
      {"rgb then colour 10 is already selected",
       [](TJGdata& g) { g.S_SCol(7); g.S_Col(10, 0); }, {"lc10 7"}},
      {"rgb out of range", [](TJGdata& g) { g.S_SCol(-1); }, {"lc10 0"}},
      {"rgb above 24 bits", [](TJGdata& g) { g.S_SCol(16777216); }, {"lc10 0"}},
      {"largest rgb", [](TJGdata& g) { g.S_SCol(16777215); }, {"lc10 16777215"}},
      {"rgb parts", [](TJGdata& g) { g.S_SColRGB(255, 0, 300); g.S_SColRGB(1, 2, 3); },
       {"lc10 255", "lc10 197121"}},
      {"rgb parts out of range", [](TJGdata& g) { g.S_SColRGB(-5, 256, 255); },
       {"lc10 16711680"}},
      {"same rgb by parts is suppressed",
       [](TJGdata& g) { g.S_SCol(65280); g.S_SColRGB(0, 255, 0); }, {"lc10 65280"}},
  });
}

TEST(AttrCmd, FlagCrossEffects) {
  Fresh f;
  f.g.S_LGrp(2);
  f.g.S_Lay(1);
  EXPECT_FALSE(f.w.FlgLay());
  f.g.S_LGrp(2);  // unchanged group: no line, layer memory kept
  EXPECT_FALSE(f.w.FlgLay());
  f.g.S_LGrp(4);
  // Writing a new group clears the group's own flag but sets the layer's, so the next layer line
  // comes out even if its number is unchanged.
  EXPECT_TRUE(f.w.FlgLay());
  EXPECT_FALSE(f.w.FlgLGrp());

  f.g.S_Col(6, 0);
  // The colour line clears the RGB flag as well. Writing an unchanged RGB again after another
  // colour thus rests on the remembered colour number no longer being 10, not on this flag.
  EXPECT_FALSE(f.w.FlgSCol());
  EXPECT_FALSE(f.w.FlgCol());

  // Set by hand to show that an RGB line also settles the colour number: it clears both flags and
  // leaves 10 as the remembered colour.
  f.w.FlgCol() = true;
  f.g.S_SColRGB(0, 0, 255);
  EXPECT_EQ(f.w.Col(), 10);
  EXPECT_EQ(f.w.SlCol(), 16711680);
  EXPECT_FALSE(f.w.FlgCol());
  EXPECT_FALSE(f.w.FlgSCol());

  // a must-write flag forces the line even for the remembered value
  f.w.FlgSCol() = true;
  f.g.S_SCol(16711680);
  f.w.FlgCol() = true;
  f.g.S_Col(10, 0);
  EXPECT_EQ(Written(f.g),
            (Lines{"lg2", "ly1", "lg4", "lc6", "lc10 16711680", "lc10 16711680", "lc10"}));
}

// While WidF is false, S_Wid writes nothing and leaves its flag set, so the first width after WidF
// turns true is still written.
TEST(AttrCmd, Width) {
  {
    Fresh f;  // the host's file had no width line
    f.g.S_Wid(5);
    f.g.S_Wid(-1);
    EXPECT_TRUE(Written(f.g).empty());
    EXPECT_TRUE(f.w.FlgWid());
    f.g.WidF = true;
    f.g.S_Wid(0);  // the flag kept its value, so the reset value is written
    EXPECT_EQ(Written(f.g), Lines{"lw0"});
  }
  Fresh f;
  f.g.WidF = true;
  f.g.CurWid = 3;
  // -1 takes the host's 3 and writes lw3, so the 3 after it is silent. 30001 is out of range and
  // becomes 0, which makes the following 0 and -7 silent too. 30000 is the largest width kept, and
  // its repeat is held back.
  for (Integer wid : {-1, 3, 30001, 0, -7, 30000, 30000}) f.g.S_Wid(wid);
  EXPECT_EQ(Written(f.g), (Lines{"lw3", "lw0", "lw30000"}));
}

// Style 0 writes its three sizes and its colour, and a change in one of them is enough for a new
// line. Styles 1 to 10 write only their number, so other sizes with the same number change
// nothing.
TEST(AttrCmd, TextStyle) {
  RunCmdCases({
      {"free size, style, free size again",
       [](TJGdata& g) {
         g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
         g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
         g.S_Mjs(0, 2.5, 2.5, 0.5, 1, 0);
         g.S_Mjs(3, 2.5, 2.5, 0.5, 1, 0);
         // The four values are those of the last free size, but style 3 came between, so the line
         // is needed again.
         g.S_Mjs(0, 2.5, 2.5, 0.5, 1, 0);
       },
       {"cn0 2.5 2.5 0 1", "cn0 2.5 2.5 0.5 1", "cn3", "cn0 2.5 2.5 0.5 1"}},
      {"each free-size value counts",
       [](TJGdata& g) {
         g.S_Mjs(0, 2, 2, 0, 1, 0);
         g.S_Mjs(0, 3, 2, 0, 1, 0);
         g.S_Mjs(0, 3, 4, 0, 1, 0);
         g.S_Mjs(0, 3, 4, 0, 7, 0);
       },
       {"cn0 2 2 0 1", "cn0 3 2 0 1", "cn0 3 4 0 1", "cn0 3 4 0 7"}},
      {"numbered style ignores sizes",
       [](TJGdata& g) { g.S_Mjs(3, 1, 1, 1, 1, 0); g.S_Mjs(3, 9, 9, 9, 9, 0); g.S_Mjs(10, 0, 0, 0, 0, 0); },
       {"cn3", "cn10"}},
      {"free-size colour mapped with mode 1",
       [](TJGdata& g) { g.S_Mjs(0, 2, 2, 0, 12, 1); }, {"cn0 2 2 0 103"}},
      {"style out of range takes the host's numbered style",
       [](TJGdata& g) { g.CurMjs = 5; g.S_Mjs(11, 1, 1, 1, 1, 0); g.S_Mjs(-1, 1, 1, 1, 1, 0); },
       {"cn5"}},
      {"style out of range takes the host's free size",
       [](TJGdata& g) {
         g.CurMjs = 0;
         g.CurMjsW = 4; g.CurMjsH = 5; g.CurMjsD = 0.25; g.CurMjsC = 10;
         g.S_Mjs(11, 1, 1, 1, 12, 1);  // the host's colour 10 is not mapped again
       },
       {"cn0 4 5 0.25 10"}},
  });

  Fresh f;
  f.g.S_Mjs(0, 1.5, 1.75, 0.125, 4, 0);
  // The 9s differ from the values set before, so the checks below would show it if a numbered
  // style stored them.
  f.g.S_Mjs(6, 9, 9, 9, 9, 0);
  EXPECT_EQ(f.w.Mjs(), 6);
  // a numbered style leaves the remembered free size alone
  EXPECT_EQ(f.w.MjsW(), 1.5);
  EXPECT_EQ(f.w.MjsH(), 1.75);
  EXPECT_EQ(f.w.MjsD(), 0.125);
  EXPECT_EQ(f.w.MjsC(), 4);
  EXPECT_FALSE(f.w.FlgMjs());
}

// The host's font is put in before the comparison, so "<>" after an empty name is silent when both
// give the same font. Case and trailing spaces count: "<A>" and "<A> " are two fonts.
TEST(AttrCmd, Font) {
  RunCmdCases({
      {"reset value is written once",
       [](TJGdata& g) { g.S_Font(u"<ＭＳ ゴシック>"); g.S_Font(u"<ＭＳ ゴシック>"); },
       {"cn\"$<ＭＳ ゴシック>"}},
      {"empty and <> take the host's font",
       [](TJGdata& g) {
         g.CurFont = u"<Arial Narrow>";
         g.S_Font(u"");
         g.S_Font(u"<>");
         g.S_Font(u"<ＭＳ 明朝>");
         g.S_Font(u"<>");
       },
       {"cn\"$<Arial Narrow>", "cn\"$<ＭＳ 明朝>", "cn\"$<Arial Narrow>"}},
      {"exact comparison", [](TJGdata& g) { g.S_Font(u"<a>"); g.S_Font(u"<A>"); g.S_Font(u"<A> "); },
       {"cn\"$<a>", "cn\"$<A>", "cn\"$<A> "}},
  });
}

// Bits 1, 2, 4, 8 and 16 stand for z1 to z5, and z5 displaces z4: 24 is 8 + 16 and writes only z5,
// while 15 still writes z4. In the form with integer flags, a value other than 0 counts as set, -1
// included.
TEST(AttrCmd, AttributeFlags) {
  RunCmdCases({
      {"24", [](TJGdata& g) { g.S_Attr(24); }, {"z5"}},
      {"15", [](TJGdata& g) { g.S_Attr(15); }, {"z1", "z2", "z3", "z4"}},
      {"0", [](TJGdata& g) { g.S_Attr(0); }, {}},
      {"31", [](TJGdata& g) { g.S_Attr(31); }, {"z1", "z2", "z3", "z5"}},
      {"higher bits ignored", [](TJGdata& g) { g.S_Attr(32 + 64 + 2); }, {"z2"}},
      {"all bits", [](TJGdata& g) { g.S_Attr(-1); }, {"z1", "z2", "z3", "z5"}},
      {"no memory", [](TJGdata& g) { g.S_Attr(4); g.S_Attr(4); }, {"z3", "z3"}},
      {"booleans", [](TJGdata& g) { g.S_Attr(false, true, false, true, true); }, {"z2", "z5"}},
      {"boolean z4", [](TJGdata& g) { g.S_Attr(true, false, false, true, false); }, {"z1", "z4"}},
      {"integer flags", [](TJGdata& g) { g.S_Attr(2, 0, -1, 7, 0); }, {"z1", "z3", "z4"}},
      {"integer flags z5 wins", [](TJGdata& g) { g.S_Attr(0, 0, 0, 1, 9); }, {"z5"}},
  });
  Fresh f;
  // S_Attr only writes lines; the pending flags that the adders use must stay as they were.
  f.w.Attr() = 5;
  f.g.S_Attr(16);
  EXPECT_EQ(f.w.Attr(), 5);
}

// The area has no memory of what was written, so the same call twice gives the same line twice.
TEST(AttrCmd, Area) {
  Fresh f;
  f.g.AreaX1 = 0;
  f.g.AreaY1 = -1.5;
  f.g.AreaX2 = 420;
  f.g.AreaY2 = 297.25;
  f.g.S_Area();
  f.g.S_Area();
  EXPECT_EQ(Written(f.g), (Lines{"hn 0 -1.5 420 297.25", "hn 0 -1.5 420 297.25"}));
}

TEST(AttrCmd, Numbering) {
  Fresh f;
  f.g.CurCol = 7;
  f.g.CurLtp = 4;
  struct {
    Integer in, col, ltp;
  } const rows[] = {
      {-3, 7, 4}, {0, 7, 4},    {1, 1, 1},    {9, 9, 9},    {10, 101, 11},
      {18, 109, 19}, {19, 110, 31}, {25, 116, 37}, {200, 291, 212},
  };
  // Numbers below 1 take the host's current value and 1 to 9 stay. From 10 on a colour gains 91
  // (25 gives 116). A line type gains 1 from 10 to 18 and 12 from 19 on, so 18 gives 19 but 19
  // gives 31. There is no upper check: 200 is shifted like the rest.
  for (const auto& r : rows) {
    EXPECT_EQ(f.w.MapColNo(r.in), r.col) << r.in;
    EXPECT_EQ(f.w.MapLtpNo(r.in), r.ltp) << r.in;
  }
}

TEST(AttrCmd, DisplayColours) {
  struct {
    Integer col, r, g, b;
  } const rows[] = {
      {1, 0, 192, 192},     {2, 0, 0, 0},         {3, 0, 192, 0},      {4, 192, 192, 0},
      {5, 192, 0, 192},     {6, 0, 0, 255},       {7, 0, 128, 128},    {8, 255, 0, 128},
      {9, 255, 128, 255},   {101, 0, 0, 0},       {102, 255, 0, 0},    {103, 0, 255, 0},
      {104, 0, 0, 255},     {105, 255, 255, 0},   {106, 255, 0, 255},  {107, 0, 255, 255},
      {108, 0, 0, 0},       {109, 192, 0, 128},   {110, 192, 128, 64}, {111, 255, 128, 0},
      {112, 128, 192, 128}, {113, 0, 128, 255},   {114, 128, 64, 255}, {115, 192, 192, 192},
      {116, 128, 128, 128},
      // outside the table: black
      {0, 0, 0, 0}, {10, 0, 0, 0}, {100, 0, 0, 0}, {117, 0, 0, 0}, {-1, 0, 0, 0},
  };
  TJGdata g;
  // Red is in the lowest byte: colour 4 is 192 + 192 * 256 = 49344. Black does not mark an unknown
  // number, since 2, 101 and 108 are black as well.
  for (const auto& r : rows) EXPECT_EQ(g.GetColorDisp(r.col), r.r + r.g * 256 + r.b * 65536) << r.col;
}

}  // namespace
