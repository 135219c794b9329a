// Entity commands: one to three exchange-file lines per entity. Degenerate
// input (coinciding points, a missing radius, an empty text) is dropped here
// so that no degenerate entity reaches the host.
#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "exchange/DimText.h"
#include "exchange/Format.h"
#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

namespace {

// One entity line into the output buffer: the keyword (none for a plain
// line) and each number after one space. The caller may append more and
// closes the line.
void PutNumberLine(TJwwMemLines& mem, std::string_view key,
                   std::initializer_list<Double> values) {
  mem.PutAscii(key);
  bool first = key.empty();
  for (Double v : values) {
    if (!first) mem.PutChar(' ');
    first = false;
    mem.PutFloat(v);
  }
}

void PutIntField(TJwwMemLines& mem, Integer v) {
  mem.PutChar(' ');
  mem.PutInt(v);
}

// A text line ends with a space, a double quote and the text as passed; the
// quote makes the host take everything after it, spaces included.
void PutQuotedText(TJwwMemLines& mem, std::u16string_view m) {
  mem.PutAscii(" \"");
  mem.Put(m);
}

}  // namespace

void TJGdata::S_Line(Double x1, Double y1, Double x2, Double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  // A plain line is the only entity line without a keyword.
  PutNumberLine(t_Mem, "", {x1, y1, x2, y2});
  SendMemLine();
}

void TJGdata::S_PLineStart() { SendMem(u"pl"); }

void TJGdata::S_PLineEnd() { SendMem(u"#"); }

void TJGdata::S_PLine() {
  // The count is the authority, but never read past the stored segments.
  const Integer n = std::min<Integer>(t_PLineN, static_cast<Integer>(t_PLine.size()));
  if (n <= 0) return;
  if (n == 1) {
    const TJwwPLine& p = t_PLine[0];
    S_Line(p.x1, p.y1, p.x2, p.y2);
    return;
  }
  S_PLineStart();
  for (Integer i = 0; i < n; ++i) {
    const TJwwPLine& p = t_PLine[static_cast<std::size_t>(i)];
    S_Line(p.x1, p.y1, p.x2, p.y2);
  }
  S_PLineEnd();
}

void TJGdata::S_PLineReset() {
  t_PLineN = 0;
  t_PLine.clear();
}

void TJGdata::S_PLineSet(Double px1, Double py1, Double px2, Double py2) {
  ++t_PLineN;
  t_PLine.resize(static_cast<std::size_t>(t_PLineN));
  t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}

void TJGdata::S_Ten(Double x, Double y) {
  PutNumberLine(t_Mem, "pt", {x, y});
  SendMemLine();
}

void TJGdata::S_Mark(Double x, Double y, Double bai, Double ang, Integer cod) {
  PutNumberLine(t_Mem, "pt", {x, y, MarkFactor(bai), ang});
  PutIntField(t_Mem, MarkCode(cod));
  SendMemLine();
}

void TJGdata::S_Circle(Double x, Double y, Double r) {
  if (NoRadius(r)) return;
  PutNumberLine(t_Mem, "ci", {x, y, r});
  SendMemLine();
}

void TJGdata::S_Arc(Double x, Double y, Double r, Double sa, Double ea, Double h,
                    Double ka) {
  if (NoRadiusOrFlat(r, h)) return;
  PutNumberLine(t_Mem, "ci", {x, y, r, sa, ea, h, ka});
  SendMemLine();
}

void TJGdata::S_Text(Integer no, Double x1, Double y1, Double x2, Double y2,
                     std::u16string_view m) {
  // (x2, y2) is the text's direction, so it is tested as a vector.
  if (NoDirection(x2, y2)) return;
  if (!HasVisibleChars(m)) return;
  PutNumberLine(t_Mem, TextCode(no), {x1, y1, x2, y2});
  PutQuotedText(t_Mem, m);
  SendMemLine();
}

void TJGdata::S_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1,
                    Double ty1, Double tx2, Double ty2, std::u16string_view m) {
  if (Coincide(lx1, ly1, lx2, ly2)) return;
  if (NoDirection(tx2, ty2)) return;
  // Without a text of its own a dimension shows the length it measures.
  const bool ownText = HasVisibleChars(m);
  String lengthText;
  if (!ownText) lengthText = DimLengthText(lx1, ly1, lx2, ly2);
  const std::u16string_view text = ownText ? m : std::u16string_view(lengthText);

  SendMem(u"msg");
  PutNumberLine(t_Mem, "", {lx1, ly1, lx2, ly2});
  SendMemLine();
  // A dimension's text is always written as kind "cs".
  PutNumberLine(t_Mem, "cs", {tx1, ty1, tx2, ty2});
  PutQuotedText(t_Mem, text);
  SendMemLine();
}

void TJGdata::S_Solid2(Double x1, Double y1, Double x2, Double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  PutNumberLine(t_Mem, "sl", {x1, y1, x2, y2});
  SendMemLine();
}

void TJGdata::S_Solid3(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3) {
  if (Coincide(x1, y1, x2, y2) || Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1))
    return;
  PutNumberLine(t_Mem, "sl", {x1, y1, x2, y2, x3, y3});
  SendMemLine();
}

void TJGdata::S_Solid4(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3,
                       Double x4, Double y4) {
  const std::array<Double, 4> x{x1, x2, x3, x4}, y{y1, y2, y3, y4};
  const SolidCorners c = ReduceSolidCorners(x, y);
  if (c.count == 0) return;
  if (c.count == 3) {
    const auto [a, b, d] = c.keep;
    return S_Solid3(x[a], y[a], x[b], y[b], x[d], y[d]);
  }
  PutNumberLine(t_Mem, "sl", {x1, y1, x2, y2, x3, y3, x4, y4});
  SendMemLine();
}

// The circular solids write h and ka before sa and da (the arc line has them
// the other way round).
void TJGdata::S_SolidC(Double x, Double y, Double r, Double h, Double ka, Double sa,
                       Double da, Integer cod) {
  if (NoRadiusOrFlat(r, h)) return;
  if (!SectorCodeAccepted(cod)) return;
  PutNumberLine(t_Mem, "sc", {x, y, r, h, ka, sa, da});
  PutIntField(t_Mem, cod);
  SendMemLine();
}

void TJGdata::S_SolidD(Double x, Double y, Double r, Double h, Double ka, Double sa,
                       Double da, Integer cod) {
  if (NoRadiusOrFlat(r, h)) return;
  if (!EllipseCodeAccepted(cod)) return;
  PutNumberLine(t_Mem, "se", {x, y, r, h, ka, sa, da});
  PutIntField(t_Mem, cod);
  SendMemLine();
}

void TJGdata::S_SolidO(Double x, Double y, Double r, Double h, Double ka, Double sa,
                       Double da, Double ri) {
  if (RingRejected(r, ri, h)) return;
  PutNumberLine(t_Mem, "so", {x, y, r, h, ka, sa, da, ri});
  SendMemLine();
}

void TJGdata::S_SolidG(Double x, Double y, Double r, Double h, Double ka, Double sa,
                       Double da, Double ri) {
  if (RingRejected(r, ri, h)) return;
  PutNumberLine(t_Mem, "sg", {x, y, r, h, ka, sa, da, ri});
  SendMemLine();
}
