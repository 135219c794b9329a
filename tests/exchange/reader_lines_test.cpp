// Lines of the host's exchange file and what each one does to the drawing
// state, the running attributes and the entity lists.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "tests/support/Text.h"
#include "exchange/JwwGaibu.h"
#include "tests/exchange/TestAccess.h"

namespace {

// Feeds the lines in order straight into ParseTempLine, so file opening, decoding and line
// splitting play no part. The running state lives in g and not in the accessor: a second call on
// the same g carries on with the colour, layer and modes that the first one left.
void Read(TJGdata& g, std::initializer_list<const char16_t*> lines) {
  TJGdataTestAccess acc(g);
  for (const char16_t* l : lines) acc.ParseTempLine(l);
}

// One table row: the lines to read into an empty drawing, and a check that gets the drawing for
// its public data and the accessor for the running values. The initializer_list does not own its
// array, so a Case is good only within the RunCases call it is written in and must not be stored.
struct Case {
  const char* name;
  std::initializer_list<const char16_t*> lines;
  std::function<void(TJGdata&, TJGdataTestAccess&)> check;
};

// Gives each case a new TJGdata, because many checks depend on a line being the first of its kind.
// An ASSERT that fails inside a check leaves only that lambda, so the remaining cases still run,
// and the trace tells which case a failure belongs to.
void RunCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJGdata g;
    TJGdataTestAccess acc(g);
    Read(g, c.lines);
    c.check(g, acc);
  }
}

// Lines that describe the drawing as a whole. A line with too few values is dropped entirely
// instead of being applied in part; those cases use values unlike the defaults, so a partial write
// would show up.
TEST(ReaderLines, DrawingState) {
  RunCases({
      {"file= keeps the rest of the line with its spaces",
       {u"file=C:\\dwg\\my plan.jww"},
       [](TJGdata& g, TJGdataTestAccess&) { EXPECT_EQ(g.ZumenFile, u"C:\\dwg\\my plan.jww"); }},
      {"hk", {u"hk 12.5"}, [](TJGdata& g, TJGdataTestAccess&) { EXPECT_EQ(g.Jikukaku, 12.5); }},
      {"hk without a value changes nothing",
       {u"hk"},
       [](TJGdata& g, TJGdataTestAccess&) { EXPECT_EQ(g.Jikukaku, 0.0); }},
      {"hs fills the sixteen group scales",
       {u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 99"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // Value k + 1 lands in group k, so group 15 must hold 16; the surplus seventeenth value,
         // 99, must not displace it.
         for (int k = 0; k < 16; ++k) EXPECT_EQ(g.LGrpScale[k], k + 1.0);
       }},
      {"hs with fifteen values changes nothing",
       {u"hs 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2"},
       [](TJGdata& g, TJGdataTestAccess&) { EXPECT_EQ(g.LGrpScale[0], 1.0); }},
      {"hzs", {u"hzs 420 297"}, [](TJGdata& g, TJGdataTestAccess&) {
         EXPECT_EQ(g.ZumenXsize, 420.0);
         EXPECT_EQ(g.ZumenYsize, 297.0);
       }},
      {"text styles",
       {u"hcw 1 2 3 4 5 6 7 8 9 10", u"hch 11 12 13 14 15 16 17 18 19 20",
        u"hcd 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1", u"hcc 1 2 3 4 5 6 7 8 9 10"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // Each of the four lines fills one column across rows 1 to 10. The first value goes to
         // row 1, so the third value of hch, 13, is the height of row 3.
         EXPECT_EQ(g.Mojisyu[1].W, 1.0);
         EXPECT_EQ(g.Mojisyu[10].W, 10.0);
         EXPECT_EQ(g.Mojisyu[3].H, 13.0);
         EXPECT_EQ(g.Mojisyu[5].D, 0.5);
         EXPECT_EQ(g.Mojisyu[7].C, 7);
         EXPECT_EQ(g.Mojisyu[0].W, 0.0);  // row 0 is never used
       }},
      {"hcc with nine values changes nothing",
       {u"hcc 1 2 3 4 5 6 7 8 9"},
       [](TJGdata& g, TJGdataTestAccess&) { EXPECT_EQ(g.Mojisyu[1].C, 2); }},
      {"bz", {u"bz"}, [](TJGdata& g, TJGdataTestAccess&) { EXPECT_TRUE(g.Zusun); }},
      {"hn", {u"hn -1 -2 3 4"}, [](TJGdata& g, TJGdataTestAccess&) {
         EXPECT_EQ(g.AreaX1, -1.0);
         EXPECT_EQ(g.AreaY1, -2.0);
         EXPECT_EQ(g.AreaX2, 3.0);
         EXPECT_EQ(g.AreaY2, 4.0);
       }},
      {"hrgb", {u"hrgb 1 2 3 4 5 6 7 8 9"}, [](TJGdata& g, TJGdataTestAccess&) {
         // Counted from 1 like the text styles: nine values fill RGB[1] to RGB[9] and leave
         // RGB[10] at 0.
         EXPECT_EQ(g.RGB[1], 1);
         EXPECT_EQ(g.RGB[9], 9);
         EXPECT_EQ(g.RGB[10], 0);
       }},
      {"hrgb with seven values changes nothing",
       {u"hrgb 1 2 3 4 5 6 7"},
       [](TJGdata& g, TJGdataTestAccess&) { EXPECT_EQ(g.RGB[1], 0); }},
      {"names of a layer group and a layer",
       {u"lg2", u"ly3", u"lgnMain   hall", u"lyn Wall"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // The name is put together again from its fields with single spaces, so the three spaces
         // in the line become one. Only a name with an equals sign, as in the next case, keeps its
         // spacing.
         EXPECT_EQ(g.LGrpName[2], u"Main hall");
         // Layers of all groups share one array, indexed by group * 16 + layer, here 35. In "lyn
         // Wall" the code is a field of its own, so the joining space stays at the front of the
         // name. Entry 3 belongs to group 0 and must stay empty.
         EXPECT_EQ(g.LayName[2 * 16 + 3], u" Wall");
         EXPECT_EQ(g.LayName[3], u"");
       }},
      {"a name with an equals sign keeps everything after it",
       {u"lgnA=B  C"},
       [](TJGdata& g, TJGdataTestAccess&) { EXPECT_EQ(g.LGrpName[0], u"A=B  C"); }},
      {"a name line changes no attribute",
       {u"lgn\u5E73\u9762\u56F3"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         // "lgn" also starts with "lg", so it must be recognised before the group line. The flag
         // still being true means that the next real lg line will count as the first one and set
         // the host's group.
         EXPECT_EQ(g.LGrpName[0], u"\u5E73\u9762\u56F3");
         EXPECT_TRUE(a.FlgLGrp());
       }},
  });
}

// The first line of a kind sets both the host's value, the Cur fields in g, and the running value
// seen through the accessor. Later lines of that kind change the running value alone, so most
// cases send two lines and compare the two sides.
TEST(ReaderLines, Attributes) {
  RunCases({
      {"lgA 2 as first group line",
       {u"lgA 2"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         // The character after lg is a hexadecimal digit, so A is group 10; the second field is
         // that group's state.
         EXPECT_EQ(a.LGrp(), 10);
         EXPECT_EQ(g.LGrpStat[10], 2);
         EXPECT_EQ(g.CurLGrp, 10);
         EXPECT_FALSE(a.FlgLGrp());
       }},
      {"lgZ and a lone lg select group 0",
       {u"lgf", u"lgZ 3"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         // The digit may be lower case, and a character that is no hexadecimal digit selects group
         // 0. The state 3 therefore goes to group 0, while the host's group stays 15 from the
         // first line.
         EXPECT_EQ(g.CurLGrp, 15);
         EXPECT_EQ(a.LGrp(), 0);
         EXPECT_EQ(g.LGrpStat[0], 3);
       }},
      {"the same layer under two groups",
       {u"lg1", u"ly5 7", u"lyn\u58C1", u"lg2", u"ly5 8", u"lyn\u67F1"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         // State and name go to the layer within the running group: entry 21 under group 1 and
         // entry 37 under group 2. Without the group in the index, the second pair of lines would
         // overwrite the first.
         EXPECT_EQ(g.LayStat[1 * 16 + 5], 7);
         EXPECT_EQ(g.LayStat[2 * 16 + 5], 8);
         EXPECT_EQ(g.LayName[1 * 16 + 5], u"\u58C1");
         EXPECT_EQ(g.LayName[2 * 16 + 5], u"\u67F1");
         EXPECT_EQ(g.CurLay, 5);
         EXPECT_EQ(a.Lay(), 5);
       }},
      {"first colour line sets the host's colour",
       {u"lc5", u"lc7"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         EXPECT_EQ(g.CurCol, 5);
         EXPECT_EQ(a.Col(), 7);
       }},
      {"leading spaces and a tab between fields",
       {u"  lc10\t255"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         EXPECT_EQ(a.Col(), 10);
         EXPECT_EQ(a.SlCol(), 255);
         EXPECT_EQ(g.CurCol, 10);
       }},
      {"a solid colour only with colour 10",
       {u"lc9 255"},
       [](TJGdata&, TJGdataTestAccess& a) {
         // The second field is read as a solid colour for colour 10 alone; with colour 9 it is
         // ignored and the solid colour stays 0.
         EXPECT_EQ(a.Col(), 9);
         EXPECT_EQ(a.SlCol(), 0);
       }},
      {"line type and width",
       {u"lt3", u"lw2", u"lt4", u"lw5"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         EXPECT_EQ(g.CurLtp, 3);
         EXPECT_EQ(a.Ltp(), 4);
         EXPECT_EQ(g.CurWid, 2);
         EXPECT_EQ(a.Wid(), 5);
         EXPECT_TRUE(g.WidF);
       }},
      {"fonts: the first one is the host's",
       {u"cn\"$<\uFF2D\uFF33 \u660E\u671D>", u"cn$Arial"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         // The font name starts after the dollar sign, with or without a quote before it, and
         // keeps the space inside it.
         EXPECT_EQ(g.CurFont, u"<\uFF2D\uFF33 \u660E\u671D>");
         EXPECT_EQ(a.Font(), u"Arial");
       }},
      {"an empty font leaves the host's font empty until a real one",
       {u"cn$", u"cn$B"},
       [](TJGdata& g, TJGdataTestAccess&) { EXPECT_EQ(g.CurFont, u"B"); }},
      {"free text size as the first style line",
       {u"cn0 2.5 2.5 0 1", u"cn3"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         // cn0 carries width, height, spacing and colour in its own fields. The cn3 after it
         // changes the running style number but leaves the free width at 2.5.
         EXPECT_EQ(g.CurMjs, 0);
         EXPECT_EQ(g.CurMjsW, 2.5);
         EXPECT_EQ(g.CurMjsH, 2.5);
         EXPECT_EQ(g.CurMjsD, 0.0);
         EXPECT_EQ(g.CurMjsC, 1);
         EXPECT_EQ(a.Mjs(), 3);
         EXPECT_EQ(a.MjsW(), 2.5);
       }},
      {"a later free size changes only the running one",
       {u"cn2", u"cn0 4 5 6 7"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         // The host's style was fixed by cn2, so the four values of the later cn0 reach the
         // running size only.
         EXPECT_EQ(g.CurMjs, 2);
         EXPECT_EQ(g.CurMjsW, 2.0);
         EXPECT_EQ(a.MjsW(), 4.0);
         EXPECT_EQ(a.MjsH(), 5.0);
         EXPECT_EQ(a.MjsD(), 6.0);
         EXPECT_EQ(a.MjsC(), 7);
       }},
      {"text anchor", {u"cc5"}, [](TJGdata&, TJGdataTestAccess& a) { EXPECT_EQ(a.Mbs(), 5); }},
      {"text anchor out of range",
       {u"cc5", u"cc9"},
       [](TJGdata&, TJGdataTestAccess& a) { EXPECT_EQ(a.Mbs(), 0); }},
      {"text anchor takes one character",
       {u"cc34"},
       [](TJGdata&, TJGdataTestAccess& a) { EXPECT_EQ(a.Mbs(), 3); }},
      {"point colour", {u"pn6"}, [](TJGdata&, TJGdataTestAccess& a) { EXPECT_EQ(a.PtCol(), 6); }},
      {"attribute flags", {u"z1", u"z4", u"z1"}, [](TJGdata&, TJGdataTestAccess& a) {
         // Flag n is bit n - 1, so z1 gives 1 and z4 gives 8. The bits are combined, not added:
         // the repeated z1 leaves 9, where a sum would give 10.
         EXPECT_EQ(a.Attr(), 9);
       }},
      {"z6 is no flag", {u"z6"}, [](TJGdata&, TJGdataTestAccess& a) { EXPECT_EQ(a.Attr(), 0); }},
  });
}

// The number in an hp line is the index in IPoints, so entry 0 stays unused. hhp stores no point;
// it gives its number to the next entity, and an hhp line whose number cannot be read sets it back
// to 0 instead of keeping the earlier one.
TEST(ReaderLines, PickedPoints) {
  RunCases({
      {"hp1 stores the first picked point in entry 1",
       {u"hp1 100 200"},
       [](TJGdata& g, TJGdataTestAccess&) {
         EXPECT_TRUE(g.IPoints[1].flg);
         EXPECT_EQ(g.IPoints[1].x, 100.0);
         EXPECT_EQ(g.IPoints[1].y, 200.0);
         EXPECT_EQ(g.IPoints[1].sta, 0);
         EXPECT_FALSE(g.IPoints[0].flg);
         EXPECT_EQ(g.IPointN, 1);
         EXPECT_EQ(g.EntN, 0);
       }},
      {"suffixes",
       {u"hp2ln 5 6", u"hp3- 1 1", u"hp4ci 1 1", u"hp5ch 1 1", u"hp6ln- 1 1", u"hp7-ch 1 1"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // The suffix selects sta: 1 for a minus, 2 for ln, 3 for ci and 4 for ch; without a
         // suffix it is 0.
         EXPECT_EQ(g.IPoints[2].sta, 2);
         EXPECT_EQ(g.IPoints[2].x, 5.0);
         EXPECT_EQ(g.IPoints[3].sta, 1);
         EXPECT_EQ(g.IPoints[4].sta, 3);
         EXPECT_EQ(g.IPoints[5].sta, 4);
         EXPECT_EQ(g.IPoints[6].sta, 2);  // the later suffix wins
         EXPECT_FALSE(g.IPoints[7].flg);    // number text "7-"
         // Six lines were read but the rejected hp7-ch is not counted.
         EXPECT_EQ(g.IPointN, 5);
       }},
      {"numbers outside 1..99 and a missing y change nothing",
       {u"hp0 1 2", u"hp100 1 2", u"hp1 100", u"hp 1 2"},
       [](TJGdata& g, TJGdataTestAccess&) {
         EXPECT_EQ(g.IPointN, 0);
         // Every entry is checked, so a rejected number that strayed into some other entry would
         // be noticed too.
         for (const TJwwIndPoint& p : g.IPoints) EXPECT_FALSE(p.flg);
       }},
      {"a repeated number overwrites and counts again",
       {u"hp99 1 2", u"hp99 3 4"},
       [](TJGdata& g, TJGdataTestAccess&) {
         EXPECT_EQ(g.IPoints[99].x, 3.0);
         // IPointN counts accepted lines, not distinct points, so it cannot serve as the number of
         // filled entries or as an upper index.
         EXPECT_EQ(g.IPointN, 2);
       }},
      {"hhp ties the next entity only",
       {u"hhp2ci", u"ci 0 0 5", u"ci 0 0 6"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         // The number is copied into the attributes of the first circle and then cleared, so the
         // second circle gets 0. Entities hold only an id for their attributes, which Att
         // resolves.
         EXPECT_EQ(g.Att(g.EntCirc[0].att).IPNo, 2);
         EXPECT_EQ(g.Att(g.EntCirc[1].att).IPNo, 0);
         EXPECT_EQ(a.IPNo(), 0);
       }},
      {"hhp knows no minus suffix",
       {u"hhp7", u"hhp2-"},
       [](TJGdata&, TJGdataTestAccess& a) { EXPECT_EQ(a.IPNo(), 0); }},
      {"hhp with ln", {u"hhp12ln"}, [](TJGdata&, TJGdataTestAccess& a) { EXPECT_EQ(a.IPNo(), 12); }},
  });
}

// pl and msg switch on modes that change what the following plain lines and texts become. These
// cases fix which lines end a mode and which leave it running.
TEST(ReaderLines, CurvesAndDimensions) {
  RunCases({
      {"curve numbers",
       {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"#", u"0 0 5 5", u"pl", u"z1", u"2 2 3 3"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         // The first three lines share curve 1, the line after # belongs to none, and the second
         // pl starts curve 2.
         ASSERT_EQ(g.EntLineN, 5);
         EXPECT_EQ(g.EntLine[0].CrvNo, 1);
         EXPECT_EQ(g.EntLine[2].CrvNo, 1);
         EXPECT_EQ(g.EntLine[3].CrvNo, 0);
         EXPECT_EQ(g.EntLine[4].CrvNo, 2);  // z1 does not end the curve
         EXPECT_EQ(g.Att(g.EntLine[4].att).Attr, 1);
         EXPECT_TRUE(a.CrvFl());
       }},
      {"an attribute line ends a curve",
       {u"pl", u"0 0 1 0", u"lc3", u"1 0 1 1"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // Unlike z1 above, a colour line closes the curve, so the second line is an ordinary one
         // in the new colour.
         EXPECT_EQ(g.EntLine[0].CrvNo, 1);
         EXPECT_EQ(g.EntLine[1].CrvNo, 0);
         EXPECT_EQ(g.Att(g.EntLine[1].att).Col, 3);
       }},
      {"another entity ends a curve",
       {u"pl", u"0 0 1 0", u"ci 0 0 1", u"1 0 1 1"},
       [](TJGdata& g, TJGdataTestAccess&) { EXPECT_EQ(g.EntLine[1].CrvNo, 0); }},
      {"a dimension",
       {u"msg", u"lc4", u"0 0 100 0", u"cs 50 5 10 0 \"100"},
       [](TJGdata& g, TJGdataTestAccess& a) {
         // In dimension mode the line and the text become parts of the dimension and do not enter
         // their own lists. The order list gets a single entry, of kind 7.
         EXPECT_EQ(g.EntLineN, 0);
         EXPECT_EQ(g.EntTextN, 0);
         ASSERT_EQ(g.EntDimN, 1);
         ASSERT_EQ(g.EntN, 1);
         EXPECT_EQ(g.EntNo[0].yn, 7);
         const TJwwEntDim& d = g.EntDim[0];
         EXPECT_EQ(d.lin.x2, 100.0);
         // The line and the dimension itself take the running colour 4, whereas the text takes the
         // colour of its text style.
         EXPECT_EQ(g.Att(d.lin.att).Col, 4);
         EXPECT_EQ(d.txt.no, 2);
         EXPECT_EQ(d.txt.st, u"100");
         EXPECT_EQ(d.txt.x1, 50.0);
         EXPECT_EQ(d.txt.x2, 10.0);
         EXPECT_EQ(g.Att(d.txt.att).Col, 2);  // colour of text style 1
         EXPECT_EQ(g.Att(d.att).Col, 4);
         // The text completes the dimension and switches the mode off.
         EXPECT_FALSE(a.DimFl());
       }},
      {"a dimension without its own line reuses the last one",
       {u"cs 0 0 10 0 \"a", u"msg", u"cs 1 1 10 0 \"b"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // This cs came before msg, so it is an ordinary text; only the one after msg makes a
         // dimension.
         EXPECT_EQ(g.EntTextN, 1);
         EXPECT_EQ(g.EntText[0].no, 2);
         ASSERT_EQ(g.EntDimN, 1);
         EXPECT_EQ(g.EntDim[0].lin.x2, 1.0);  // the unit line
         EXPECT_EQ(g.Att(g.EntDim[0].lin.att).Ltp, 1);
       }},
      {"pl ends dimension mode and # ends both",
       {u"msg", u"pl", u"0 0 1 1", u"msg", u"#", u"0 0 2 2"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // Both lines are ordinary ones: pl cancelled the first msg and # the second. The first
         // line then belongs to curve 1 and the second to no curve.
         ASSERT_EQ(g.EntLineN, 2);
         EXPECT_EQ(g.EntLine[0].CrvNo, 1);
         EXPECT_EQ(g.EntLine[1].CrvNo, 0);
         // The last line ends at x 2, so 1.0 here shows that it was not taken as the dimension
         // line.
         EXPECT_EQ(g.EntSunLine.x2, 1.0);
       }},
  });
}

// The code and the number of fields together decide which entity a line makes. A count that fits
// no form of the code adds nothing, except that four fields make a line when no other form claims
// them.
TEST(ReaderLines, Entities) {
  RunCases({
      {"a line takes the running attributes",
       {u"lg1", u"ly2", u"lc3", u"lt4", u"lw5", u"z1", u"z4", u"hhp3", u"1 2 3 4", u"5 6 7 8"},
       [](TJGdata& g, TJGdataTestAccess&) {
         ASSERT_EQ(g.EntLineN, 2);
         const TJwwEntAttr& at = g.Att(g.EntLine[0].att);
         EXPECT_EQ(at.LGrp, 1);
         EXPECT_EQ(at.Lay, 2);
         EXPECT_EQ(at.Col, 3);
         EXPECT_EQ(at.Ltp, 4);
         EXPECT_EQ(at.Wid, 5);
         EXPECT_EQ(at.Attr, 9);
         EXPECT_EQ(at.IPNo, 3);
         EXPECT_EQ(g.EntLine[0].x1, 1.0);
         EXPECT_EQ(g.EntLine[0].y2, 4.0);
         // Flags and the picked point number are used up by the first entity, while layer, colour,
         // line type and width stay in force for the next.
         EXPECT_EQ(g.Att(g.EntLine[1].att).Attr, 0);
         EXPECT_EQ(g.Att(g.EntLine[1].att).IPNo, 0);
         EXPECT_EQ(g.Att(g.EntLine[1].att).Col, 3);
       }},
      {"circle and arc",
       {u"ci 1 2 5", u"ci 1 2 5 10 20 1.5 30"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // Three values make a circle and seven an arc. The next case shows that counts between
         // them make neither, and that the trailing space in "ci 0 0 5 " is enough to spoil a
         // circle.
         ASSERT_EQ(g.EntCircN, 1);
         EXPECT_EQ(g.EntCirc[0].cr, 5.0);
         ASSERT_EQ(g.EntArcN, 1);
         const TJwwEntArc& r = g.EntArc[0];
         EXPECT_EQ(r.sa, 10.0);
         EXPECT_EQ(r.ea, 20.0);
         EXPECT_EQ(r.he, 1.5);
         EXPECT_EQ(r.ka, 30.0);
       }},
      {"circle lines with the wrong count",
       {u"ci 0 0 5 ", u"ci 0 0 5 0 90 1", u"ci 0 0"},
       [](TJGdata& g, TJGdataTestAccess&) { EXPECT_EQ(g.EntN, 0); }},
      {"texts",
       {u"cn3", u"cc7", u"cn$F", u"ch 0 0 10 0 Hello world", u"c2 1 2 10 0 \"Hello world",
        u"cn0 4 5 0.5 6", u"cz 0 0 0 10 \"\u8868\u3000\U00020BB7", u"ch 0 0 10 0"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // Four text lines give three texts, because the last one has coordinates but no string.
         ASSERT_EQ(g.EntTextN, 3);
         const TJwwEntText& t = g.EntText[0];
         // Without a quote the text is just the sixth field and ends at the space; the quoted one
         // below runs to the end of the line.
         EXPECT_EQ(t.st, u"Hello");
         EXPECT_EQ(t.no, 0);
         EXPECT_EQ(t.cc, 7);
         EXPECT_EQ(t.cn, 3);
         EXPECT_EQ(t.mw, 3.0);
         EXPECT_EQ(g.Att(t.att).Col, 2);
         EXPECT_EQ(t.fo, u"F");
         EXPECT_EQ(g.EntText[1].st, u"Hello world");
         EXPECT_EQ(g.EntText[1].no, 9);
         EXPECT_EQ(g.EntText[1].y1, 2.0);
         const TJwwEntText& f = g.EntText[2];
         EXPECT_EQ(f.no, 8);
         // Style 0 stands for a free size, so width, height, spacing and colour come from the cn0
         // line and not from the style table.
         EXPECT_EQ(f.cn, 0);
         EXPECT_EQ(f.mw, 4.0);
         EXPECT_EQ(f.mh, 5.0);
         EXPECT_EQ(f.md, 0.5);
         EXPECT_EQ(g.Att(f.att).Col, 6);
         EXPECT_EQ(f.y2, 10.0);
         EXPECT_EQ(f.st, u"\u8868\u3000\U00020BB7");
       }},
      {"the default font goes with a text",
       {u"ch 0 0 10 0 x"},
       [](TJGdata& g, TJGdataTestAccess&) {
         EXPECT_EQ(g.EntText[0].fo, u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
         // The length is in UTF-16 units: two brackets, two letters, one space and four kana make
         // 9.
         EXPECT_EQ(g.EntText[0].fo.size(), 9u);
       }},
      {"points and marks take the point colour",
       {u"lc4", u"pn3", u"pt 1 2", u"pt 1 2 3", u"pt 5 6 2 45 7"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // Of the three pt lines, two values make a point and five a mark. Three values make four
         // fields with the code, so that line is read as a plain line from 0,1 to 2,3, its code
         // counting as 0.
         ASSERT_EQ(g.EntPntN, 1);
         EXPECT_EQ(g.Att(g.EntPnt[0].att).Col, 3);
         EXPECT_EQ(g.EntPnt[0].py, 2.0);
         ASSERT_EQ(g.EntLineN, 1);
         EXPECT_EQ(g.EntLine[0].x1, 0.0);
         EXPECT_EQ(g.EntLine[0].y1, 1.0);
         EXPECT_EQ(g.EntLine[0].y2, 3.0);
         ASSERT_EQ(g.EntMarkN, 1);
         const TJwwEntMark& m = g.EntMark[0];
         EXPECT_EQ(g.Att(m.att).Col, 3);
         EXPECT_EQ(m.bai, 2.0);
         EXPECT_EQ(m.ang, 45.0);
         EXPECT_EQ(m.cod, 7);
       }},
      {"block",
       {u"BL 1 2 \u30D6\u30ED\u30C3\u30AF", u"BL 1 2"},
       [](TJGdata& g, TJGdataTestAccess&) {
         ASSERT_EQ(g.EntBlkN, 1);
         EXPECT_EQ(g.EntBlk[0].py, 2.0);
         EXPECT_EQ(g.EntBlk[0].nam, u"\u30D6\u30ED\u30C3\u30AF");
       }},
      {"circular solids",
       {u"lc10 65280", u"sc 1 2 3 4 5 6 7 8", u"se 1 2 3 4 5 6 7 9", u"so 1 2 3 4 5 6 7 8.5",
        u"sg 1 2 3 4 5 6 7 9.5", u"sc 1 2 3 4 5 6 7"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // The four codes share their first seven values and differ in the eighth, which is a
         // whole number fl for sc and se and a real number ri for so and sg. The last sc has only
         // seven values and is dropped.
         ASSERT_EQ(g.EntSldCN, 1);
         EXPECT_EQ(g.EntSldC[0].Color, 65280);
         EXPECT_EQ(g.EntSldC[0].da, 7.0);
         EXPECT_EQ(g.EntSldC[0].fl, 8);
         ASSERT_EQ(g.EntSldEN, 1);
         EXPECT_EQ(g.EntSldE[0].fl, 9);
         ASSERT_EQ(g.EntSldON, 1);
         EXPECT_EQ(g.EntSldO[0].ri, 8.5);
         ASSERT_EQ(g.EntSldGN, 1);
         EXPECT_EQ(g.EntSldG[0].ri, 9.5);
         EXPECT_EQ(g.EntSldG[0].he, 4.0);
         EXPECT_EQ(g.EntN, 4);
         EXPECT_EQ(g.EntNo[3].yn, 15);
       }},
      {"unknown codes with other than four fields",
       {u"xx 1 2", u"hq", u"abc", u"1 2 3"},
       [](TJGdata& g, TJGdataTestAccess&) { EXPECT_EQ(g.EntN, 0); }},
      {"an unknown code with four fields is a line",
       {u"xx 1 2 3"},
       [](TJGdata& g, TJGdataTestAccess&) {
         // A field that is not a number reads as 0, so the code itself becomes x1 and the three
         // numbers follow as y1, x2 and y2.
         ASSERT_EQ(g.EntLineN, 1);
         EXPECT_EQ(g.EntLine[0].x1, 0.0);
         EXPECT_EQ(g.EntLine[0].y2, 3.0);
       }},
  });
}

// Solids with three or four corners lose the corners that coincide.
TEST(ReaderLines, SolidCornerReduction) {
  // The kind is 7 plus the number of corners left, so 9, 10 and 11 mean two, three and four. Only
  // the first 4, 6 or 8 values of c are compared; the rest are zero filling.
  struct Row {
    const char16_t* line;
    int kind;  // 9, 10 or 11
    double c[8];
  };
  // A corner equal to an earlier one is dropped even when the two are not neighbours: 0,0 10,0 0,0
  // 10,10 becomes the triangle 0,0 10,0 10,10. The remaining corners keep their order. Equality
  // has a tolerance: a difference of 1e-13 merges two corners and the first one's values survive,
  // while 1e-9 keeps them apart. A ninth value is ignored.
  const Row rows[] = {
      {u"sl 0 0 10 0", 9, {0, 0, 10, 0}},
      {u"sl 1 1 1 1 5 5", 9, {1, 1, 5, 5}},
      {u"sl 1 1 5 5 5 5", 9, {1, 1, 5, 5}},
      {u"sl 1 1 5 5 9 1", 10, {1, 1, 5, 5, 9, 1}},
      {u"sl 0 0 0 0 0 0 5 5", 9, {0, 0, 5, 5}},
      {u"sl 0 0 5 5 5 5 5 5", 9, {0, 0, 5, 5}},
      {u"sl 0 0 0 0 5 5 5 5", 9, {0, 0, 5, 5}},
      {u"sl 0 0 10 0 10 0 10 10", 10, {0, 0, 10, 0, 10, 10}},
      {u"sl 0 0 10 0 10 10 0 0", 10, {0, 0, 10, 0, 10, 10}},
      {u"sl 0 0 10 0 0 0 10 10", 10, {0, 0, 10, 0, 10, 10}},
      {u"sl 0 0 0 0 10 0 10 10", 10, {0, 0, 10, 0, 10, 10}},
      {u"sl 0 0 10 0 10 10 0 10", 11, {0, 0, 10, 0, 10, 10, 0, 10}},
      {u"sl 0 0 10 0 10 10 0 10 99", 11, {0, 0, 10, 0, 10, 10, 0, 10}},
      {u"sl 0 0 1e-13 -1e-13 5 5", 9, {0, 0, 5, 5}},
      {u"sl 0 0 1e-9 0 5 5", 10, {0, 0, 1e-9, 0, 5, 5}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Printable(r.line));
    TJGdata g;
    // Colour 10 must be set first, since the solid takes its Color from this line; each row has a
    // new drawing, so its solid is entry 0.
    TJGdataTestAccess(g).ParseTempLine(u"lc10 255");
    TJGdataTestAccess(g).ParseTempLine(r.line);
    ASSERT_EQ(g.EntN, 1);
    EXPECT_EQ(g.EntNo[0].yn, r.kind);
    if (r.kind == 9) {
      const TJwwEntSld2& s = g.EntSld2[0];
      EXPECT_EQ(s.Color, 255);
      // Comparing whole vectors makes a failure print all coordinates at once. The comparison is
      // exact, which also proves that merging does not average the corners.
      EXPECT_EQ((std::vector<double>{s.x1, s.y1, s.x2, s.y2}),
                (std::vector<double>(r.c, r.c + 4)));
    } else if (r.kind == 10) {
      const TJwwEntSld3& s = g.EntSld3[0];
      EXPECT_EQ(s.Color, 255);
      EXPECT_EQ((std::vector<double>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3}),
                (std::vector<double>(r.c, r.c + 6)));
    } else {
      const TJwwEntSld4& s = g.EntSld4[0];
      EXPECT_EQ(s.Color, 255);
      EXPECT_EQ((std::vector<double>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4}),
                (std::vector<double>(r.c, r.c + 8)));
    }
  }
  // Seven or five values leave the last corner without its y, and the whole line is dropped
  // instead of being cut to the complete corners.
  TJGdata g;
  Read(g, {u"sl 0 0 1 1 2 2 3", u"sl 0 0 1 1 2"});  // six and eight fields
  EXPECT_EQ(g.EntN, 0);
}

TEST(ReaderLines, BlankLinesChangeNothing) {
  TJGdata g;
  TJGdataTestAccess a(g);
  // A lone quote counts as blank too. The colour line comes last to show that nothing before it
  // used up the host's first colour.
  Read(g, {u"", u"    ", u"\t\t", u"\"", u"lc3"});
  EXPECT_EQ(g.CurCol, 3);  // the blank lines did not count as the first colour line
  EXPECT_EQ(g.EntN, 0);
}

// Every entity read is in the order list, host lines first, then the tool's.
TEST(ReaderLines, OrderList) {
  TJGdata g;
  Read(g, {u"0 0 1 0", u"ci 0 0 5", u"1 1 2 2"});
  // The tool adds one more line the way every add does.
  g.SetEntNo(kEntLine, g.EntLineN);
  // SetEntNo comes first because EntLineN is then still 2, the index the new line will get. Taken
  // after the count had gone up, the order entry would point past the line.
  TJGdata::GrowAppend(g.EntLineN, g.EntLine).x2 = 7.0;
  ASSERT_EQ(g.EntN, 4);
  // Each pair is the kind and the index within that kind's own list, so the third entity read, the
  // second line, is {1, 1} and not {1, 2}.
  const int expect[4][2] = {{1, 0}, {2, 0}, {1, 1}, {1, 2}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(g.EntNo[k].yn, expect[k][0]);
    EXPECT_EQ(g.EntNo[k].no, expect[k][1]);
  }
}

// A line keeps its first 400 fields; the "hrgb" line fills at most 356 values.
TEST(ReaderLines, LongLines) {
  String rgb = u"hrgb";
  // Value k is the last digit of k, so a shifted position shows: RGB[356] must be 6. The 500
  // values exceed both the field limit and the room for colours.
  for (int k = 1; k <= 500; ++k) rgb += u" " + String(std::u16string(1, u'0' + k % 10));
  TJGdata g;
  TJGdataTestAccess a(g);
  a.ParseTempLine(rgb);
  EXPECT_EQ(g.RGB[1], 1);
  EXPECT_EQ(g.RGB[356], 6);

  String arc = u"ci 0 0 5 1 2 3 4";
  for (int k = 0; k < 1000; ++k) arc += u" 9";
  a.ParseTempLine(arc);
  // Surplus fields do not spoil an arc as a missing one would; the seventh value, 4, is still ka.
  ASSERT_EQ(g.EntArcN, 1);
  EXPECT_EQ(g.EntArc[0].ka, 4.0);

  // A name line of many fields keeps the first 400 of them.
  String name = u"lgnA";
  for (int k = 0; k < 1000; ++k) name += u" B";
  a.ParseTempLine(name);
  // The first field, "lgnA", is one of the 400 and leaves one character. The other 399 add a space
  // and a B each, which makes 799.
  EXPECT_EQ(g.LGrpName[0].size(), 1u + 2u * 399u);
}

}  // namespace
