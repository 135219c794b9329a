// Start values of the exchange object, the reset between reading and output,
// and the block growth of its lists.
#include <gtest/gtest.h>

#include "exchange/JwwGaibu.h"
#include "tests/exchange/TestAccess.h"

namespace {

// Nine UTF-16 units with the brackets: two full-width letters, an ordinary space and four
// katakana.
const String kGothic = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

// The output-side start values that S_Init brings back.
void ExpectOutputStart(TJGdataTestAccess& a) {
  // S_Init must raise these flags as well as restore the values below: the output tests expect lc1
  // and lt1 before a first line although 1 is already the start value of both.
  for (Boolean* f : {&a.FlgLGrp(), &a.FlgLay(), &a.FlgCol(), &a.FlgLtp(), &a.FlgWid(),
                     &a.FlgMjs(), &a.FlgMbs(), &a.FlgFont(), &a.FlgPCol(), &a.FlgSCol()})
    EXPECT_TRUE(*f);
  EXPECT_EQ(a.LGrp(), 0);
  EXPECT_EQ(a.Lay(), 0);
  EXPECT_EQ(a.Col(), 1);
  EXPECT_EQ(a.Ltp(), 1);
  EXPECT_EQ(a.Wid(), 0);
  EXPECT_EQ(a.Mjs(), 1);
  EXPECT_EQ(a.MjsW(), 2.0);
  EXPECT_EQ(a.MjsH(), 2.0);
  EXPECT_EQ(a.MjsD(), 0.0);
  EXPECT_EQ(a.MjsC(), 1);
  EXPECT_EQ(a.Mbs(), 0);
  EXPECT_EQ(a.Font(), kGothic);
  EXPECT_EQ(a.PtCol(), 1);
  EXPECT_EQ(a.SlCol(), 0);
}

// The first check runs before any call of S_Init, so the constructor alone must leave the state
// that S_Init restores.
TEST(ExchangeModel, StartValues) {
  TJGdata g;
  TJGdataTestAccess a(g);
  ExpectOutputStart(a);
  EXPECT_EQ(a.Font().size(), 9u);
  EXPECT_EQ(a.IPNo(), 0);
  EXPECT_EQ(a.Attr(), 0);
  EXPECT_EQ(a.CrvNo(), 0);
  EXPECT_FALSE(a.CrvFl());
  EXPECT_FALSE(a.DimFl());
  EXPECT_FALSE(g.MojiCode);
  EXPECT_EQ(g.Jikukaku, 0.0);
  for (Double s : g.LGrpScale) EXPECT_EQ(s, 1.0);
  EXPECT_EQ(g.ZumenXsize, 1189.0);
  EXPECT_EQ(g.ZumenYsize, 841.0);
  // The style table starts at size 3 and colour 2, unlike the current text size further down,
  // which starts at 2 and colour 1.
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(g.Mojisyu[k].W, 3.0);
    EXPECT_EQ(g.Mojisyu[k].H, 3.0);
    EXPECT_EQ(g.Mojisyu[k].D, 0.0);
    EXPECT_EQ(g.Mojisyu[k].C, 2);
  }
  for (Integer v : g.RGB) EXPECT_EQ(v, 0);
  EXPECT_FALSE(g.Zusun);
  EXPECT_EQ(g.CurLGrp, 0);
  EXPECT_EQ(g.CurCol, 1);
  EXPECT_EQ(g.CurLtp, 1);
  EXPECT_EQ(g.CurMjs, 1);
  EXPECT_EQ(g.CurMjsW, 2.0);
  EXPECT_EQ(g.CurMjsC, 1);
  EXPECT_TRUE(g.CurFont.empty());
  EXPECT_EQ(g.IPoints.size(), 100u);
  EXPECT_EQ(g.LGrpStat.size(), 16u);
  EXPECT_EQ(g.LGrpName.size(), 16u);
  EXPECT_EQ(g.LayStat.size(), 256u);
  EXPECT_EQ(g.LayName.size(), 256u);
  EXPECT_FALSE(g.WidF);
  const TJwwEntLine& s = g.EntSunLine;
  EXPECT_EQ(g.Att(s.att).Col, 1);
  EXPECT_EQ(g.Att(s.att).Ltp, 1);
  EXPECT_EQ(g.Att(s.att).Wid, 0);
  EXPECT_EQ(s.x1, 0.0);
  EXPECT_EQ(s.x2, 1.0);
  EXPECT_EQ(s.y2, 0.0);
  // None of the six counts goes below zero, so a zero sum means that each of them is zero.
  EXPECT_EQ(g.EntN + g.EntLineN + g.EntTextN + g.EntSldGN + g.t_MemN + g.t_PLineN, 0);
}

TEST(ExchangeModel, DataInitStartsOverButKeepsRgb) {
  TJGdata g;
  TJGdataTestAccess a(g);
  for (const char16_t* l : {u"hrgb 1 2 3 4 5 6 7 8", u"lc5", u"cn$X", u"hp1 1 1", u"lgn N",
                            u"pl", u"0 0 1 1", u"msg"})
    a.ParseTempLine(l);
  g.SendMem(u"lc5");
  g.DataInit();
  // The first number after hrgb sits at index 1 and must outlive DataInit, while the colour, font,
  // point and group name parsed with it are cleared.
  EXPECT_EQ(g.RGB[1], 1);
  EXPECT_EQ(g.CurCol, 1);
  EXPECT_TRUE(g.CurFont.empty());
  EXPECT_FALSE(g.IPoints[1].flg);
  EXPECT_TRUE(g.LGrpName[0].empty());
  EXPECT_EQ(g.EntN, 0);
  EXPECT_EQ(g.EntLineN, 0);
  EXPECT_EQ(g.t_MemN, 0);
  EXPECT_EQ(a.CrvNo(), 0);
  EXPECT_FALSE(a.DimFl());
  ExpectOutputStart(a);
}

TEST(ExchangeModel, SInitResetsTheAttributesOnly) {
  TJGdata g;
  TJGdataTestAccess a(g);
  for (const char16_t* l : {u"lg3", u"ly4", u"lc10 99", u"lt2", u"lw3", u"cn0 5 5 1 4", u"cc6",
                            u"cn$F", u"pn5", u"pl", u"z2", u"hhp4", u"0 0 1 1", u"z3", u"hhp5",
                            u"msg"})
    a.ParseTempLine(l);
  g.SendMem(u"x");
  g.S_Init();
  ExpectOutputStart(a);
  EXPECT_EQ(a.IPNo(), 5);
  EXPECT_EQ(a.Attr(), 4);
  EXPECT_EQ(a.CrvNo(), 1);
  EXPECT_FALSE(a.CrvFl());
  EXPECT_TRUE(a.DimFl());
  EXPECT_EQ(g.t_MemN, 1);
  EXPECT_EQ(g.CurCol, 10);  // the host's values stay
  EXPECT_EQ(g.CurFont, u"F");
}

TEST(ExchangeModel, PendingAttributes) {
  TJGdata g;
  TJGdataTestAccess a(g);
  // Seven different values, so that two fields swapped in SetEntAttr would show.
  a.IPNo() = 1;
  a.LGrp() = 2;
  a.Lay() = 3;
  a.Col() = 4;
  a.Ltp() = 5;
  a.Wid() = 6;
  a.Attr() = 7;
  TJwwEntAttr at;
  g.SetEntAttr(at);
  EXPECT_EQ(at.IPNo, 1);
  EXPECT_EQ(at.LGrp, 2);
  EXPECT_EQ(at.Lay, 3);
  EXPECT_EQ(at.Col, 4);
  EXPECT_EQ(at.Ltp, 5);
  EXPECT_EQ(at.Wid, 6);
  EXPECT_EQ(at.Attr, 7);
  TJwwEntAttr b;
  g.CopyEntAttr(b, at);
  EXPECT_EQ(b.Attr, 7);
  EXPECT_EQ(b.IPNo, 1);
}

// Lists grow in blocks of 1000 records; the output buffer holds its lines.
TEST(ExchangeModel, BlockGrowth) {
  TJGdata g;
  for (int k = 0; k < 1000; ++k) {
    // SetEntNo has to come first: it stores the current EntLineN as the record's index, and
    // GrowAppend then raises that count. The other way round the order entry would point one
    // record too far.
    g.SetEntNo(kEntLine, g.EntLineN);
    TJGdata::GrowAppend(g.EntLineN, g.EntLine).x1 = k;
    g.SendMem(u"0 0 1 1");
  }
  EXPECT_EQ(g.EntLine.size(), 1000u);
  EXPECT_EQ(g.EntNo.size(), 1000u);
  EXPECT_EQ(g.t_Mem.size(), 1000u);  // the output buffer counts its lines
  g.SetEntNo(kEntLine, g.EntLineN);
  TJGdata::GrowAppend(g.EntLineN, g.EntLine).x1 = 1000;
  g.SendMem(String(u"last"));
  EXPECT_EQ(g.EntLine.size(), 2000u);
  EXPECT_EQ(g.EntNo.size(), 2000u);
  EXPECT_EQ(g.t_Mem.size(), 1001u);
  EXPECT_EQ(g.EntLineN, 1001);
  EXPECT_EQ(g.EntN, 1001);
  EXPECT_EQ(g.EntLine[0].x1, 0.0);
  EXPECT_EQ(g.EntLine[999].x1, 999.0);
  EXPECT_EQ(g.EntLine[1000].x1, 1000.0);
  // Index 1001 is past the 1001 used records but inside the second block, so it can be read.
  EXPECT_EQ(g.EntLine[1001].x1, 0.0);  // new entries are zero
  EXPECT_EQ(g.EntNo[1000].no, 1000);
  EXPECT_EQ(g.t_Mem[1000], u"last");

  // Stopping frees the buffer itself, not just its count, and the object stays usable: the next
  // SendMem starts again at index 0.
  g.StopJwwGaibu();
  EXPECT_EQ(g.t_MemN, 0);
  EXPECT_EQ(g.t_Mem.capacity(), 0u);
  g.SendMem(u"again");
  EXPECT_EQ(g.t_Mem.size(), 1u);
  EXPECT_EQ(g.t_Mem[0], u"again");
}

}  // namespace
