// Adding entities to the lists of the host-exchange object: the setters of
// the pending attributes and one adder per entity kind. Nothing here writes
// an output line; the entities reach the host through S_EntAll.
#include <array>

#include "exchange/DimText.h"
#include "exchange/Format.h"
#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

// ---------------------------------------------------------------------------
// Pending-attribute setters. They change the values only, never the
// must-write flags, so the first entity written after S_Init still gets
// every attribute line.

void TJGdata::A_LGrp(Integer lgrp) { w_LGrp = lgrp; }

void TJGdata::A_Lay(Integer lay) { w_Lay = lay; }

void TJGdata::A_Col(Integer col, Integer mode) {
  if (mode == 1) col = MapColNo(col);
  w_Col = col;
}

void TJGdata::A_Ltp(Integer ltp, Integer mode) {
  if (mode == 1) ltp = MapLtpNo(ltp);
  w_Ltp = ltp;
}

void TJGdata::A_Wid(Integer wid) {
  if (wid == -1) wid = CurWid;
  if (wid < 0 || wid > 30000) wid = 0;
  w_Wid = wid;
}

void TJGdata::A_Mjs(Integer mjs, Double mw, Double mh, Double md, Integer col,
                    Integer mode) {
  // The mapping comes first, so a colour taken over from the host's free size
  // is never mapped.
  if (mode == 1) col = MapColNo(col);
  TJwwMojisyu size{mw, mh, md, col};
  TakeHostTextStyle(mjs, size, CurMjs, CurFreeSize());
  w_MjsW = size.W;
  w_MjsH = size.H;
  w_MjsD = size.D;
  w_MjsC = size.C;
  w_Mjs = mjs;
}

void TJGdata::A_Mbs(Integer mbs) { w_Mbs = (mbs >= 0 && mbs <= 8) ? mbs : 0; }

void TJGdata::A_Font(const String& fnt) {
  w_Font = (fnt.empty() || fnt == u"<>") ? CurFont : fnt;
}

void TJGdata::A_PCol(Integer col, Integer mode) {
  if (mode == 1) col = MapColNo(col);
  w_PtCol = col;
}

void TJGdata::A_SCol(Integer col) {
  w_SlCol = (col >= 0 && col <= 16777215) ? col : 0;
}

void TJGdata::A_SColRGB(Integer r, Integer g, Integer b) {
  auto comp = [](Integer v) { return (v >= 0 && v <= 255) ? v : 0; };
  w_SlCol = comp(r) + comp(g) * 256 + comp(b) * 65536;
}

void TJGdata::A_Attr(Integer att) {
  Integer v = att & (1 | 2 | 4 | 16);
  if ((att & 16) == 0) v |= att & 8;  // "z5" wins over "z4"
  w_Attr = v;
}

// ---------------------------------------------------------------------------
// Adders. Each appends its order entry first (carrying the index the record
// is about to take), then the record with the pending attributes.

namespace {

// The text style of a new text or dimension text: a numbered style takes the
// host's row, a free size the pending one. Returns the style's colour, which
// replaces the line colour in the text's attributes.
Integer ApplyTextStyle(TJwwEntText& t, Integer mbs, Integer mjs, const TJwwMojisyu& freeSize,
                       TJwwText font, const std::array<TJwwMojisyu, 11>& rows) {
  t.cc = mbs;
  t.cn = mjs;
  const TJwwMojisyu style = TextStyleSize(mjs, freeSize, rows);
  t.mw = style.W;
  t.mh = style.H;
  t.md = style.D;
  t.fo = font;
  return style.C;
}

}  // namespace

void TJGdata::A_Line(Double ax1, Double ay1, Double ax2, Double ay2) {
  if (Coincide(ax1, ay1, ax2, ay2)) return;
  SetEntNo(kEntLine, EntLineN);
  TJwwEntLine& r = GrowAppend(EntLineN, EntLine);
  SetEntAttr(r.att);
  r.CrvNo = 0;
  r.x1 = ax1;
  r.y1 = ay1;
  r.x2 = ax2;
  r.y2 = ay2;
}

void TJGdata::A_Ten(Double ax, Double ay) {
  SetEntNo(kEntPnt, EntPntN);
  TJwwEntPnt& r = GrowAppend(EntPntN, EntPnt);
  SetEntAttr(r.att, w_PtCol);
  r.px = ax;
  r.py = ay;
}

void TJGdata::A_Mark(Double ax, Double ay, Double abai, Double aang, Integer acod) {
  SetEntNo(kEntMark, EntMarkN);
  TJwwEntMark& r = GrowAppend(EntMarkN, EntMark);
  SetEntAttr(r.att, w_PtCol);
  r.px = ax;
  r.py = ay;
  r.bai = MarkFactor(abai);
  r.ang = aang;
  r.cod = MarkCode(acod);
}

void TJGdata::A_Circle(Double ax, Double ay, Double ar) {
  if (NoRadius(ar)) return;
  SetEntNo(kEntCirc, EntCircN);
  TJwwEntCircle& r = GrowAppend(EntCircN, EntCirc);
  SetEntAttr(r.att);
  r.cx = ax;
  r.cy = ay;
  r.cr = ar;
}

void TJGdata::A_Arc(Double ax, Double ay, Double ar, Double asa, Double aea, Double ah,
                    Double aka) {
  if (NoRadius(ar)) return;
  SetEntNo(kEntArc, EntArcN);
  TJwwEntArc& r = GrowAppend(EntArcN, EntArc);
  SetEntAttr(r.att);
  r.cx = ax;
  r.cy = ay;
  r.cr = ar;
  r.sa = asa;
  r.ea = aea;
  r.he = IsZero(ah) ? 1.0 : ah;
  r.ka = aka;
}

void TJGdata::A_Text(Integer ano, Double ax1, Double ay1, Double ax2, Double ay2,
                     std::u16string_view am) {
  if (ano < 0 || ano > 9) ano = 0;
  // (ax2, ay2) is the text's direction, not a second point.
  if (NoDirection(ax2, ay2)) return;
  if (!HasVisibleChars(am)) return;
  SetEntNo(kEntText, EntTextN);
  TJwwEntText& r = GrowAppend(EntTextN, EntText);
  r.no = ano;
  SetEntAttr(r.att, ApplyTextStyle(r, w_Mbs, w_Mjs, {w_MjsW, w_MjsH, w_MjsD, w_MjsC},
                                   KeepFont(w_Font), Mojisyu));
  r.x1 = ax1;
  r.y1 = ay1;
  r.x2 = ax2;
  r.y2 = ay2;
  r.st = KeepText(am);  // spaces stay; only the emptiness test strips them
}

void TJGdata::A_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1,
                    Double ty1, Double tx2, Double ty2, std::u16string_view m) {
  if (Coincide(lx1, ly1, lx2, ly2)) return;
  if (NoDirection(tx2, ty2)) return;
  SetEntNo(kEntDim, EntDimN);
  TJwwEntDim& r = GrowAppend(EntDimN, EntDim);
  SetEntAttr(r.att);
  SetEntAttr(r.lin.att);
  r.lin.CrvNo = 0;
  r.lin.x1 = lx1;
  r.lin.y1 = ly1;
  r.lin.x2 = lx2;
  r.lin.y2 = ly2;
  TJwwEntText& t = r.txt;
  t.no = 2;
  SetEntAttr(t.att, ApplyTextStyle(t, w_Mbs, w_Mjs, {w_MjsW, w_MjsH, w_MjsD, w_MjsC},
                                   KeepFont(w_Font), Mojisyu));
  t.x1 = tx1;
  t.y1 = ty1;
  t.x2 = tx2;
  t.y2 = ty2;
  t.st = HasVisibleChars(m) ? KeepText(m) : KeepText(DimLengthText(lx1, ly1, lx2, ly2));
}

void TJGdata::A_Solid2(Double ax1, Double ay1, Double ax2, Double ay2) {
  if (Coincide(ax1, ay1, ax2, ay2)) return;
  SetEntNo(kEntSld2, EntSld2N);
  TJwwEntSld2& r = GrowAppend(EntSld2N, EntSld2);
  SetEntAttr(r.att);
  r.Color = w_SlCol;
  r.x1 = ax1;
  r.y1 = ay1;
  r.x2 = ax2;
  r.y2 = ay2;
}

void TJGdata::A_Solid3(Double ax1, Double ay1, Double ax2, Double ay2, Double ax3,
                       Double ay3) {
  if (Coincide(ax1, ay1, ax2, ay2) || Coincide(ax2, ay2, ax3, ay3) ||
      Coincide(ax3, ay3, ax1, ay1))
    return;
  SetEntNo(kEntSld3, EntSld3N);
  TJwwEntSld3& r = GrowAppend(EntSld3N, EntSld3);
  SetEntAttr(r.att);
  r.Color = w_SlCol;
  r.x1 = ax1;
  r.y1 = ay1;
  r.x2 = ax2;
  r.y2 = ay2;
  r.x3 = ax3;
  r.y3 = ay3;
}

void TJGdata::A_Solid4(Double ax1, Double ay1, Double ax2, Double ay2, Double ax3,
                       Double ay3, Double ax4, Double ay4) {
  const std::array<Double, 4> x{ax1, ax2, ax3, ax4}, y{ay1, ay2, ay3, ay4};
  const SolidCorners c = ReduceSolidCorners(x, y);
  if (c.count == 0) return;
  if (c.count == 3) {
    const auto [a, b, d] = c.keep;
    return A_Solid3(x[a], y[a], x[b], y[b], x[d], y[d]);
  }
  SetEntNo(kEntSld4, EntSld4N);
  TJwwEntSld4& r = GrowAppend(EntSld4N, EntSld4);
  SetEntAttr(r.att);
  r.Color = w_SlCol;
  r.x1 = ax1;
  r.y1 = ay1;
  r.x2 = ax2;
  r.y2 = ay2;
  r.x3 = ax3;
  r.y3 = ay3;
  r.x4 = ax4;
  r.y4 = ay4;
}

namespace {

template <class T>
void FillCircularSolid(T& r, Integer color, Double ax, Double ay, Double ar, Double ah,
                       Double aka, Double asa, Double ada) {
  r.Color = color;
  r.cx = ax;
  r.cy = ay;
  r.cr = ar;
  r.he = ah;
  r.ka = aka;
  r.sa = asa;
  r.da = ada;
}

}  // namespace

void TJGdata::A_SolidC(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                       Double ada, Integer acod) {
  if (NoRadiusOrFlat(ar, ah)) return;
  if (!SectorCodeAccepted(acod)) return;
  SetEntNo(kEntSldC, EntSldCN);
  TJwwEntSldC& r = GrowAppend(EntSldCN, EntSldC);
  SetEntAttr(r.att);
  FillCircularSolid(r, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  r.fl = acod;
}

void TJGdata::A_SolidD(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                       Double ada, Integer acod) {
  if (NoRadiusOrFlat(ar, ah)) return;
  if (!EllipseCodeAccepted(acod)) return;
  SetEntNo(kEntSldE, EntSldEN);
  TJwwEntSldC& r = GrowAppend(EntSldEN, EntSldE);
  SetEntAttr(r.att);
  FillCircularSolid(r, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  r.fl = acod;
}

void TJGdata::A_SolidO(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                       Double ada, Double ari) {
  if (RingRejected(ar, ari, ah)) return;
  SetEntNo(kEntSldO, EntSldON);
  TJwwEntSldD& r = GrowAppend(EntSldON, EntSldO);
  SetEntAttr(r.att);
  FillCircularSolid(r, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  r.ri = ari;
}

void TJGdata::A_SolidG(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                       Double ada, Double ari) {
  if (RingRejected(ar, ari, ah)) return;
  SetEntNo(kEntSldG, EntSldGN);
  TJwwEntSldD& r = GrowAppend(EntSldGN, EntSldG);
  SetEntAttr(r.att);
  FillCircularSolid(r, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
  r.ri = ari;
}

// ---------------------------------------------------------------------------
// Adders with an explicit attribute record: the plain form does the checks
// and the adding; when it added a record, the whole attribute part is
// replaced by the caller's (colours of points, marks and texts included). A
// solid keeps its RGB value from the pending solid colour.

namespace {

// Calls `add`, then hands the new record of `list` to `apply` if `count` grew.
template <class T, class Add, class Apply>
void AddWithAttr(Integer& count, std::vector<T>& list, Add add, Apply apply) {
  const Integer before = count;
  add();
  if (count > before) apply(list[static_cast<size_t>(count) - 1]);
}

}  // namespace

#define Q362_ADD_WITH_ATTR(COUNT, LIST, CALL)                       \
  const TJwwEntAttr copy = at;                                      \
  AddWithAttr(COUNT, LIST, [&] { CALL; }, [&](auto& r) { r.att = KeepAttr(copy); })

void TJGdata::A_Line(const TJwwEntAttr& at, Double ax1, Double ay1, Double ax2,
                     Double ay2) {
  Q362_ADD_WITH_ATTR(EntLineN, EntLine, A_Line(ax1, ay1, ax2, ay2));
}

void TJGdata::A_Ten(const TJwwEntAttr& at, Double ax, Double ay) {
  Q362_ADD_WITH_ATTR(EntPntN, EntPnt, A_Ten(ax, ay));
}

void TJGdata::A_Mark(const TJwwEntAttr& at, Double ax, Double ay, Double abai,
                     Double aang, Integer acod) {
  Q362_ADD_WITH_ATTR(EntMarkN, EntMark, A_Mark(ax, ay, abai, aang, acod));
}

void TJGdata::A_Circle(const TJwwEntAttr& at, Double ax, Double ay, Double ar) {
  Q362_ADD_WITH_ATTR(EntCircN, EntCirc, A_Circle(ax, ay, ar));
}

void TJGdata::A_Arc(const TJwwEntAttr& at, Double ax, Double ay, Double ar, Double asa,
                    Double aea, Double ah, Double aka) {
  Q362_ADD_WITH_ATTR(EntArcN, EntArc, A_Arc(ax, ay, ar, asa, aea, ah, aka));
}

void TJGdata::A_Text(const TJwwEntAttr& at, Integer ano, Double ax1, Double ay1,
                     Double ax2, Double ay2, std::u16string_view am) {
  Q362_ADD_WITH_ATTR(EntTextN, EntText, A_Text(ano, ax1, ay1, ax2, ay2, am));
}

void TJGdata::A_Dim(const TJwwEntAttr& at, Double lx1, Double ly1, Double lx2,
                    Double ly2, Double tx1, Double ty1, Double tx2, Double ty2,
                    std::u16string_view m) {
  const TJwwEntAttr copy = at;
  AddWithAttr(
      EntDimN, EntDim, [&] { A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m); },
      [&](TJwwEntDim& r) {
        r.att = KeepAttr(copy);
        r.lin.att = r.att;
        // A numbered style keeps its own colour on the dimension text.
        TJwwEntAttr text = copy;
        if (IsNumberedStyle(r.txt.cn)) text.Col = Mojisyu[static_cast<size_t>(r.txt.cn)].C;
        r.txt.att = KeepAttr(text);
      });
}

void TJGdata::A_Solid2(const TJwwEntAttr& at, Double ax1, Double ay1, Double ax2,
                       Double ay2) {
  Q362_ADD_WITH_ATTR(EntSld2N, EntSld2, A_Solid2(ax1, ay1, ax2, ay2));
}

void TJGdata::A_Solid3(const TJwwEntAttr& at, Double ax1, Double ay1, Double ax2,
                       Double ay2, Double ax3, Double ay3) {
  Q362_ADD_WITH_ATTR(EntSld3N, EntSld3, A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3));
}

// Only a four-point solid takes the record: when the corners reduce to a
// triangle, the three-point solid is added with the pending attributes.
void TJGdata::A_Solid4(const TJwwEntAttr& at, Double ax1, Double ay1, Double ax2,
                       Double ay2, Double ax3, Double ay3, Double ax4, Double ay4) {
  Q362_ADD_WITH_ATTR(EntSld4N, EntSld4,
                     A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4));
}

void TJGdata::A_SolidC(const TJwwEntAttr& at, Double ax, Double ay, Double ar, Double ah,
                       Double aka, Double asa, Double ada, Integer acod) {
  Q362_ADD_WITH_ATTR(EntSldCN, EntSldC, A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod));
}

void TJGdata::A_SolidD(const TJwwEntAttr& at, Double ax, Double ay, Double ar, Double ah,
                       Double aka, Double asa, Double ada, Integer acod) {
  Q362_ADD_WITH_ATTR(EntSldEN, EntSldE, A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod));
}

void TJGdata::A_SolidO(const TJwwEntAttr& at, Double ax, Double ay, Double ar, Double ah,
                       Double aka, Double asa, Double ada, Double ari) {
  Q362_ADD_WITH_ATTR(EntSldON, EntSldO, A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari));
}

void TJGdata::A_SolidG(const TJwwEntAttr& at, Double ax, Double ay, Double ar, Double ah,
                       Double aka, Double asa, Double ada, Double ari) {
  Q362_ADD_WITH_ATTR(EntSldGN, EntSldG, A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari));
}

#undef Q362_ADD_WITH_ATTR
