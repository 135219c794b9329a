// Writing the entity lists back: the per-kind attribute and entity lines, the
// overrides, Esc, and polylines gathered per curve number (checked against a
// plain transcription of the walk that scans the order list per curve).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/Text.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "tests/exchange/RandomEntities.h"
#include "tests/exchange/TestAccess.h"

namespace {

// Stops at t_MemN because the buffer can hold empty entries past the written lines, and those are
// not output.
std::vector<std::string> Lines(const TJGdata& g) {
  std::vector<std::string> out;
  for (Integer i = 0; i < g.t_MemN; ++i) out.push_back(Printable(g.t_Mem[i].str()));
  return out;
}

using V = std::vector<std::string>;

// The Esc handlers below capture locals of their test by reference. The destructor removes the
// handler on every way out, including the early return of a failed ASSERT, so that no later test
// calls into dead variables.
struct EscOff {
  ~EscOff() { platform::testing::SetEscState({}); }
};

// The polyline walk as first described: for every curve number, scan the
// whole order list, and for each line of the curve scan on for the next one.
void ReferenceEntAllp(TJGdata& g, Integer a1, Integer a2, Integer a3, Integer a4,
                      Integer a5, Integer a6, Integer a7, Integer a8) {
  TJGdataTestAccess w(g);
  const TJGdataTestAccess::EntOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  // The yn test must come first: no counts within the list of the entity's own kind, so for a
  // circle it would pick an unrelated line or run past the end of EntLine.
  auto isLineOf = [&](Integer i, Integer j) {
    return g.EntNo[i].yn == 1 && g.EntLine[g.EntNo[i].no].CrvNo == j;
  };
  if (g.Zusun) g.SendMem(u"bz");
  Integer n = 0;
  Integer state = 0;
  bool stop = false;
  for (Integer i = 0; i <= g.EntN - 1; ++i) {
    // Esc is polled before entities 0, 100, 200 and so on. EqualsTheCurveByCurveScan compares the
    // number of polls, so this interval is part of what the reference fixes.
    if (i % 100 == 0 && EscPressed()) {
      stop = true;
      break;
    }
    const TJwwEntNo& e = g.EntNo[i];
    // A line that belongs to a curve is not written in this pass; it just raises n, the highest
    // curve number. Single lines and the other kinds go out here, in list order.
    if (e.yn == 1 && g.EntLine[e.no].CrvNo >= 1)
      n = std::max(n, g.EntLine[e.no].CrvNo);
    else if (e.yn == 1)
      w.S_EntPLine(e.no, false, state, o);
    else
      w.S_EntOne(i, o);
  }
  if (!stop && n >= 1) {
    for (Integer j = 1; j <= n; ++j) {
      // One poll per curve number, also for a number that has no lines.
      if (EscPressed()) {
        stop = true;
        break;
      }
      state = 0;
      for (Integer i = 0; i <= g.EntN - 1; ++i) {
        if (!isLineOf(i, j)) continue;
        bool more = false;  // a later line of the same curve
        for (Integer k = i + 1; k <= g.EntN - 1 && !more; ++k) more = isLineOf(k, j);
        w.S_EntPLine(g.EntNo[i].no, more, state, o);
      }
    }
  }
  // The order matters: StopJwwGaibu empties the buffer, so the host's layer lines have to follow
  // it to be what remains after Esc.
  if (stop) g.StopJwwGaibu();
  g.S_LGrp(g.CurLGrp);
  g.S_Lay(g.CurLay);
}

// A small list with one entity of every kind that S_EntAll writes.
void AddEveryKind(TJGdata& g) {
  // Without WidF no lw lines are expected, as the tests that leave it off show.
  g.WidF = true;
  g.S_Init();
  g.A_LGrp(1);
  g.A_Lay(2);
  g.A_Col(3, 0);
  g.A_Ltp(4, 0);
  g.A_Wid(5);
  // The value is a set of bits in which bit n - 1 stands for the line z followed by n: 1 gives z1,
  // 2 gives z2 and 16 gives z5.
  g.A_Attr(1);
  g.A_Line(0, 0, 1, 0);
  g.A_Circle(0, 0, 2);
  g.A_Attr(0);
  g.A_Col(6, 0);
  g.A_Arc(0, 0, 2, 10, 20, 1, 0);
  // These sizes do not show up while the text keeps style 3, which is written as plain cn3. They
  // matter once a text colour override turns the style into a free size.
  g.Mojisyu[3] = {3.5, 4, 0.5, 5};
  g.A_Mjs(3, 0, 0, 0, 0, 0);
  g.A_Mbs(2);
  g.A_Font(u"<F>");
  // The first argument picks the text code: 1 is written as cv here, and 0 as ch in the Overrides
  // test.
  g.A_Text(1, 1, 2, 10, 0, u"T x");
  g.A_PCol(7, 0);
  g.A_Ten(1, 1);
  g.A_Wid(6);
  g.A_Mark(1, 1, 2, 45, 3);
  g.A_Mjs(0, 2.5, 2.5, 0, 1, 0);
  g.A_Attr(16);
  // The measure line runs from 0,0 to 3,4 and is 5 long, which is the text expected on the cs
  // line.
  g.A_Dim(0, 0, 3, 4, 0, 0, 10, 0, u"");
  g.A_Attr(0);
  // The expected lines hold nothing for this block: S_EntAll passes over it and goes on with the
  // solids.
  g.SetEntNo(kEntBlk, g.EntBlkN);  // a block the host passed
  TJGdata::GrowAppend(g.EntBlkN, g.EntBlk);
  g.A_Col(10, 0);
  g.A_SCol(255);
  g.A_Solid2(0, 0, 1, 1);
  g.A_Col(2, 0);
  g.A_Solid3(0, 0, 1, 0, 0, 1);
  g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  g.A_SolidC(0, 0, 1, 1, 0, 0, 0, 5);
  g.A_Wid(8);
  g.A_SolidD(0, 0, 1, 1, 0, 0, 0, 100);
  g.A_SolidO(0, 0, 2, 1, 0, 0, 0, 1);
  g.A_SolidG(0, 0, 2, 1, 0, 0, 0, 1);
}

TEST(EntAll, EmptyListsWriteTheHostsLayerOnly) {
  TJGdata g;
  // The group is written as one hexadecimal digit, so 12 becomes lgC.
  g.CurLGrp = 12;
  g.CurLay = 3;
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(Lines(g), (V{"lgC", "ly3"}));

  TJGdata z;
  z.Zusun = true;
  z.S_Init();
  z.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(Lines(z), (V{"bz", "lg0", "ly0"}));
}

TEST(EntAll, EveryKindWithItsAttributeLines) {
  TJGdata g;
  AddEveryKind(g);
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  // An attribute line appears when its value differs from the one last written: lc3 serves both
  // the line and the circle. Flags are the exception, and z1 is repeated before each entity that
  // has it. The closing lg0 and ly0 put back the host's own group and layer.
  EXPECT_EQ(Lines(g), (V{
                          "lg1", "ly2", "lc3", "lt4", "lw5", "z1", "0 0 1 0",  //
                          "z1", "ci 0 0 2",                                   //
                          "lc6", "ci 0 0 2 10 20 1 0",                        //
                          "cn3", "cc2", "cn\"$<F>", "cv 1 2 10 0 \"T x",      //
                          "pn7", "pt 1 1",                                    //
                          "lw6", "pt 1 1 2 45 3",                             //
                          "cn0 2.5 2.5 0 1", "z5", "msg", "0 0 3 4", "cs 0 0 10 0 \"5",
                          "lc10 255", "sl 0 0 1 1",     //
                          "lc2", "sl 0 0 1 0 0 1",      //
                          "sl 0 0 1 0 1 1 0 1",         //
                          "sc 0 0 1 1 0 0 0 5",         //
                          "lw8", "se 0 0 1 1 0 0 0 100",  //
                          "so 0 0 2 1 0 0 0 1",         //
                          "sg 0 0 2 1 0 0 0 1",         //
                          "lg0", "ly0",
                      }));
}

// One line, one text, one point and one RGB solid under each override.
TEST(EntAll, Overrides) {
  struct {
    const char* what;
    // In order: layer group, layer, colour, line type, width, text colour, text anchor and the RGB
    // value. A -1 keeps what the entity stores. The last one has no such mark, since it counts
    // only together with colour 10.
    Integer a[8];
    V want;
  } cases[] = {
      {"none", {-1, -1, -1, -1, -1, -1, -1, 0},
       {"lg1", "ly2", "lc3", "lt4", "lw5", "0 0 1 0", "cn3", "cc2", "cn\"$<F>",
        "ch 1 2 10 0 \"T", "pn7", "pt 1 1", "lc10 65280", "sl 0 0 1 1", "lg0", "ly0"}},
      {"layer group 16 and -5 keep the stored one", {16, -5, -1, -1, -1, -1, -1, 0},
       {"lg1", "ly2", "lc3", "lt4", "lw5", "0 0 1 0", "cn3", "cc2", "cn\"$<F>",
        "ch 1 2 10 0 \"T", "pn7", "pt 1 1", "lc10 65280", "sl 0 0 1 1", "lg0", "ly0"}},
      {"layer group 3, layer 0", {3, 0, -1, -1, -1, -1, -1, 0},
       {"lg3", "ly0", "lc3", "lt4", "lw5", "0 0 1 0", "cn3", "cc2", "cn\"$<F>",
        "ch 1 2 10 0 \"T", "pn7", "pt 1 1", "lc10 65280", "sl 0 0 1 1", "lg0", "ly0"}},
      {"colour 5: texts keep their style", {-1, -1, 5, -1, -1, -1, -1, 0},
       {"lg1", "ly2", "lc5", "lt4", "lw5", "0 0 1 0", "cn3", "cc2", "cn\"$<F>",
        "ch 1 2 10 0 \"T", "pn5", "pt 1 1", "sl 0 0 1 1", "lg0", "ly0"}},
      {"colour 10 with RGB 255", {-1, -1, 10, -1, -1, -1, -1, 255},
       {"lg1", "ly2", "lc10", "lt4", "lw5", "0 0 1 0", "cn3", "cc2", "cn\"$<F>",
        "ch 1 2 10 0 \"T", "pn10", "pt 1 1", "lc10 255", "sl 0 0 1 1", "lg0", "ly0"}},
      {"line type 9, width 12", {-1, -1, -1, 9, 12, -1, -1, 0},
       {"lg1", "ly2", "lc3", "lt9", "lw12", "0 0 1 0", "cn3", "cc2", "cn\"$<F>",
        "ch 1 2 10 0 \"T", "pn7", "pt 1 1", "lc10 65280", "sl 0 0 1 1", "lg0", "ly0"}},
      {"width 30001 normalised by the command", {-1, -1, -1, -1, 30001, -1, -1, 0},
       {"lg1", "ly2", "lc3", "lt4", "lw0", "0 0 1 0", "cn3", "cc2", "cn\"$<F>",
        "ch 1 2 10 0 \"T", "pn7", "pt 1 1", "lc10 65280", "sl 0 0 1 1", "lg0", "ly0"}},
      {"text colour 3 makes a free size; anchor 4", {-1, -1, -1, -1, -1, 3, 4, 0},
       {"lg1", "ly2", "lc3", "lt4", "lw5", "0 0 1 0", "cn0 3.5 4 0.5 3", "cc4",
        "cn\"$<F>", "ch 1 2 10 0 \"T", "pn7", "pt 1 1", "lc10 65280", "sl 0 0 1 1", "lg0",
        "ly0"}},
  };
  for (auto& c : cases) {
    // A fresh object for each case, because attribute lines depend on what was written before and
    // would otherwise be left out.
    TJGdata g;
    g.WidF = true;
    g.S_Init();
    g.A_LGrp(1);
    g.A_Lay(2);
    g.A_Col(3, 0);
    g.A_Ltp(4, 0);
    g.A_Wid(5);
    g.A_PCol(7, 0);
    g.Mojisyu[3] = {3.5, 4, 0.5, 5};
    g.A_Mjs(3, 0, 0, 0, 0, 0);
    g.A_Mbs(2);
    g.A_Font(u"<F>");
    g.A_Line(0, 0, 1, 0);
    g.A_Text(0, 1, 2, 10, 0, u"T");
    g.A_Ten(1, 1);
    // Colour 10 is the one that carries an RGB value, so the solid comes out after lc10 65280.
    // Under the colour 5 override that value is dropped, and the solid needs no line of its own
    // because lc5 is still in force.
    g.A_Col(10, 0);
    g.A_SCol(65280);
    g.A_Solid2(0, 0, 1, 1);
    const Integer* a = c.a;
    g.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    EXPECT_EQ(Lines(g), c.want) << c.what;
  }
}

// Dimensions take a3 to a5 on their line and a6, a7 on their text; marks take
// a3 as point colour; solids take no line type.
TEST(EntAll, OverridesReachTheKindsThatUseThem) {
  TJGdata g;
  g.WidF = true;
  g.S_Init();
  g.A_Dim(0, 0, 3, 4, 0, 0, 10, 0, u"d");
  g.A_Mark(1, 1, 2, 45, 3);
  g.A_Solid3(0, 0, 1, 0, 0, 1);
  g.A_SolidD(0, 0, 1, 1, 0, 0, 0, 0);
  // The text has style 1, whose table entry starts as 3, 3, 0. Text colour 3 replaces the colour
  // and forces a free size, hence cn0 3 3 0 3. The mark and the solids then add no lt or lw line,
  // since 9 and 12 are already in force.
  g.S_EntAll(-1, -1, 5, 9, 12, 3, 4, 0);
  EXPECT_EQ(Lines(g), (V{"lg0", "ly0", "lc5", "lt9", "lw12", "cn0 3 3 0 3", "cc4",
                         "cn\"$<ＭＳ ゴシック>", "msg", "0 0 3 4", "cs 0 0 10 0 \"d",  //
                         "pn5", "pt 1 1 2 45 3",                                  //
                         "sl 0 0 1 0 0 1",                                        //
                         "se 0 0 1 1 0 0 0 0"}));
}

// The host's flag lines before a dimension end up on its measure line when
// read; writing it back must not drop them.
TEST(EntAll, HostDimensionKeepsItsFlags) {
  TJGdata g;
  TJGdataTestAccess w(g);
  for (const char16_t* line : {u"z1", u"z5", u"msg", u"0 0 3 4", u"cs 1 1 10 0 \"x"})
    w.ParseTempLine(line);
  ASSERT_EQ(g.EntDimN, 1);
  // S_Init between reading and writing resets the output attributes but keeps the entities that
  // were read.
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  const V out = Lines(g);
  const auto msg = std::find(out.begin(), out.end(), "msg");
  ASSERT_NE(msg, out.end());
  // The flags must be the two lines directly before msg, lowest first.
  EXPECT_EQ(V(msg - 2, msg), (V{"z1", "z5"}));
}

TEST(EntAll, RunOfEqualLinesSharesOneSetOfAttributeLines) {
  TJGdata g;
  g.S_Init();
  g.A_Line(0, 0, 1, 0);
  g.A_Line(0, 1, 1, 1);
  g.A_Line(0, 0, 0, 0);  // rejected by the adder
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  // The second line has the same attributes and so adds just its coordinates. The third has no
  // length and leaves no trace.
  EXPECT_EQ(Lines(g), (V{"lg0", "ly0", "lc1", "lt1", "0 0 1 0", "0 1 1 1"}));
}

TEST(EntAll, EscHeldFromTheStartLeavesOnlyTheHostsLayer) {
  EscOff off;
  TJGdata g;
  g.Zusun = true;
  g.CurLGrp = 2;
  g.CurLay = 5;
  g.S_Init();
  g.A_Line(0, 0, 1, 0);
  int calls = 0;
  // True from the first poll on, while also counting the polls.
  platform::testing::SetEscState([&] { return ++calls > 0; });
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(Lines(g), (V{"lg2", "ly5"}));
  // One poll is enough: after the stop the walk must not ask again. The bz line sent before that
  // poll is gone as well.
  EXPECT_EQ(calls, 1);

  TJGdata p;
  p.Zusun = true;
  p.S_Init();
  p.A_Line(0, 0, 1, 0);
  // Makes the line part of a curve, which would be written in the second pass. The stop in the
  // first pass must keep that pass from starting.
  p.EntLine[0].CrvNo = 1;
  p.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(Lines(p), (V{"lg0", "ly0"}));
}

TEST(EntAll, EscHeldFromEntity150StopsAtTheTestBefore200) {
  EscOff off;
  TJGdata g;
  g.CurLGrp = 1;
  g.S_Init();
  // Equal attributes throughout, so each entity adds exactly one output line and t_MemN tells how
  // many have been written.
  for (int i = 0; i < 250; ++i) g.A_Line(0, i, 1, i);
  // Four attribute lines come before the first coordinate line.
  std::vector<Integer> seenAt;
  platform::testing::SetEscState([&] {
    seenAt.push_back(g.t_MemN);
    return g.t_MemN >= 4 + 151;  // entity 150 has been written
  });
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  // The key goes down once 155 lines exist, but that is noticed at the next poll, when entities
  // 150 to 199 have been written too: 4 + 200 lines. The first poll sees 0 because it comes before
  // the attribute lines.
  EXPECT_EQ(seenAt, (std::vector<Integer>{0, 4 + 100, 4 + 200}));
  EXPECT_EQ(Lines(g), (V{"lg1", "ly0"})) << "everything before the stop is gone";
}

// ---------------------------------------------------------------------------
// Polylines gathered per curve number

// Lines at positions 0.. with the given curve numbers (0 = single line),
// then an optional circle.
void CurveList(TJGdata& g, std::initializer_list<Integer> curves, bool circle) {
  g.S_Init();
  Integer k = 0;
  for (Integer c : curves) {
    // The y coordinate equals the position in the list, so an output line shows which entity it
    // came from. No line here is rejected, which keeps k valid as an index into EntLine.
    g.A_Line(0, k, 1, k);
    g.EntLine[k].CrvNo = c;
    ++k;
  }
  if (circle) g.A_Circle(5, 5, 1);
}

TEST(EntAllp, CurvesAfterEverythingElseInCurveOrder) {
  TJGdata g;
  CurveList(g, {2, 1, 2}, true);
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(Lines(g), (V{"lg0", "ly0", "lc1", "lt1", "ci 5 5 1",  //
                         "pl", "0 1 1 1", "#",                    //
                         "pl", "0 0 1 0", "0 2 1 2", "#"}));
}

TEST(EntAllp, CurveNumbersWithoutLinesWriteNothing) {
  TJGdata g;
  CurveList(g, {3}, false);
  // Numbers 1 and 2 are passed without leaving an empty pl and # pair.
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  EXPECT_EQ(Lines(g), (V{"lg0", "ly0", "lc1", "lt1", "pl", "0 0 1 0", "#"}));
}

TEST(EntAllp, AttributeLinesOfLaterLinesStandInsideTheBlock) {
  TJGdata g;
  g.S_Init();
  g.A_Col(3, 0);
  g.A_Line(0, 0, 1, 0);
  g.A_Col(4, 0);
  g.A_Attr(2);
  g.A_Line(1, 0, 2, 0);
  g.EntLine[0].CrvNo = 1;
  g.EntLine[1].CrvNo = 1;
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  // The attributes of the first line stand before pl. Those that change later must stay between pl
  // and #, because closing the block for them would split the curve.
  EXPECT_EQ(Lines(g), (V{"lg0", "ly0", "lc3", "lt1", "pl", "0 0 1 0", "lc4", "z2",
                         "1 0 2 0", "#"}));
}

TEST(EntAllp, WithoutCurvesWritesWhatEntAllWrites) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    TJGdata a, b;
    // The same seed gives both objects the same list, and a highest curve number of 0 leaves every
    // line single.
    RandomEntities(seed).Fill(a, 300, 0);
    RandomEntities(seed).Fill(b, 300, 0);
    a.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    b.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    ASSERT_EQ(Lines(a), Lines(b)) << "seed " << seed;
    for (const auto& line : Lines(b)) ASSERT_TRUE(line != "pl" && line != "#");
  }
}

TEST(EntAllp, EqualsTheCurveByCurveScan) {
  EscOff off;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    // A generator of its own for sizes and overrides, so that these draws do not disturb the lists
    // filled from seed.
    RandomEntities pick(seed * 7919u);
    const int n = pick.Int(0, 400);
    const int maxCurve = pick.Int(1, 12);
    Integer a[8] = {-1, -1, -1, -1, -1, -1, -1, 0};
    if (pick.Chance(30)) {
      // Reaches past both ends of the valid groups 0 to 15, so the case where the stored group is
      // kept is covered too.
      a[0] = pick.Int(-2, 17);
      a[2] = pick.Chance(50) ? 10 : pick.Int(1, 9);
      a[4] = pick.Int(-1, 9);
      a[5] = pick.Int(-1, 9);
      a[7] = pick.Int(0, 255);
    }
    // Some runs hold Esc from the k-th test on, so both walks must poll the
    // key at the same moments.
    const int escFrom = pick.Chance(25) ? pick.Int(1, 12) : 1 << 30;
    int calls = 0;
    platform::testing::SetEscState([&] { return ++calls >= escFrom; });

    TJGdata fast, slow;
    RandomEntities(seed).Fill(fast, n, maxCurve);
    RandomEntities(seed).Fill(slow, n, maxCurve);
    calls = 0;
    fast.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    const int fastCalls = calls;
    // The handler counts across both walks. Without this reset the second walk would begin with
    // the first one's polls already counted and could be stopped too early.
    calls = 0;
    ReferenceEntAllp(slow, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    // Equal text alone would not show a walk that polls Esc more or less often, so the counts are
    // compared as well.
    ASSERT_EQ(fastCalls, calls) << "seed " << seed;
    ASSERT_EQ(Lines(fast), Lines(slow)) << "seed " << seed;
  }
}

}  // namespace
