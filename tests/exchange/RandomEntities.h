// Random entity lists for the output and round-trip tests: every kind, with
// random pending attributes, added through the adders (so each entity is one
// the adders accept), plus curve numbers on lines and blocks put straight
// into the lists as the reader would.
#pragma once

#include <cstdint>
#include <random>

#include "exchange/JwwGaibu.h"

struct RandomEntities {
  explicit RandomEntities(std::uint32_t seed) : rng(seed) {}
  std::mt19937 rng;

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }

  // Coordinates of every shape the number writer has: whole, fractional,
  // negative, tiny and huge values.
  Double Num() {
    switch (Int(0, 6)) {
      case 0: return Int(-1000, 1000);
      case 1: return Int(-100000, 100000) / 8.0;
      case 2: return std::uniform_real_distribution<Double>(-1e4, 1e4)(rng);
      case 3: return 1.0 / Int(1, 97);
      case 4: return std::uniform_real_distribution<Double>(-1, 1)(rng) * 1e-5;
      case 5: return std::uniform_real_distribution<Double>(1, 10)(rng) * 1e17;
      default: return std::uniform_real_distribution<Double>(0, 360)(rng);
    }
  }
  Double Pos() { return 0.5 + Int(1, 4000) / 7.0; }

  String Text() {
    static const String parts[] = {u"A",     u"表",   u" ",    u"12.5", u"\u3000",
                                   u"\"q\"", u"a=b",  u"𠮷",   u"ｱ",    u"x y",
                                   u"#",     u"lc3",  u"-"};
    String s;
    const int n = Int(1, 5);
    for (int k = 0; k < n; ++k) s += parts[Int(0, 12)];
    return s;
  }

  String Font() {
    static const String fonts[] = {u"<ＭＳ ゴシック>", u"<MS Mincho>", u"<Arial>", u"<>",
                                   u""};
    return fonts[Int(0, 4)];
  }

  void RandomPending(TJGdata& g) {
    if (Chance(30)) g.A_LGrp(Int(0, 15));
    if (Chance(30)) g.A_Lay(Int(0, 15));
    if (Chance(30)) g.A_Col(Chance(20) ? 10 : Int(1, 9), 0);
    if (Chance(20)) g.A_Ltp(Int(1, 9), 0);
    if (Chance(20)) g.A_Wid(Int(-1, 40));
    if (Chance(30)) g.A_Attr(Int(0, 31));
    if (Chance(15)) g.A_PCol(Int(1, 9), 0);
    if (Chance(15)) g.A_SCol(Int(0, 16777215));
    if (Chance(20)) g.A_Mjs(Int(0, 10), Pos(), Pos(), Int(0, 4) / 4.0, Int(1, 9), 0);
    if (Chance(20)) g.A_Mbs(Int(0, 8));
    if (Chance(10)) g.A_Font(Font());
  }

  // Adds one entity of a random kind; kind 8 goes straight into the block list.
  void AddOne(TJGdata& g, int maxCurve) {
    RandomPending(g);
    switch (Int(1, 15)) {
      case 1:
        g.A_Line(Num(), Num(), Num(), Num());
        if (maxCurve > 0 && Chance(60) && g.EntLineN > 0)
          g.EntLine[g.EntLineN - 1].CrvNo = Int(-1, maxCurve);
        break;
      case 2: g.A_Circle(Num(), Num(), Pos()); break;
      case 3: g.A_Arc(Num(), Num(), Pos(), Num(), Num(), Chance(10) ? 0 : Num(), Num()); break;
      case 4: g.A_Text(Int(-1, 11), Num(), Num(), Num(), Num(), Text()); break;
      case 5: g.A_Ten(Num(), Num()); break;
      case 6: g.A_Mark(Num(), Num(), Chance(10) ? 0 : Num(), Num(), Int(-9, 13)); break;
      case 7:
        g.A_Dim(Num(), Num(), Num(), Num(), Num(), Num(), Num(), Num(),
                Chance(50) ? String() : Text());
        break;
      case 8: {
        g.SetEntNo(kEntBlk, g.EntBlkN);
        TJwwEntBlk& b = TJGdata::GrowAppend(g.EntBlkN, g.EntBlk);
        g.SetEntAttr(b.att);
        b.px = Num();
        b.py = Num();
        b.nam = g.KeepText(u"block");
        break;
      }
      case 9: g.A_Solid2(Num(), Num(), Num(), Num()); break;
      case 10: g.A_Solid3(Num(), Num(), Num(), Num(), Num(), Num()); break;
      case 11: {
        const Double x1 = Num(), y1 = Num(), x2 = Num(), y2 = Num();
        // Sometimes corners coincide, so the reduction is exercised.
        const Double x3 = Chance(20) ? x2 : Num(), y3 = Chance(20) ? y2 : Num();
        g.A_Solid4(x1, y1, x2, y2, x3, y3, Num(), Num());
        break;
      }
      case 12: {
        static const Integer codes[] = {0, 5, 100, -1};
        g.A_SolidC(Num(), Num(), Pos(), Num(), Num(), Num(), Num(), codes[Int(0, 3)]);
        break;
      }
      case 13: g.A_SolidD(Num(), Num(), Pos(), Num(), Num(), Num(), Num(), Chance(50) ? 0 : 100); break;
      case 14: {
        const Double r = Pos();
        g.A_SolidO(Num(), Num(), r, Num(), Num(), Num(), Num(), r / 2);
        break;
      }
      default: {
        const Double r = Pos();
        g.A_SolidG(Num(), Num(), r, Num(), Num(), Num(), Num(), r / 3);
        break;
      }
    }
  }

  // A host state and `n` tries at adding entities.
  void Fill(TJGdata& g, int n, int maxCurve) {
    g.Zusun = Chance(30);
    g.WidF = Chance(70);
    g.CurLGrp = Int(0, 15);
    g.CurLay = Int(0, 15);
    g.CurWid = Int(0, 9);
    g.CurFont = Chance(50) ? String(u"<Host>") : String();
    for (int r = 1; r <= 10; ++r)
      g.Mojisyu[r] = {Pos(), Pos(), Int(0, 4) / 2.0, Int(1, 9)};
    g.S_Init();
    for (int k = 0; k < n; ++k) AddOne(g, maxCurve);
  }
};
