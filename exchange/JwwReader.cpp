// Reading one line of the host's exchange file: splitting it into fields and
// applying it to the drawing state, the running attributes or the entity lists.
#include <cmath>

#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

namespace {

using View = std::u16string_view;

// A line keeps at most this many fields; characters after the last one are ignored.
constexpr Integer kMaxFields = 400;
// The "hrgb" line fills RGB[1..356]; further values are ignored.
constexpr Integer kMaxRgb = 356;

// Space, tab, double quote and equals sign: the characters that end or stop
// the splitting of a line into fields.
inline bool IsBreak(char16_t c) {
  constexpr unsigned long long kBreaks =
      (1ull << u' ') | (1ull << u'\t') | (1ull << u'"') | (1ull << u'=');
  return c < 64 && ((kBreaks >> c) & 1u);
}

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
  size_t n = 1;
  if (f0[at] >= 0xD800 && f0[at] <= 0xDBFF && at + 1 < f0.size() && f0[at + 1] >= 0xDC00 &&
      f0[at + 1] <= 0xDFFF)
    n = 2;
  return f0.substr(at, n);
}

// Corners of a solid coincide when both coordinates differ by at most 1e-12.
bool SameCorner(Double x1, Double y1, Double x2, Double y2) {
  return std::fabs(x1 - x2) <= 1e-12 && std::fabs(y1 - y2) <= 1e-12;
}

// The text line codes in the order of their kind numbers 0..9.
constexpr View kTextCodes[10] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                 u"cp", u"ct", u"ck", u"cz", u"c2"};

Integer TextCodeNo(View f0) {
  if (f0.size() != 2 || f0[0] != u'c') return -1;
  for (Integer k = 0; k < 10; ++k)
    if (f0 == kTextCodes[k]) return k;
  return -1;
}

// Records a new entity of one kind: its order-list entry, its place in the
// list and the running attributes.
template <class T>
T& AddEntity(TJGdata& g, Integer kind, Integer& count, std::vector<T>& list) {
  g.SetEntNo(kind, count);
  T& r = TJGdata::GrowAppend(count, list);
  g.SetEntAttr(r.att);
  return r;
}

}  // namespace

void TJGdata::ParseTempLine(const String& line) { ParseTempLineView(line); }

Integer TJGdata::SplitTempLine(View line) {
  // A huge joined field gives its room back, so one long line does not keep
  // its size for the rest of the file.
  if (rd_Chars.capacity() > (1u << 16)) String().swap(rd_Chars);
  const char16_t* const end = line.data() + line.size();
  const char16_t* p = line.data();
  const char16_t* start = p;  // where field i begins in the line
  Integer i = 0;
  for (;;) {
    // Everything up to the next space, tab, double quote or equals sign
    // belongs to field i. Other characters, full-width ones and surrogate
    // pairs included, never split.
    while (p < end && !IsBreak(*p)) ++p;
    if (p >= end) break;
    if (*p == u'=') {
      // The equals sign and the rest of the line, spaces included, are field i.
      p = end;
      break;
    }
    if (*p == u'"') {
      // The double quote is dropped and the rest of the line joins field i.
      if (p == start) {
        rd_Field[i] = View(p + 1, static_cast<size_t>(end - p - 1));
      } else {
        rd_Chars.assign(start, static_cast<size_t>(p - start));
        rd_Chars.append(p + 1, static_cast<size_t>(end - p - 1));
        rd_Field[i] = View(rd_Chars);
      }
      return i + 1;
    }
    // A space or tab ends a field that has characters; runs make no empty fields.
    if (p > start) {
      rd_Field[i] = View(start, static_cast<size_t>(p - start));
      if (i + 1 >= kMaxFields) return i + 1;
      ++i;
    }
    start = ++p;
  }
  rd_Field[i] = View(start, static_cast<size_t>(end - start));
  return i + 1;
}

std::u16string_view TJGdata::TempField(Integer k) const {
  return k >= 0 && k < rd_N ? rd_Field[k] : View();
}

Double TJGdata::TempNum(View s) {
  if (s.empty()) return 0.0;
  return StrToFloatSafe(s);
}

Integer TJGdata::TempInt(View s) {
  if (s.empty()) return 0;
  return StrToIntSafe(s);
}

void TJGdata::ParseTempLineView(View line) {
  if (line.empty()) return;
  rd_N = 0;  // no field is valid while splitting
  const Integer a = SplitTempLine(line);
  rd_N = a;
  const View f0 = TempField(0);
  if (a == 1 && f0.empty()) return;

  auto num = [this](Integer k) { return TempNum(TempField(k)); };
  auto integer = [this](Integer k) { return TempInt(TempField(k)); };

  // The codes are tested in a fixed order; codes with different first
  // letters never match the same field, so the letter picks the group and
  // the order holds within it. A line that no code takes is a line of kind 1
  // when it has exactly four fields.
  switch (f0.empty() ? u'\0' : f0[0]) {
    case u'f':
      if (f0.starts_with(u"file=")) {
        ZumenFile.assign(f0.substr(5));
        return;
      }
      break;

    case u'h':  // drawing state and picked points
      if (f0 == u"hk" && a >= 2) {
        Jikukaku = num(1);
        return;
      }
      if (f0 == u"hs" && a >= 17) {
        for (Integer k = 1; k <= 16; ++k) LGrpScale[k - 1] = num(k);
        return;
      }
      if (f0 == u"hzs" && a >= 3) {
        ZumenXsize = num(1);
        ZumenYsize = num(2);
        return;
      }
      if (f0 == u"hcw" && a >= 11) {
        for (Integer k = 1; k <= 10; ++k) Mojisyu[k].W = num(k);
        return;
      }
      if (f0 == u"hch" && a >= 11) {
        for (Integer k = 1; k <= 10; ++k) Mojisyu[k].H = num(k);
        return;
      }
      if (f0 == u"hcd" && a >= 11) {
        for (Integer k = 1; k <= 10; ++k) Mojisyu[k].D = num(k);
        return;
      }
      if (f0 == u"hcc" && a >= 11) {
        for (Integer k = 1; k <= 10; ++k) Mojisyu[k].C = integer(k);
        return;
      }
      if (f0 == u"hn" && a >= 5) {
        AreaX1 = num(1);
        AreaY1 = num(2);
        AreaX2 = num(3);
        AreaY2 = num(4);
        return;
      }
      if (f0 == u"hrgb" && a >= 9) {
        const Integer last = a - 1 < kMaxRgb ? a - 1 : kMaxRgb;
        for (Integer k = 1; k <= last; ++k) RGB[k] = integer(k);
        return;
      }
      if (f0.starts_with(u"hp") && a >= 3) return ReadPickedPoint(f0);
      if (f0.starts_with(u"hhp")) return ReadPointNumber(f0);
      break;

    case u'b':
      if (f0 == u"bz") {
        Zusun = true;
        return;
      }
      break;

    case u'l':  // names, then layer group, layer, colour, line type, width
      if (f0.starts_with(u"lgn") || f0.starts_with(u"lyn")) {
        // The name is the rest of the code field and every further field,
        // one space between them.
        String name(f0.substr(3));
        for (Integer k = 1; k < a; ++k) {
          name.push_back(u' ');
          name.append(TempField(k));
        }
        if (w_LGrp < 0 || w_LGrp > 15) return;
        if (f0[1] == u'g') {
          LGrpName[w_LGrp] = std::move(name);
        } else if (w_Lay >= 0 && w_Lay <= 15) {
          LayName[w_LGrp * 16 + w_Lay] = std::move(name);
        }
        return;
      }
      if (f0.starts_with(u"lg") || f0.starts_with(u"ly") || f0.starts_with(u"lc") ||
          f0.starts_with(u"lt") || f0.starts_with(u"lw")) {
        ReadHostAttrLine(f0, a);
        w_CrvFl = false;  // an attribute line ends a curve
        return;
      }
      break;

    case u'c':  // font, text style, anchor, circles and arcs, texts
      if (f0.starts_with(u"cn") || f0.starts_with(u"cc")) {
        ReadHostAttrLine(f0, a);
        w_CrvFl = false;
        return;
      }
      if (f0 == u"ci" && a == 4) return ReadEntityLine(33, f0, a);
      if (f0 == u"ci" && a >= 8) return ReadEntityLine(34, f0, a);
      if (a >= 6) {
        const Integer no = TextCodeNo(f0);
        if (no >= 0) return ReadTextLine(no, f0);
      }
      break;

    case u'z':
      if (f0.size() == 2 && f0[1] >= u'1' && f0[1] <= u'5') {
        w_Attr |= 1 << (f0[1] - u'1');  // one flag bit, for the next entity
        return;
      }
      break;

    case u'p':  // point colour, curve, points and marks
      if (f0.starts_with(u"pn")) {
        ReadHostAttrLine(f0, a);
        w_CrvFl = false;
        return;
      }
      if (f0 == u"pl") {
        ++w_CrvNo;
        w_CrvFl = true;
        w_DimFl = false;
        return;
      }
      if (f0 == u"pt" && a == 3) return ReadEntityLine(36, f0, a);
      if (f0 == u"pt" && a >= 6) return ReadEntityLine(37, f0, a);
      break;

    case u'm':
      if (f0 == u"msg") {
        w_DimFl = true;
        w_CrvFl = false;
        return;
      }
      break;

    case u'#':
      if (f0.size() == 1) {
        w_CrvFl = false;
        w_DimFl = false;
        return;
      }
      break;

    case u'B':
      if (f0 == u"BL" && a >= 4) return ReadEntityLine(38, f0, a);
      break;

    case u's':  // solids
      if (f0 == u"sl" && a == 5) return ReadEntityLine(39, f0, a);
      if (f0 == u"sl" && (a == 7 || a >= 9)) return ReadSolidCorners(a);
      if (f0 == u"sc" && a >= 9) return ReadEntityLine(42, f0, a);
      if (f0 == u"se" && a >= 9) return ReadEntityLine(43, f0, a);
      if (f0 == u"so" && a >= 9) return ReadEntityLine(44, f0, a);
      if (f0 == u"sg" && a >= 9) return ReadEntityLine(45, f0, a);
      break;

    default:
      break;
  }
  if (a == 4) ReadEntityLine(46, f0, a);
}

void TJGdata::ReadHostAttrLine(View f0, Integer a) {
  if (f0.starts_with(u"lg")) {
    const Integer b = HexDigit(f0, 2);
    if (w_FlgLGrp) {
      CurLGrp = b;
      w_FlgLGrp = false;
    }
    w_LGrp = b;
    if (a >= 2) LGrpStat[b] = TempInt(TempField(1));
  } else if (f0.starts_with(u"ly")) {
    const Integer b = HexDigit(f0, 2);
    if (w_FlgLay) {
      CurLay = b;
      w_FlgLay = false;
    }
    w_Lay = b;
    if (a >= 2 && w_LGrp >= 0 && w_LGrp < 16) LayStat[w_LGrp * 16 + b] = TempInt(TempField(1));
  } else if (f0.starts_with(u"lc")) {
    const Integer b = TempInt(f0.substr(2));
    if (w_FlgCol) {
      CurCol = b;
      w_FlgCol = false;
    }
    w_Col = b;
    if (b == 10 && a >= 2) w_SlCol = TempInt(TempField(1));
  } else if (f0.starts_with(u"lt")) {
    const Integer b = TempInt(f0.substr(2));
    if (w_FlgLtp) {
      CurLtp = b;
      w_FlgLtp = false;
    }
    w_Ltp = b;
  } else if (f0.starts_with(u"lw")) {
    const Integer b = TempInt(f0.substr(2));
    if (w_FlgWid) {
      CurWid = b;
      w_FlgWid = false;
    }
    w_Wid = b;
    WidF = true;
  } else if (f0.starts_with(u"cn$")) {
    const View b = f0.substr(3);
    if (CurFont.empty()) CurFont.assign(b);
    w_Font.assign(b);
  } else if (f0.starts_with(u"cn")) {
    const Integer b = TempInt(f0.substr(2));
    if (w_FlgMjs) {
      CurMjs = b;
      w_FlgMjs = false;
      if (b == 0 && a >= 5) {
        CurMjsW = TempNum(TempField(1));
        CurMjsH = TempNum(TempField(2));
        CurMjsD = TempNum(TempField(3));
        CurMjsC = TempInt(TempField(4));
      }
    }
    w_Mjs = b;
    if (b == 0 && a >= 5) {
      w_MjsW = TempNum(TempField(1));
      w_MjsH = TempNum(TempField(2));
      w_MjsD = TempNum(TempField(3));
      w_MjsC = TempInt(TempField(4));
    }
  } else if (f0.starts_with(u"cc")) {
    Integer b = TempInt(OneChar(f0, 2));
    if (b < 0 || b > 8) b = 0;
    w_Mbs = b;
  } else {  // "pn"
    w_PtCol = TempInt(f0.substr(2));
  }
}

void TJGdata::ReadPickedPoint(View f0) {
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
  const Integer n = TempInt(f0.substr(2, end - 2));
  if (n < 1 || n > 99) return;
  TJwwIndPoint& p = IPoints[n];
  p.flg = true;
  p.x = TempNum(TempField(1));
  p.y = TempNum(TempField(2));
  p.sta = sta;
  ++IPointN;
}

void TJGdata::ReadPointNumber(View f0) {
  static constexpr View kSuffix[3] = {u"ln", u"ci", u"ch"};
  size_t end = f0.size();
  for (const View s : kSuffix) {
    const size_t pos = f0.find(s);
    if (pos != View::npos && pos >= 3) end = pos;
  }
  w_IPNo = TempInt(f0.substr(3, end - 3));
}

void TJGdata::FillTempText(TJwwEntText& t, Integer no) {
  SetEntAttr(t.att);
  t.no = no;
  t.cc = w_Mbs;
  t.cn = w_Mjs;
  if (t.cn >= 1 && t.cn <= 10) {
    const TJwwMojisyu& m = Mojisyu[t.cn];
    t.mw = m.W;
    t.mh = m.H;
    t.md = m.D;
    t.att.Col = m.C;
  } else {
    t.mw = w_MjsW;
    t.mh = w_MjsH;
    t.md = w_MjsD;
    t.att.Col = w_MjsC;
  }
  t.x1 = TempNum(TempField(1));
  t.y1 = TempNum(TempField(2));
  t.x2 = TempNum(TempField(3));
  t.y2 = TempNum(TempField(4));
  t.fo = w_Font;
  t.st.assign(TempField(5));
}

void TJGdata::ReadTextLine(Integer no, View f0) {
  if (w_DimFl && f0 == u"cs") {
    // The text completes the dimension whose line was read before it.
    TJwwEntDim& d = AddEntity(*this, kEntDim, EntDimN, EntDim);
    d.lin = EntSunLine;
    d.lin.CrvNo = 0;
    FillTempText(d.txt, 2);
  } else {
    TJwwEntText& t = AddEntity(*this, kEntText, EntTextN, EntText);
    FillTempText(t, no);
  }
  EndTempEntity();
}

void TJGdata::EndTempEntity() {
  // Attribute flags and the point number belong to one entity; any entity
  // but a four-number line ends a curve and a dimension.
  w_Attr = 0;
  w_IPNo = 0;
  w_CrvFl = false;
  w_DimFl = false;
}

void TJGdata::ReadEntityLine(Integer row, View f0, Integer a) {
  (void)f0;
  (void)a;
  auto num = [this](Integer k) { return TempNum(TempField(k)); };
  switch (row) {
    case 33: {
      TJwwEntCircle& r = AddEntity(*this, kEntCirc, EntCircN, EntCirc);
      r.cx = num(1);
      r.cy = num(2);
      r.cr = num(3);
      break;
    }
    case 34: {
      TJwwEntArc& r = AddEntity(*this, kEntArc, EntArcN, EntArc);
      r.cx = num(1);
      r.cy = num(2);
      r.cr = num(3);
      r.sa = num(4);
      r.ea = num(5);
      r.he = num(6);
      r.ka = num(7);
      break;
    }
    case 36: {
      TJwwEntPnt& r = AddEntity(*this, kEntPnt, EntPntN, EntPnt);
      r.att.Col = w_PtCol;
      r.px = num(1);
      r.py = num(2);
      break;
    }
    case 37: {
      TJwwEntMark& r = AddEntity(*this, kEntMark, EntMarkN, EntMark);
      r.att.Col = w_PtCol;
      r.px = num(1);
      r.py = num(2);
      r.bai = num(3);
      r.ang = num(4);
      r.cod = TempInt(TempField(5));
      break;
    }
    case 38: {
      TJwwEntBlk& r = AddEntity(*this, kEntBlk, EntBlkN, EntBlk);
      r.px = num(1);
      r.py = num(2);
      r.nam.assign(TempField(3));
      break;
    }
    case 39: {
      TJwwEntSld2& r = AddEntity(*this, kEntSld2, EntSld2N, EntSld2);
      r.Color = w_SlCol;
      r.x1 = num(1);
      r.y1 = num(2);
      r.x2 = num(3);
      r.y2 = num(4);
      break;
    }
    case 42:
    case 43: {
      TJwwEntSldC& r = row == 42 ? AddEntity(*this, kEntSldC, EntSldCN, EntSldC)
                                 : AddEntity(*this, kEntSldE, EntSldEN, EntSldE);
      r.Color = w_SlCol;
      r.cx = num(1);
      r.cy = num(2);
      r.cr = num(3);
      r.he = num(4);
      r.ka = num(5);
      r.sa = num(6);
      r.da = num(7);
      r.fl = TempInt(TempField(8));
      break;
    }
    case 44:
    case 45: {
      TJwwEntSldD& r = row == 44 ? AddEntity(*this, kEntSldO, EntSldON, EntSldO)
                                 : AddEntity(*this, kEntSldG, EntSldGN, EntSldG);
      r.Color = w_SlCol;
      r.cx = num(1);
      r.cy = num(2);
      r.cr = num(3);
      r.he = num(4);
      r.ka = num(5);
      r.sa = num(6);
      r.da = num(7);
      r.ri = num(8);
      break;
    }
    case 46: {
      // A four-number line: a line of the open curve, or the dimension line
      // that waits for its text. Curve and dimension mode go on after it.
      TJwwEntLine* l;
      if (w_DimFl) {
        l = &EntSunLine;
        SetEntAttr(l->att);
        l->CrvNo = 0;
      } else {
        l = &AddEntity(*this, kEntLine, EntLineN, EntLine);
        l->CrvNo = w_CrvFl ? w_CrvNo : 0;
      }
      l->x1 = num(0);
      l->y1 = num(1);
      l->x2 = num(2);
      l->y2 = num(3);
      w_Attr = 0;
      w_IPNo = 0;
      return;
    }
    default:
      return;
  }
  EndTempEntity();
}

void TJGdata::ReadSolidCorners(Integer a) {
  auto num = [this](Integer k) { return TempNum(TempField(k)); };
  const Double x1 = num(1), y1 = num(2), x2 = num(3), y2 = num(4);
  const Double x3 = num(5), y3 = num(6), x4 = num(7), y4 = num(8);
  const bool c12 = SameCorner(x1, y1, x2, y2);
  const bool c13 = SameCorner(x1, y1, x3, y3);
  const bool c23 = SameCorner(x2, y2, x3, y3);

  auto two = [&](Double ax, Double ay, Double bx, Double by) {
    TJwwEntSld2& r = AddEntity(*this, kEntSld2, EntSld2N, EntSld2);
    r.Color = w_SlCol;
    r.x1 = ax; r.y1 = ay; r.x2 = bx; r.y2 = by;
  };
  auto three = [&](Double ax, Double ay, Double bx, Double by, Double cx, Double cy) {
    TJwwEntSld3& r = AddEntity(*this, kEntSld3, EntSld3N, EntSld3);
    r.Color = w_SlCol;
    r.x1 = ax; r.y1 = ay; r.x2 = bx; r.y2 = by; r.x3 = cx; r.y3 = cy;
  };

  if (a == 7) {
    if (c12) two(x1, y1, x3, y3);
    else if (c23) two(x1, y1, x2, y2);
    else three(x1, y1, x2, y2, x3, y3);
  } else {
    const bool c14 = SameCorner(x1, y1, x4, y4);
    const bool c24 = SameCorner(x2, y2, x4, y4);
    const bool c34 = SameCorner(x3, y3, x4, y4);
    if (c12 && c13) two(x1, y1, x4, y4);
    else if (c23 && c24) two(x1, y1, x2, y2);
    else if (c12 && c34) two(x1, y1, x3, y3);
    else if (c14 || c24 || c34) three(x1, y1, x2, y2, x3, y3);
    else if (c13 || c23) three(x1, y1, x2, y2, x4, y4);
    else if (c12) three(x1, y1, x3, y3, x4, y4);
    else {
      TJwwEntSld4& r = AddEntity(*this, kEntSld4, EntSld4N, EntSld4);
      r.Color = w_SlCol;
      r.x1 = x1; r.y1 = y1; r.x2 = x2; r.y2 = y2;
      r.x3 = x3; r.y3 = y3; r.x4 = x4; r.y4 = y4;
    }
  }
  EndTempEntity();
}
