// Attribute commands: each writes its attribute line to the output buffer only
// when the value differs from the one it last wrote or a must-write flag is
// set, so the exchange file carries one line per change, not per entity.
#include <cstdint>
#include <string_view>

#include "exchange/Format.h"
#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

namespace {

// Upper-case hex digits, no prefix, no leading zeros; a negative value is
// written as its unsigned 32-bit pattern.
void PutHex(TJwwMemLines& mem, Integer v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::uint32_t u = static_cast<std::uint32_t>(v);
  char buf[8];
  int n = 8;
  do {
    buf[--n] = kDigits[u & 15u];
    u >>= 4;
  } while (u != 0);
  mem.PutAscii(std::string_view(buf + n, static_cast<size_t>(8 - n)));
}

// A keyword followed directly by an integer in decimal ("lc5", "cn3").
void PutKeyAndInt(TJwwMemLines& mem, const char* key, Integer v) {
  mem.PutAscii(key);
  mem.PutInt(v);
}

void PutNum(TJwwMemLines& mem, Double v) {
  mem.PutChar(' ');
  mem.PutFloat(v);
}

}  // namespace

void TJGdata::S_Comment(const String& s) {
  t_Mem.PutAscii("h#");
  t_Mem.Put(s);
  SendMemLine();
}

void TJGdata::S_Area() {
  t_Mem.PutAscii("hn");
  PutNum(t_Mem, AreaX1);
  PutNum(t_Mem, AreaY1);
  PutNum(t_Mem, AreaX2);
  PutNum(t_Mem, AreaY2);
  SendMemLine();
}

void TJGdata::S_LGrp(Integer lgrp) {
  if (!w_FlgLGrp && lgrp == w_LGrp) return;
  t_Mem.PutAscii("lg");
  PutHex(t_Mem, lgrp);
  SendMemLine();
  w_LGrp = lgrp;
  w_FlgLGrp = false;
  // Layers are numbered within their group: a new group needs its layer line.
  w_FlgLay = true;
}

void TJGdata::S_Lay(Integer lay) {
  if (!w_FlgLay && lay == w_Lay) return;
  t_Mem.PutAscii("ly");
  PutHex(t_Mem, lay);
  SendMemLine();
  w_Lay = lay;
  w_FlgLay = false;
}

void TJGdata::S_Col(Integer col, Integer mode) {
  if (mode == 1) col = MapColNo(col);
  if (!w_FlgCol && col == w_Col) return;
  PutKeyAndInt(t_Mem, "lc", col);
  SendMemLine();
  w_Col = col;
  w_FlgCol = false;
  w_FlgSCol = false;
}

void TJGdata::S_Ltp(Integer ltp, Integer mode) {
  if (mode == 1) ltp = MapLtpNo(ltp);
  if (!w_FlgLtp && ltp == w_Ltp) return;
  PutKeyAndInt(t_Mem, "lt", ltp);
  SendMemLine();
  w_Ltp = ltp;
  w_FlgLtp = false;
}

void TJGdata::S_Wid(Integer wid) {
  // The host only takes width lines when its own file carried one.
  if (!WidF) return;
  if (wid == -1) wid = CurWid;
  if (wid < 0 || wid > 30000) wid = 0;
  if (!w_FlgWid && wid == w_Wid) return;
  PutKeyAndInt(t_Mem, "lw", wid);
  SendMemLine();
  w_Wid = wid;
  w_FlgWid = false;
}

void TJGdata::S_Mjs(Integer mjs, Double mw, Double mh, Double md, Integer col,
                    Integer mode) {
  // Mapped first: a colour taken over from the host's free size below is
  // already a host colour number.
  if (mode == 1) col = MapColNo(col);
  TJwwMojisyu size{mw, mh, md, col};
  TakeHostTextStyle(mjs, size, CurMjs, CurFreeSize());
  mw = size.W;
  mh = size.H;
  md = size.D;
  col = size.C;
  const Boolean sizeChanged =
      mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
  if (!w_FlgMjs && mjs == w_Mjs && !sizeChanged) return;
  if (mjs == 0) {
    t_Mem.PutAscii("cn0 ");
    t_Mem.PutFloat(mw);
    PutNum(t_Mem, mh);
    PutNum(t_Mem, md);
    PutNum(t_Mem, static_cast<Double>(col));
    SendMemLine();
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
  } else {
    PutKeyAndInt(t_Mem, "cn", mjs);
    SendMemLine();
  }
  w_Mjs = mjs;
  w_FlgMjs = false;
}

void TJGdata::S_Mbs(Integer mbs) {
  if (mbs < 0 || mbs > 8) mbs = 0;
  if (!w_FlgMbs && mbs == w_Mbs) return;
  PutKeyAndInt(t_Mem, "cc", mbs);
  SendMemLine();
  w_Mbs = mbs;
  w_FlgMbs = false;
}

void TJGdata::S_Font(std::u16string_view fnt) {
  const std::u16string_view font = (fnt.empty() || fnt == u"<>") ? CurFont : fnt;
  if (!w_FlgFont && font == w_Font) return;
  // The quote ends field splitting on the host's side, so a font name may
  // hold spaces.
  t_Mem.PutAscii("cn\"$");
  t_Mem.Put(font);
  SendMemLine();
  w_Font = font;
  w_FlgFont = false;
}

void TJGdata::S_PCol(Integer col, Integer mode) {
  if (mode == 1) col = MapColNo(col);
  if (!w_FlgPCol && col == w_PtCol) return;
  PutKeyAndInt(t_Mem, "pn", col);
  SendMemLine();
  w_PtCol = col;
  w_FlgPCol = false;
}

void TJGdata::S_SCol(Integer col) {
  if (col < 0 || col > 16777215) col = 0;
  if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
  t_Mem.PutAscii("lc10 ");
  t_Mem.PutInt(col);
  SendMemLine();
  w_SlCol = col;
  w_FlgSCol = false;
  // The line also selects colour number 10.
  w_Col = 10;
  w_FlgCol = false;
}

void TJGdata::S_SColRGB(Integer r, Integer g, Integer b) {
  if (r < 0 || r > 255) r = 0;
  if (g < 0 || g > 255) g = 0;
  if (b < 0 || b > 255) b = 0;
  S_SCol(r + g * 256 + b * 65536);
}

void TJGdata::S_Attr(Integer att) {
  S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(Boolean at1, Boolean at2, Boolean at3, Boolean at4, Boolean at5) {
  if (at1) SendMem(u"z1");
  if (at2) SendMem(u"z2");
  if (at3) SendMem(u"z3");
  // z5 and z4 exclude each other on the host's side; z5 wins.
  if (at4 && !at5) SendMem(u"z4");
  if (at5) SendMem(u"z5");
}

void TJGdata::S_Attr(Integer at1, Integer at2, Integer at3, Integer at4, Integer at5) {
  S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}

Integer TJGdata::MapColNo(Integer col) {
  if (col <= 0) return CurCol;
  if (col <= 9) return col;
  // Compact 10, 11, ... are the host's extra colours 101, 102, ...; wraps
  // like the host's own 32-bit arithmetic instead of overflowing.
  return static_cast<Integer>(static_cast<std::uint32_t>(col) + 91u);
}

Integer TJGdata::MapLtpNo(Integer ltp) {
  if (ltp <= 0) return CurLtp;
  if (ltp <= 9) return ltp;
  if (ltp <= 18) return ltp + 1;
  return static_cast<Integer>(static_cast<std::uint32_t>(ltp) + 12u);
}

Integer TJGdata::GetColorDisp(Integer col) {
  struct Rgb {
    Integer r, g, b;
  };
  // Colours 1..9: the host's standard line colours.
  static constexpr Rgb kStandard[9] = {
      {0, 192, 192}, {0, 0, 0},     {0, 192, 0},   {192, 192, 0},  {192, 0, 192},
      {0, 0, 255},   {0, 128, 128}, {255, 0, 128}, {255, 128, 255},
  };
  // Colours 101..116: the host's extra colours.
  static constexpr Rgb kExtra[16] = {
      {0, 0, 0},       {255, 0, 0},    {0, 255, 0},    {0, 0, 255},
      {255, 255, 0},   {255, 0, 255},  {0, 255, 255},  {0, 0, 0},
      {192, 0, 128},   {192, 128, 64}, {255, 128, 0},  {128, 192, 128},
      {0, 128, 255},   {128, 64, 255}, {192, 192, 192}, {128, 128, 128},
  };
  const Rgb* c = nullptr;
  if (col >= 1 && col <= 9) {
    c = &kStandard[col - 1];
  } else if (col >= 101 && col <= 116) {
    c = &kExtra[col - 101];
  } else {
    return 0;
  }
  return MakeRGB(c->r, c->g, c->b);
}
