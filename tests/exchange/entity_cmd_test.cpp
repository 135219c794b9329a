// Entity lines written back to the host: exact line texts, and degenerate
// entities dropped without a line.
#include <gtest/gtest.h>

#include "exchange/DimText.h"
#include "exchange/JwwGaibu.h"
#include "tests/exchange/CommandLines.h"
#include "tests/exchange/TestAccess.h"
#include "util/MyFunc.h"

namespace {

// Calls the S_ drawing methods of TJGdata with literal values and compares the command lines they
// leave in its output. Most tests are tables of a label, a call and the expected lines, run by
// RunCmdCases; an empty list means the call must write nothing. Polylines are the one case where
// state builds up between calls: segments are collected first and written by a separate call. The
// last test checks that writing entities does not disturb the remembered attributes.
TEST(EntityCmd, LinesPointsMarks) {
  // The diagonal row moves 5e-11 on both axes, a length of about 7.1e-11, so it is dropped; a
  // length of exactly 1e-10 is still written.
  RunCmdCases({
      {"line", [](TJGdata& g) { g.S_Line(1.5, -2, 3, 1e-5); }, {"1.5 -2 3 1E-5"}},
      {"line to itself", [](TJGdata& g) { g.S_Line(0, 0, 0, 0); }, {}},
      {"line of 1e-9", [](TJGdata& g) { g.S_Line(0, 0, 0, 1e-9); }, {"0 0 0 1E-9"}},
      {"line within tolerance", [](TJGdata& g) { g.S_Line(0, 0, 5e-11, 0); }, {}},
      {"line of one tolerance", [](TJGdata& g) { g.S_Line(0, 0, 0, 1e-10); }, {"0 0 0 1E-10"}},
      {"diagonal within tolerance", [](TJGdata& g) { g.S_Line(7, 7, 7 + 5e-11, 7 - 5e-11); }, {}},
      {"point", [](TJGdata& g) { g.S_Ten(1.5, -2); }, {"pt 1.5 -2"}},
      {"mark", [](TJGdata& g) { g.S_Mark(1, 2, 0.5, 45, 3); }, {"pt 1 2 0.5 45 3"}},
      {"mark code range",
       [](TJGdata& g) {
         // 12 and -8 lie just outside the accepted codes and become -3, while the end values -7
         // and 11 pass unchanged.
         g.S_Mark(0, 0, 1, 0, 12);
         g.S_Mark(0, 0, 1, 0, -8);
         g.S_Mark(0, 0, 1, 0, -7);
         g.S_Mark(0, 0, 1, 0, 11);
       },
       {"pt 0 0 1 0 -3", "pt 0 0 1 0 -3", "pt 0 0 1 0 -7", "pt 0 0 1 0 11"}},
      {"mark factor",
       [](TJGdata& g) {
         // A factor of zero, or one within the tolerance of zero, is replaced by 1 instead of
         // dropping the mark; a real negative factor such as -2 keeps its sign.
         g.S_Mark(0, 0, 0, 0, 1);
         g.S_Mark(0, 0, -1e-10, 0, 1);
         g.S_Mark(0, 0, -2, 0, 1);
       },
       {"pt 0 0 1 0 1", "pt 0 0 1 0 1", "pt 0 0 -2 0 1"}},
  });
}

// A radius of exactly 1e-10 counts as none, unlike a line of that length. The flatness of an arc
// may be negative, but not within the tolerance of zero.
TEST(EntityCmd, CirclesArcs) {
  RunCmdCases({
      {"circle", [](TJGdata& g) { g.S_Circle(1, 2, 2.5); }, {"ci 1 2 2.5"}},
      {"no radius",
       [](TJGdata& g) { g.S_Circle(1, 2, 0); g.S_Circle(1, 2, -1); g.S_Circle(1, 2, 1e-10); },
       {}},
      {"arc", [](TJGdata& g) { g.S_Arc(1, 2, 3, 0, 90, -1, 1); }, {"ci 1 2 3 0 90 -1 1"}},
      {"flat arc", [](TJGdata& g) { g.S_Arc(1, 2, 3, 0, 90, 0, 1); g.S_Arc(1, 2, 3, 0, 90, -1e-10, 1); },
       {}},
      {"arc without radius", [](TJGdata& g) { g.S_Arc(1, 2, -3, 0, 90, 1, 1); }, {}},
  });
}

TEST(EntityCmd, Texts) {
  RunCmdCases({
      {"kinds",
       [](TJGdata& g) {
         // Numbers 0 to 9 each select their own two-letter command; 10 and -1 fall back to ch, the
         // command of number 0.
         for (Integer no : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1}) g.S_Text(no, 0, 0, 10, 0, u"A");
       },
       {"ch 0 0 10 0 \"A", "cv 0 0 10 0 \"A", "cs 0 0 10 0 \"A", "cr 0 0 10 0 \"A",
        "co 0 0 10 0 \"A", "cp 0 0 10 0 \"A", "ct 0 0 10 0 \"A", "ck 0 0 10 0 \"A",
        "cz 0 0 10 0 \"A", "c2 0 0 10 0 \"A", "ch 0 0 10 0 \"A", "ch 0 0 10 0 \"A"}},
      {"text kept as passed",
       [](TJGdata& g) { g.S_Text(0, 1.25, -3, 10, 0, u" 表 \"x\" "); },
       {"ch 1.25 -3 10 0 \" 表 \"x\" "}},
      {"only blanks",
       [](TJGdata& g) {
         g.S_Text(0, 0, 0, 10, 0, u"");
         // The ideographic space U+3000 counts as a blank too, so a check for ASCII spaces alone
         // would let this text through.
         g.S_Text(0, 0, 0, 10, 0, u"  \u3000 ");
         g.S_Text(0, 0, 0, 10, 0, u"\t\r\n");
       },
       {}},
      {"no direction", [](TJGdata& g) { g.S_Text(1, 5, 5, 0, 0, u"A"); g.S_Text(1, 5, 5, 1e-10, -1e-10, u"A"); },
       {}},
      {"vertical direction", [](TJGdata& g) { g.S_Text(1, 5, 5, 0, 1, u"A"); }, {"cv 5 5 0 1 \"A"}},
  });
}

TEST(EntityCmd, Dimensions) {
  // A blank text is replaced by the measured length: (0,0) to (3,4) gives 5. Any other text keeps
  // its outer blanks. When the line or the text direction is degenerate, the whole group goes,
  // including the msg line.
  RunCmdCases({
      {"length text",
       [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 2, 10, 0, u""); },
       {"msg", "0 0 3 4", "cs 1 2 10 0 \"5"}},
      {"length of the unit diagonal",
       [](TJGdata& g) { g.S_Dim(0, 0, 1, 1, 0, 0, 10, 0, u" \u3000"); },
       {"msg", "0 0 1 1", "cs 0 0 10 0 \"1.4142135624"}},
      {"length not exact in binary",
       [](TJGdata& g) { g.S_Dim(0, 0, 2.3, 0, 0, 0, 10, 0, u""); },
       {"msg", "0 0 2.3 0", "cs 0 0 10 0 \"2.3"}},
      {"own text", [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 0, 0, 10, 0, u" A "); },
       {"msg", "0 0 3 4", "cs 0 0 10 0 \" A "}},
      {"no length", [](TJGdata& g) { g.S_Dim(1, 1, 1 + 5e-11, 1, 0, 0, 10, 0, u"A"); }, {}},
      {"no direction", [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 0, 0, 0, 1e-10, u"A"); }, {}},
  });
}

TEST(EntityCmd, DimensionLength) {
  // The comparison is exact, so the length must be rounded to ten decimals: the square root of 2,
  // 1.41421356237..., becomes 1.4142135624.
  EXPECT_EQ(DimLength(0, 0, 1, 1), 1.4142135624);
  EXPECT_EQ(DimLength(0, 0, 0, -2.3), 2.3);
  EXPECT_EQ(DimLength(1, 1, 1 + 3e-11, 1), 0.0);
  // 7e-11 is 0.7 of a grid step and rounds up to 1e-10, whereas the 3e-11 above rounds down to
  // zero.
  EXPECT_EQ(DimLength(0, 0, 7e-11, 0), 1e-10);
  // long lines stay on the grid without overflowing a counter
  EXPECT_EQ(DimLengthText(0, 0, 1000000000.25, 0), u"1000000000.25");
  // Counted in steps of 1e-10 this length is 1e22, more than a 64-bit integer can hold.
  EXPECT_EQ(DimLengthText(0, 0, 0, 1e12), u"1000000000000");
}

TEST(EntityCmd, Solids) {
  RunCmdCases({
      {"two points", [](TJGdata& g) { g.S_Solid2(0, 0, 1, 1); g.S_Solid2(2, 2, 2, 2); }, {"sl 0 0 1 1"}},
      {"three points", [](TJGdata& g) { g.S_Solid3(0, 0, 1, 0, 0, 1); }, {"sl 0 0 1 0 0 1"}},
      {"three points, a pair coincides",
       [](TJGdata& g) {
         // The three calls cover P1=P2, P2=P3 and P1=P3 in turn; a triangle is never reduced to a
         // two-point solid.
         g.S_Solid3(0, 0, 0, 0, 0, 1);
         g.S_Solid3(0, 0, 1, 0, 1, 0);
         g.S_Solid3(0, 0, 1, 0, 0, 0);
       },
       {}},
  });
}

TEST(EntityCmd, QuadrilateralReductions) {
  // Corners of a unit square, then the same list with one corner moved.
  struct Row {
    const char* what;
    // Four corners as x, y pairs in drawing order. Equal neighbours, P4 and P1 included, leave a
    // triangle; equal opposite corners or two equal pairs leave nothing.
    Double c[8];
    Lines lines;
  } const rows[] = {
      {"none", {0, 0, 1, 0, 1, 1, 0, 1}, {"sl 0 0 1 0 1 1 0 1"}},
      {"P1=P2", {0, 0, 0, 0, 1, 1, 0, 1}, {"sl 0 0 1 1 0 1"}},
      {"P1=P3", {0, 0, 1, 0, 0, 0, 0, 1}, {}},
      {"P1=P4", {0, 0, 1, 0, 1, 1, 0, 0}, {"sl 0 0 1 0 1 1"}},
      {"P2=P3", {0, 0, 1, 0, 1, 0, 0, 1}, {"sl 0 0 1 0 0 1"}},
      {"P2=P4", {0, 0, 1, 0, 1, 1, 1, 0}, {}},
      {"P3=P4", {0, 0, 1, 0, 1, 1, 1, 1}, {"sl 0 0 1 0 1 1"}},
      {"P1=P2 and P3=P4", {0, 0, 0, 0, 1, 1, 1, 1}, {}},
      {"P1=P2 and P1=P4", {0, 0, 0, 0, 1, 1, 0, 0}, {}},
  };
  for (const Row& r : rows) {
    // A new object for each row keeps the lines of earlier rows out of the comparison.
    TJGdata g;
    g.S_Init();
    const Double* c = r.c;
    g.S_Solid4(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    EXPECT_EQ(Written(g), r.lines) << r.what;
  }
}

TEST(EntityCmd, CircularSolids) {
  RunCmdCases({
      {"sc codes",
       [](TJGdata& g) {
         // Codes 1 and 6 must leave no line; the other four are written as passed.
         for (Integer cod : {0, 5, 100, -1, 1, 6}) g.S_SolidC(1, 2, 3, 0.5, 2, 0, 90, cod);
       },
       {"sc 1 2 3 0.5 2 0 90 0", "sc 1 2 3 0.5 2 0 90 5", "sc 1 2 3 0.5 2 0 90 100",
        "sc 1 2 3 0.5 2 0 90 -1"}},
      {"se codes",
       [](TJGdata& g) {
         // The accepted codes differ from those of S_SolidC: 5 and -1 are dropped here.
         for (Integer cod : {0, 5, 100, -1}) g.S_SolidD(1, 2, 3, 0.5, 2, 0, 90, cod);
       },
       {"se 1 2 3 0.5 2 0 90 0", "se 1 2 3 0.5 2 0 90 100"}},
      {"sc/se degenerate",
       [](TJGdata& g) {
         g.S_SolidC(0, 0, 0, 1, 1, 0, 360, 0);
         g.S_SolidC(0, 0, 1, 0, 1, 0, 360, 0);
         g.S_SolidD(0, 0, -1, 1, 1, 0, 360, 0);
         g.S_SolidD(0, 0, 1, 1e-10, 1, 0, 360, 0);
       },
       {}},
      {"rings",
       [](TJGdata& g) {
         g.S_SolidO(0, 0, 2, 1, 1, 0, 360, 1);
         // The last value is 1e-9 below the third, more than the tolerance, so the ring is kept;
         // the negative fourth value is kept as well.
         g.S_SolidG(0, 0, 2, -1, 1, 0, 360, 1.999999999);
       },
       {"so 0 0 2 1 1 0 360 1", "sg 0 0 2 -1 1 0 360 1.999999999"}},
      {"rings degenerate",
       [](TJGdata& g) {
         g.S_SolidO(0, 0, 2, 1, 1, 0, 360, 2);
         // A gap of only 1e-10 to the third value counts as equal, so the ring is dropped.
         g.S_SolidO(0, 0, 2, 1, 1, 0, 360, 2 - 1e-10);
         g.S_SolidO(0, 0, 2, 1, 1, 0, 360, 0);
         g.S_SolidG(0, 0, 2, 1, 1, 0, 360, 3);
         g.S_SolidG(0, 0, 2, 0, 1, 0, 360, 1);
         g.S_SolidG(0, 0, 0, 1, 1, 0, 360, -1);
       },
       {}},
  });
}

TEST(EntityCmd, Polylines) {
  RunCmdCases({
      {"empty", [](TJGdata& g) { g.S_PLine(); }, {}},
      {"one segment has no brackets",
       [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 0); g.S_PLine(); }, {"0 0 1 0"}},
      {"two segments",
       [](TJGdata& g) { g.S_PLineSet(0, 0, 1, 0); g.S_PLineSet(1, 0, 1, 1); g.S_PLine(); },
       {"pl", "0 0 1 0", "1 0 1 1", "#"}},
      {"zero-length segment leaves no line",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLineSet(1, 0, 1, 0);
         g.S_PLineSet(1, 0, 1, 1);
         g.S_PLine();
       },
       {"pl", "0 0 1 0", "1 0 1 1", "#"}},
      {"written twice, then reset",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         // Writing does not empty the collected list, so the second call repeats the segment; only
         // after S_PLineReset does S_PLine write nothing.
         g.S_PLine();
         g.S_PLine();
         g.S_PLineReset();
         g.S_PLine();
       },
       {"0 0 1 0", "0 0 1 0"}},
      {"bare brackets", [](TJGdata& g) { g.S_PLineStart(); g.S_PLineEnd(); }, {"pl", "#"}},
  });

  TJGdata g;
  g.S_PLineSet(0, 0, 1, 0);
  g.S_PLineSet(2, 3, 4, 5);
  // The count and the vector must agree, and both are asserted because a shorter list would make
  // the reads of element 1 below invalid.
  ASSERT_EQ(g.t_PLineN, 2);
  ASSERT_EQ(g.t_PLine.size(), 2u);
  EXPECT_EQ(g.t_PLine[1].x1, 2);
  EXPECT_EQ(g.t_PLine[1].y2, 5);
  g.S_PLineReset();
  EXPECT_EQ(g.t_PLineN, 0);
  EXPECT_TRUE(g.t_PLine.empty());
}

TEST(EntityCmd, LeavesAttributeMemoryAlone) {
  TJGdata g;
  g.S_Init();
  TJGdataTestAccess w(g);
  g.S_Line(0, 0, 1, 1);
  g.S_Text(0, 0, 0, 10, 0, u"A");
  g.S_Dim(0, 0, 3, 4, 0, 0, 10, 0, u"");
  g.S_SolidC(0, 0, 1, 1, 1, 0, 360, 0);
  // Checked after four kinds of entity were written: a method that changed a colour, layer or text
  // flag on the way would show up here.
  EXPECT_TRUE(w.FlgCol() && w.FlgLGrp() && w.FlgLay() && w.FlgMjs() && w.FlgSCol());
  EXPECT_EQ(w.Col(), 1);
  EXPECT_EQ(w.Attr(), 0);
}

}  // namespace
