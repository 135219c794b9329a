// Entity commands: one to three exchange-file lines per entity. Degenerate
// input (coinciding points, a missing radius, an empty text) is dropped here
// so that no degenerate entity reaches the host.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "exchange/DimText.h"
#include "exchange/JwwGaibu.h"
#include "exchange/Tolerance.h"
#include "util/MyFunc.h"

namespace {

// The longest number FloatToText writes ("-1.23456789012346E-308") plus its
// separating space.
constexpr std::size_t kNumChars = 24;

// One entity line: the keyword (none for a plain line) and each number after
// one space. `extra` reserves room for what the caller appends.
String NumberLine(std::u16string_view key, std::initializer_list<Double> values,
                  std::size_t extra = 0) {
  String line;
  line.reserve(key.size() + values.size() * kNumChars + extra);
  line.append(key);
  for (Double v : values) {
    if (!line.empty()) line += u' ';
    line += FloatToText(v);
  }
  return line;
}

void AppendInt(String& s, Integer v) {
  s += u' ';
  s += IntToText(v);
}

// True when s keeps something once spaces, full-width spaces and control
// characters are removed (the RemoveSpaces rule, without building the copy).
bool HasVisibleText(const String& s) {
  return std::any_of(s.begin(), s.end(),
                     [](char16_t c) { return c > u' ' && c != u'\u3000'; });
}

// A text line ends with a space, a double quote and the text as passed; the
// quote makes the host take everything after it, spaces included.
void AppendQuotedText(String& s, const String& m) {
  s += u" \"";
  s += m;
}

const char16_t* TextKeyword(Integer no) {
  switch (no) {
    case 1: return u"cv";
    case 2: return u"cs";
    case 3: return u"cr";
    case 4: return u"co";
    case 5: return u"cp";
    case 6: return u"ct";
    case 7: return u"ck";
    case 8: return u"cz";
    case 9: return u"c2";
    default: return u"ch";
  }
}

}  // namespace

void TJGdata::S_Line(Double x1, Double y1, Double x2, Double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  // A plain line is the only entity line without a keyword.
  SendMem(NumberLine(u"", {x1, y1, x2, y2}));
}

void TJGdata::S_PLineStart() { SendMem(String(u"pl")); }

void TJGdata::S_PLineEnd() { SendMem(String(u"#")); }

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

void TJGdata::S_Ten(Double x, Double y) { SendMem(NumberLine(u"pt", {x, y})); }

void TJGdata::S_Mark(Double x, Double y, Double bai, Double ang, Integer cod) {
  if (cod < -7 || cod > 11) cod = -3;
  if (IsZero(bai)) bai = 1.0;
  String line = NumberLine(u"pt", {x, y, bai, ang}, kNumChars);
  AppendInt(line, cod);
  SendMem(std::move(line));
}

void TJGdata::S_Circle(Double x, Double y, Double r) {
  if (NoRadius(r)) return;
  SendMem(NumberLine(u"ci", {x, y, r}));
}

void TJGdata::S_Arc(Double x, Double y, Double r, Double sa, Double ea, Double h,
                    Double ka) {
  if (NoRadius(r) || IsZero(h)) return;
  SendMem(NumberLine(u"ci", {x, y, r, sa, ea, h, ka}));
}

void TJGdata::S_Text(Integer no, Double x1, Double y1, Double x2, Double y2,
                     const String& m) {
  // (x2, y2) is the text's direction, so it is tested as a vector.
  if (IsZero(x2) && IsZero(y2)) return;
  if (!HasVisibleText(m)) return;
  String line = NumberLine(TextKeyword(no), {x1, y1, x2, y2}, 2 + m.size());
  AppendQuotedText(line, m);
  SendMem(std::move(line));
}

void TJGdata::S_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1,
                    Double ty1, Double tx2, Double ty2, const String& m) {
  if (Coincide(lx1, ly1, lx2, ly2)) return;
  if (IsZero(tx2) && IsZero(ty2)) return;
  // Without a text of its own a dimension shows the length it measures.
  const bool ownText = HasVisibleText(m);
  String lengthText;
  if (!ownText) lengthText = DimLengthText(lx1, ly1, lx2, ly2);
  const String& text = ownText ? m : lengthText;

  SendMem(String(u"msg"));
  SendMem(NumberLine(u"", {lx1, ly1, lx2, ly2}));
  // A dimension's text is always written as kind "cs".
  String label = NumberLine(u"cs", {tx1, ty1, tx2, ty2}, 2 + text.size());
  AppendQuotedText(label, text);
  SendMem(std::move(label));
}

void TJGdata::S_Solid2(Double x1, Double y1, Double x2, Double y2) {
  if (Coincide(x1, y1, x2, y2)) return;
  SendMem(NumberLine(u"sl", {x1, y1, x2, y2}));
}

void TJGdata::S_Solid3(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3) {
  if (Coincide(x1, y1, x2, y2) || Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1))
    return;
  SendMem(NumberLine(u"sl", {x1, y1, x2, y2, x3, y3}));
}

void TJGdata::S_Solid4(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3,
                       Double x4, Double y4) {
  // Coinciding neighbours leave a triangle of the other corners; coinciding
  // opposite corners leave no area. The first coinciding pair decides.
  if (Coincide(x1, y1, x2, y2)) return S_Solid3(x1, y1, x3, y3, x4, y4);
  if (Coincide(x1, y1, x3, y3)) return;
  if (Coincide(x1, y1, x4, y4)) return S_Solid3(x1, y1, x2, y2, x3, y3);
  if (Coincide(x2, y2, x3, y3)) return S_Solid3(x1, y1, x2, y2, x4, y4);
  if (Coincide(x2, y2, x4, y4)) return;
  if (Coincide(x3, y3, x4, y4)) return S_Solid3(x1, y1, x2, y2, x3, y3);
  SendMem(NumberLine(u"sl", {x1, y1, x2, y2, x3, y3, x4, y4}));
}

namespace {

// The inner radius of a ring must stay inside the outer one by more than the
// tolerance.
bool BadRing(Double r, Double ri, Double h) {
  return NoRadius(r) || ri <= kExchangeTol || ri >= r - kExchangeTol || IsZero(h);
}

}  // namespace

// The circular solids write h and ka before sa and da (the arc line has them
// the other way round).
void TJGdata::S_SolidC(Double x, Double y, Double r, Double h, Double ka, Double sa,
                       Double da, Integer cod) {
  if (NoRadius(r) || IsZero(h)) return;
  if (cod != 0 && cod != 5 && cod != 100 && cod != -1) return;
  String line = NumberLine(u"sc", {x, y, r, h, ka, sa, da}, kNumChars);
  AppendInt(line, cod);
  SendMem(std::move(line));
}

void TJGdata::S_SolidD(Double x, Double y, Double r, Double h, Double ka, Double sa,
                       Double da, Integer cod) {
  if (NoRadius(r) || IsZero(h)) return;
  if (cod != 0 && cod != 100) return;
  String line = NumberLine(u"se", {x, y, r, h, ka, sa, da}, kNumChars);
  AppendInt(line, cod);
  SendMem(std::move(line));
}

void TJGdata::S_SolidO(Double x, Double y, Double r, Double h, Double ka, Double sa,
                       Double da, Double ri) {
  if (BadRing(r, ri, h)) return;
  SendMem(NumberLine(u"so", {x, y, r, h, ka, sa, da, ri}));
}

void TJGdata::S_SolidG(Double x, Double y, Double r, Double h, Double ka, Double sa,
                       Double da, Double ri) {
  if (BadRing(r, ri, h)) return;
  SendMem(NumberLine(u"sg", {x, y, r, h, ka, sa, da, ri}));
}
