// Reading one line of the host's exchange file: splitting it into fields and
// applying it to the drawing state, the running attributes or the entity lists.
#include "exchange/JwwLineReader.h"

#include <bit>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "base/Utf.h"
#include "exchange/Format.h"
#include "exchange/ScanKernels.h"
#include "util/MyFunc.h"

namespace {

using View = std::u16string_view;
// The "hrgb" line fills RGB[1..356]; further values are ignored.
constexpr Integer kMaxRgb = 356;

// Value of a layer group or layer character: one hexadecimal digit, else 0.
Integer HexDigit(View f0, size_t at) {
  if (f0.size() <= at) return 0;
  const char16_t c = f0[at];
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return 0;
}

// One character from position `at`: a surrogate pair counts as one.
View OneChar(View f0, size_t at) {
  if (f0.size() <= at) return View();
  return f0.substr(at, IsSurrogatePairAt(f0, at) ? 2 : 1);
}

Double NumOf(View s) { return s.empty() ? 0.0 : StrToFloatSafe(s); }

Integer IntOf(View s) { return s.empty() ? 0 : StrToIntSafe(s); }

// Records a new entity of one kind: its order-list entry, its place in the
// list and the running attributes (without them for a text, which takes its
// style's colour).
template <class T>
T& AddEntity(TJGdata& g, Integer kind, Integer& count, std::vector<T>& list) {
  g.SetEntNo(kind, count);
  T& r = TJGdata::GrowAppend(count, list);
  if constexpr (!std::is_same_v<T, TJwwEntText>) g.SetEntAttr(r.att);
  return r;
}

// The same for points and marks, whose colour is the point colour.
template <class T>
T& AddEntity(TJGdata& g, Integer kind, Integer& count, std::vector<T>& list, Integer col) {
  g.SetEntNo(kind, count);
  T& r = TJGdata::GrowAppend(count, list);
  g.SetEntAttr(r.att, col);
  return r;
}

}  // namespace

void TJGdata::ParseTempLine(const String& line) { TJwwLineReader(*this).Parse(line); }

Integer TJwwFields::Split(View line) {
  joined_ = false;
  // A huge joined field gives its room back, so one long line does not keep
  // its size for the rest of the file.
  if (chars_.capacity() > (1u << 16)) String().swap(chars_);
  const char16_t* const begin = line.data();
  const char16_t* const end = begin + line.size();
  const char16_t* start = begin;  // where field i begins in the line
  Integer i = 0;
  // Everything up to the next space, tab, double quote or equals sign
  // belongs to field i. Other characters, full-width ones and surrogate
  // pairs included, never split. The breaks are found eight units at a time
  // and taken in order; takeBreak returns false when the line is done.
  Integer done = -1;
  auto takeBreak = [&](const char16_t* p) {
    if (*p == u'=') {
      // The equals sign and the rest of the line, spaces included, are field i.
      field_[i] = View(start, static_cast<size_t>(end - start));
      done = i + 1;
      return false;
    }
    if (*p == u'"') {
      // The double quote is dropped and the rest of the line joins field i.
      if (p == start) {
        field_[i] = View(p + 1, static_cast<size_t>(end - p - 1));
      } else {
        chars_.assign(start, static_cast<size_t>(p - start));
        chars_.append(p + 1, static_cast<size_t>(end - p - 1));
        field_[i] = View(chars_);
        joined_ = true;
      }
      done = i + 1;
      return false;
    }
    // A space or tab ends a field that has characters; runs make no empty fields.
    if (p > start) {
      field_[i] = View(start, static_cast<size_t>(p - start));
      if (i + 1 >= kMax) {
        done = i + 1;
        return false;
      }
      ++i;
    }
    start = p + 1;
    return true;
  };
  const char16_t* p = begin;
  for (; end - p >= 8; p += 8) {
    std::uint32_t mask = scan::FieldBreakMask8(p);
    while (mask != 0) {
      const int bit = std::countr_zero(mask);  // a unit gives two bits, the lower one even
      if (!takeBreak(p + (bit >> 1))) return done;
      mask &= ~(3u << bit);
    }
  }
  if (p < end && end - begin >= 8) {
    // The rest, shorter than eight units, as the eight that end the line,
    // without the breaks of the units already taken.
    const char16_t* const q = end - 8;
    std::uint32_t mask = scan::FieldBreakMask8(q) & (~0u << (2 * (p - q)));
    while (mask != 0) {
      const int bit = std::countr_zero(mask);
      if (!takeBreak(q + (bit >> 1))) return done;
      mask &= ~(3u << bit);
    }
    p = end;
  }
  for (; p < end; ++p)
    if (scan::IsFieldBreak(*p) && !takeBreak(p)) return done;
  field_[i] = View(start, static_cast<size_t>(end - start));
  return i + 1;
}

Double TJwwLineReader::Num(Integer k) const {
  if (k >= numbers_.first && k < numbers_.last) return numbers_.value[k - numbers_.first];
  return NumOf(Field(k));
}

Integer TJwwLineReader::Int(Integer k) const { return IntOf(Field(k)); }

Double TJwwLineReader::NumberOf(View field) { return NumOf(field); }

void TJwwLineReader::Parse(View line) {
  if (line.empty()) return;
  const Integer a = split_.Split(line);
  const View* f = split_.Fields();
  Apply(f, a, Classify(f[0], a), TJwwLineNumbers());
}

void TJwwLineReader::ApplyLine(Integer a, LineClass cls, TJwwLineNumbers numbers) {
  n_ = a;
  numbers_ = numbers;
  const View f0 = Field(0);
  using enum LineKind;
  switch (cls.kind) {
    case None:
      return;
    case FileName:
      g.ZumenFile.assign(f0.substr(5));
      return;

    // Drawing state.
    case AxisAngle:
      g.Jikukaku = Num(1);
      return;
    case GroupScales:
      for (Integer k = 1; k <= 16; ++k) g.LGrpScale[k - 1] = Num(k);
      return;
    case PaperSize:
      g.ZumenXsize = Num(1);
      g.ZumenYsize = Num(2);
      return;
    case StyleWidths:
      for (Integer k = 1; k <= 10; ++k) g.Mojisyu[k].W = Num(k);
      return;
    case StyleHeights:
      for (Integer k = 1; k <= 10; ++k) g.Mojisyu[k].H = Num(k);
      return;
    case StyleSpacings:
      for (Integer k = 1; k <= 10; ++k) g.Mojisyu[k].D = Num(k);
      return;
    case StyleColours:
      for (Integer k = 1; k <= 10; ++k) g.Mojisyu[k].C = Int(k);
      return;
    case RealSize:
      g.Zusun = true;
      return;
    case Area:
      g.AreaX1 = Num(1);
      g.AreaY1 = Num(2);
      g.AreaX2 = Num(3);
      g.AreaY2 = Num(4);
      return;
    case Palette: {
      const Integer last = a - 1 < kMaxRgb ? a - 1 : kMaxRgb;
      for (Integer k = 1; k <= last; ++k) g.RGB[k] = Int(k);
      return;
    }
    case GroupName:
    case LayerName:
      return Name(f0, cls.kind == GroupName);

    // The running attributes: each but the flags ends a curve.
    case LayerGroup:
    case Layer:
    case Colour:
    case LineType:
    case LineWidth:
    case Font:
    case TextStyle:
    case TextAnchor:
    case PointColour:
      HostAttr(cls.kind, f0, a);
      g.w_CrvFl = false;
      return;
    case AttrFlag:
      g.w_Attr |= 1 << (f0[1] - u'1');  // one flag bit, for the next entity
      return;

    // Curves, dimensions and picked points.
    case CurveOpen:
      ++g.w_CrvNo;
      g.w_CrvFl = true;
      g.w_DimFl = false;
      return;
    case DimensionOn:
      g.w_DimFl = true;
      g.w_CrvFl = false;
      return;
    case ModesOff:
      g.w_CrvFl = false;
      g.w_DimFl = false;
      return;
    case PickedPoint:
      return PickedPointLine(f0);
    case PointNumber:
      return PointNumberLine(f0);

    // Entities.
    case Circle:
      return CircleLine();
    case Arc:
      return ArcLine();
    case Text:
      return TextLine(TextCodeNo(f0), f0);
    case Point:
      return PointLine();
    case Mark:
      return MarkLine();
    case Block:
      return BlockLine();
    case Solid2:
      return Solid2Line();
    case Solid3:
    case Solid4:
      return SolidCorners(a);
    case SectorSolid:
      return CircularSolid(kEntSldC, g.EntSldCN, g.EntSldC);
    case EllipseSolid:
      return CircularSolid(kEntSldE, g.EntSldEN, g.EntSldE);
    case RingSolid:
      return CircularSolid(kEntSldO, g.EntSldON, g.EntSldO);
    case RingSolid2:
      return CircularSolid(kEntSldG, g.EntSldGN, g.EntSldG);
    case FourNumbers:
      return FourNumbersLine();
  }
}

void TJwwLineReader::Name(View f0, bool group) {
  // The name is the rest of the code field and every further field, one
  // space between them.
  String name(f0.substr(3));
  for (Integer k = 1; k < n_; ++k) {
    name.push_back(u' ');
    name.append(Field(k));
  }
  if (g.w_LGrp < 0 || g.w_LGrp > 15) return;
  if (group) {
    g.LGrpName[g.w_LGrp] = std::move(name);
  } else if (g.w_Lay >= 0 && g.w_Lay <= 15) {
    g.LayName[g.w_LGrp * 16 + g.w_Lay] = std::move(name);
  }
}

void TJwwLineReader::HostAttr(LineKind kind, View f0, Integer a) {
  switch (kind) {
    case LineKind::LayerGroup: {
      const Integer b = HexDigit(f0, 2);
      if (g.w_FlgLGrp) {
        g.CurLGrp = b;
        g.w_FlgLGrp = false;
      }
      g.w_LGrp = b;
      if (a >= 2) g.LGrpStat[b] = Int(1);
      return;
    }
    case LineKind::Layer: {
      const Integer b = HexDigit(f0, 2);
      if (g.w_FlgLay) {
        g.CurLay = b;
        g.w_FlgLay = false;
      }
      g.w_Lay = b;
      if (a >= 2 && g.w_LGrp >= 0 && g.w_LGrp < 16) g.LayStat[g.w_LGrp * 16 + b] = Int(1);
      return;
    }
    case LineKind::Colour: {
      const Integer b = IntOf(f0.substr(2));
      if (g.w_FlgCol) {
        g.CurCol = b;
        g.w_FlgCol = false;
      }
      g.w_Col = b;
      if (b == 10 && a >= 2) g.w_SlCol = Int(1);
      return;
    }
    case LineKind::LineType: {
      const Integer b = IntOf(f0.substr(2));
      if (g.w_FlgLtp) {
        g.CurLtp = b;
        g.w_FlgLtp = false;
      }
      g.w_Ltp = b;
      return;
    }
    case LineKind::LineWidth: {
      const Integer b = IntOf(f0.substr(2));
      if (g.w_FlgWid) {
        g.CurWid = b;
        g.w_FlgWid = false;
      }
      g.w_Wid = b;
      g.WidF = true;
      return;
    }
    case LineKind::Font: {
      const View b = f0.substr(3);
      if (g.CurFont.empty()) g.CurFont.assign(b);
      g.w_Font.assign(b);
      return;
    }
    case LineKind::TextStyle: {
      const Integer b = IntOf(f0.substr(2));
      if (g.w_FlgMjs) {
        g.CurMjs = b;
        g.w_FlgMjs = false;
        if (b == 0 && a >= 5) {
          g.CurMjsW = Num(1);
          g.CurMjsH = Num(2);
          g.CurMjsD = Num(3);
          g.CurMjsC = Int(4);
        }
      }
      g.w_Mjs = b;
      if (b == 0 && a >= 5) {
        g.w_MjsW = Num(1);
        g.w_MjsH = Num(2);
        g.w_MjsD = Num(3);
        g.w_MjsC = Int(4);
      }
      return;
    }
    case LineKind::TextAnchor: {
      Integer b = IntOf(OneChar(f0, 2));
      if (b < 0 || b > 8) b = 0;
      g.w_Mbs = b;
      return;
    }
    case LineKind::PointColour:
      g.w_PtCol = IntOf(f0.substr(2));
      return;
    default:
      return;
  }
}

void TJwwLineReader::PickedPointLine(View f0) {
  static constexpr View kSuffix[4] = {u"-", u"ln", u"ci", u"ch"};
  size_t end = f0.size();
  Integer sta = 0;
  for (Integer k = 0; k < 4; ++k) {
    const size_t pos = f0.find(kSuffix[k]);
    if (pos != View::npos && pos >= 2) {
      end = pos;
      sta = k + 1;
    }
  }
  const Integer n = IntOf(f0.substr(2, end - 2));
  if (n < 1 || n > 99) return;
  TJwwIndPoint& p = g.IPoints[n];
  p.flg = true;
  p.x = Num(1);
  p.y = Num(2);
  p.sta = sta;
  ++g.IPointN;
}

void TJwwLineReader::PointNumberLine(View f0) {
  static constexpr View kSuffix[3] = {u"ln", u"ci", u"ch"};
  size_t end = f0.size();
  for (const View s : kSuffix) {
    const size_t pos = f0.find(s);
    if (pos != View::npos && pos >= 3) end = pos;
  }
  g.w_IPNo = IntOf(f0.substr(3, end - 3));
}

void TJwwLineReader::FillText(TJwwEntText& t, Integer no) {
  t.no = no;
  t.cc = g.w_Mbs;
  t.cn = g.w_Mjs;
  const TJwwMojisyu style =
      TextStyleSize(t.cn, {g.w_MjsW, g.w_MjsH, g.w_MjsD, g.w_MjsC}, g.Mojisyu);
  t.mw = style.W;
  t.mh = style.H;
  t.md = style.D;
  g.SetEntAttr(t.att, style.C);
  t.x1 = Num(1);
  t.y1 = Num(2);
  t.x2 = Num(3);
  t.y2 = Num(4);
  t.fo = g.KeepFont(g.w_Font);
  t.st = g.KeepText(Field(5));
}

void TJwwLineReader::TextLine(Integer no, View f0) {
  if (g.w_DimFl && f0 == u"cs") {
    // The text completes the dimension whose line was read before it.
    TJwwEntDim& d = AddEntity(g, kEntDim, g.EntDimN, g.EntDim);
    d.lin = g.EntSunLine;
    d.lin.CrvNo = 0;
    FillText(d.txt, 2);
  } else {
    TJwwEntText& t = AddEntity(g, kEntText, g.EntTextN, g.EntText);
    FillText(t, no);
  }
  EndEntity();
}

void TJwwLineReader::EndEntity() {
  // Attribute flags and the point number belong to one entity; any entity
  // but a four-number line ends a curve and a dimension.
  g.w_Attr = 0;
  g.w_IPNo = 0;
  g.w_CrvFl = false;
  g.w_DimFl = false;
}

void TJwwLineReader::CircleLine() {
  TJwwEntCircle& r = AddEntity(g, kEntCirc, g.EntCircN, g.EntCirc);
  r.cx = Num(1);
  r.cy = Num(2);
  r.cr = Num(3);
  EndEntity();
}

void TJwwLineReader::ArcLine() {
  TJwwEntArc& r = AddEntity(g, kEntArc, g.EntArcN, g.EntArc);
  r.cx = Num(1);
  r.cy = Num(2);
  r.cr = Num(3);
  r.sa = Num(4);
  r.ea = Num(5);
  r.he = Num(6);
  r.ka = Num(7);
  EndEntity();
}

void TJwwLineReader::PointLine() {
  TJwwEntPnt& r = AddEntity(g, kEntPnt, g.EntPntN, g.EntPnt, g.w_PtCol);
  r.px = Num(1);
  r.py = Num(2);
  EndEntity();
}

void TJwwLineReader::MarkLine() {
  TJwwEntMark& r = AddEntity(g, kEntMark, g.EntMarkN, g.EntMark, g.w_PtCol);
  r.px = Num(1);
  r.py = Num(2);
  r.bai = Num(3);
  r.ang = Num(4);
  r.cod = Int(5);
  EndEntity();
}

void TJwwLineReader::BlockLine() {
  TJwwEntBlk& r = AddEntity(g, kEntBlk, g.EntBlkN, g.EntBlk);
  r.px = Num(1);
  r.py = Num(2);
  r.nam = g.KeepText(Field(3));
  EndEntity();
}

void TJwwLineReader::Solid2Line() {
  TJwwEntSld2& r = AddEntity(g, kEntSld2, g.EntSld2N, g.EntSld2);
  r.Color = g.w_SlCol;
  r.x1 = Num(1);
  r.y1 = Num(2);
  r.x2 = Num(3);
  r.y2 = Num(4);
  EndEntity();
}

// Sector and elliptic solids end with their code, ring solids with their
// inner radius.
template <class T>
void TJwwLineReader::CircularSolid(Integer kind, Integer& count, std::vector<T>& list) {
  T& r = AddEntity(g, kind, count, list);
  r.Color = g.w_SlCol;
  r.cx = Num(1);
  r.cy = Num(2);
  r.cr = Num(3);
  r.he = Num(4);
  r.ka = Num(5);
  r.sa = Num(6);
  r.da = Num(7);
  if constexpr (std::is_same_v<T, TJwwEntSldC>)
    r.fl = Int(8);
  else
    r.ri = Num(8);
  EndEntity();
}

void TJwwLineReader::FourNumbersLine() {
  // A four-number line: a line of the open curve, or the dimension line that
  // waits for its text. Curve and dimension mode go on after it.
  TJwwEntLine* l;
  if (g.w_DimFl) {
    l = &g.EntSunLine;
    g.SetEntAttr(l->att);
    l->CrvNo = 0;
  } else {
    l = &AddEntity(g, kEntLine, g.EntLineN, g.EntLine);
    l->CrvNo = g.w_CrvFl ? g.w_CrvNo : 0;
  }
  l->x1 = Num(0);
  l->y1 = Num(1);
  l->x2 = Num(2);
  l->y2 = Num(3);
  g.w_Attr = 0;
  g.w_IPNo = 0;
}

void TJwwLineReader::SolidCorners(Integer a) {
  const Double x1 = Num(1), y1 = Num(2), x2 = Num(3), y2 = Num(4);
  const Double x3 = Num(5), y3 = Num(6), x4 = Num(7), y4 = Num(8);
  const bool c12 = HostCornersMeet(x1, y1, x2, y2);
  const bool c13 = HostCornersMeet(x1, y1, x3, y3);
  const bool c23 = HostCornersMeet(x2, y2, x3, y3);

  auto two = [&](Double ax, Double ay, Double bx, Double by) {
    TJwwEntSld2& r = AddEntity(g, kEntSld2, g.EntSld2N, g.EntSld2);
    r.Color = g.w_SlCol;
    r.x1 = ax; r.y1 = ay; r.x2 = bx; r.y2 = by;
  };
  auto three = [&](Double ax, Double ay, Double bx, Double by, Double cx, Double cy) {
    TJwwEntSld3& r = AddEntity(g, kEntSld3, g.EntSld3N, g.EntSld3);
    r.Color = g.w_SlCol;
    r.x1 = ax; r.y1 = ay; r.x2 = bx; r.y2 = by; r.x3 = cx; r.y3 = cy;
  };

  // A solid whose corners meet is taken as the smaller solid it is.
  if (a == 7) {
    if (c12) two(x1, y1, x3, y3);
    else if (c23) two(x1, y1, x2, y2);
    else three(x1, y1, x2, y2, x3, y3);
  } else {
    const bool c14 = HostCornersMeet(x1, y1, x4, y4);
    const bool c24 = HostCornersMeet(x2, y2, x4, y4);
    const bool c34 = HostCornersMeet(x3, y3, x4, y4);
    if (c12 && c13) two(x1, y1, x4, y4);
    else if (c23 && c24) two(x1, y1, x2, y2);
    else if (c12 && c34) two(x1, y1, x3, y3);
    else if (c14 || c24 || c34) three(x1, y1, x2, y2, x3, y3);
    else if (c13 || c23) three(x1, y1, x2, y2, x4, y4);
    else if (c12) three(x1, y1, x3, y3, x4, y4);
    else {
      TJwwEntSld4& r = AddEntity(g, kEntSld4, g.EntSld4N, g.EntSld4);
      r.Color = g.w_SlCol;
      r.x1 = x1; r.y1 = y1; r.x2 = x2; r.y2 = y2;
      r.x3 = x3; r.y3 = y3; r.x4 = x4; r.y4 = y4;
    }
  }
  EndEntity();
}
