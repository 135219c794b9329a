// What the tool writes back reads back as the same drawing: random entity
// lists of every kind are written with S_EntAll, the lines are read into a
// fresh object, and kinds, order, attributes and values are compared.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "tests/exchange/RandomEntities.h"
#include "tests/exchange/TestAccess.h"

namespace {

// Numbers are written with 15 significant digits.
bool Near(Double a, Double b) {
  if (a == b) return true;
  return std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b));
}

struct Compare {
  const TJGdata& o;  // written
  const TJGdata& r;  // read back
  std::ostringstream where;
  bool ok = true;

  void Num(const char* what, Double want, Double got) {
    if (!Near(want, got)) Fail(what, want, got);
  }
  void Int(const char* what, Integer want, Integer got) {
    if (want != got) Fail(what, want, got);
  }
  void Text(const char* what, std::u16string_view want, std::u16string_view got) {
    if (want != got) Fail(what, static_cast<int>(want.size()), static_cast<int>(got.size()));
  }
  template <class T>
  void Fail(const char* what, T want, T got) {
    ADD_FAILURE() << where.str() << ": " << what << " wrote " << want << ", read "
                  << got;
    ok = false;
  }

  // The attributes of a written record and of the record read back.
  const TJwwEntAttr& A(TJwwAttrId id) const { return o.Att(id); }
  const TJwwEntAttr& B(TJwwAttrId id) const { return r.Att(id); }

  // What every writer writes: layer group, layer and flags.
  void Layers(TJwwAttrId wrote, TJwwAttrId read) {
    const TJwwEntAttr &a = A(wrote), &b = B(read);
    Int("layer group", a.LGrp, b.LGrp);
    Int("layer", a.Lay, b.Lay);
    Int("flags", a.Attr, b.Attr);
    // Expected difference: the picked-point number is not written back.
    Int("picked point", 0, b.IPNo);
  }
  // Colour, line type and width of the kinds that write all three.
  void Pen(TJwwAttrId wrote, TJwwAttrId read) {
    Int("colour", A(wrote).Col, B(read).Col);
    Int("line type", A(wrote).Ltp, B(read).Ltp);
    Width(wrote, read);
  }
  // Without any width line in the host's file no width line is written, and
  // every entity reads back with the reader's start width 0.
  void Width(TJwwAttrId wrote, TJwwAttrId read) {
    Int("width", o.WidF ? A(wrote).Wid : 0, B(read).Wid);
  }
  // A solid's RGB value goes out only with colour number 10; otherwise the
  // reader gives it the running solid colour.
  template <class S>
  void SolidColour(const S& a, const S& b) {
    Int("colour", A(a.att).Col, B(b.att).Col);
    if (A(a.att).Col == 10) Int("RGB", a.Color, b.Color);
  }
  void TextPart(const TJwwEntText& a, const TJwwEntText& b) {
    Int("anchor", a.cc, b.cc);
    Int("style", a.cn, b.cn);
    Num("width", a.mw, b.mw);
    Num("height", a.mh, b.mh);
    Num("spacing", a.md, b.md);
    Int("text colour", A(a.att).Col, B(b.att).Col);
    Num("x1", a.x1, b.x1);
    Num("y1", a.y1, b.y1);
    Num("x2", a.x2, b.x2);
    Num("y2", a.y2, b.y2);
    Text("font", a.fo, b.fo);
    Text("text", a.st, b.st);
  }

  void Entity(const TJwwEntNo& e, const TJwwEntNo& f) {
    const size_t i = static_cast<size_t>(e.no), j = static_cast<size_t>(f.no);
    switch (e.yn) {
      case kEntLine: {
        const auto &a = o.EntLine[i], &b = r.EntLine[j];
        Layers(a.att, b.att);
        Pen(a.att, b.att);
        // Expected difference: S_EntAll writes no polyline brackets, so
        // every line reads back as a single line.
        Int("curve", 0, b.CrvNo);
        Num("x1", a.x1, b.x1), Num("y1", a.y1, b.y1);
        Num("x2", a.x2, b.x2), Num("y2", a.y2, b.y2);
        break;
      }
      case kEntCirc: {
        const auto &a = o.EntCirc[i], &b = r.EntCirc[j];
        Layers(a.att, b.att);
        Pen(a.att, b.att);
        Num("cx", a.cx, b.cx), Num("cy", a.cy, b.cy), Num("cr", a.cr, b.cr);
        break;
      }
      case kEntArc: {
        const auto &a = o.EntArc[i], &b = r.EntArc[j];
        Layers(a.att, b.att);
        Pen(a.att, b.att);
        Num("cx", a.cx, b.cx), Num("cy", a.cy, b.cy), Num("cr", a.cr, b.cr);
        Num("sa", a.sa, b.sa), Num("ea", a.ea, b.ea), Num("he", a.he, b.he);
        Num("ka", a.ka, b.ka);
        break;
      }
      case kEntText: {
        // Expected difference: a text writes no line type or width, so it
        // reads back with the running ones.
        const auto &a = o.EntText[i], &b = r.EntText[j];
        Layers(a.att, b.att);
        Int("kind", a.no, b.no);
        TextPart(a, b);
        break;
      }
      case kEntPnt: {
        const auto &a = o.EntPnt[i], &b = r.EntPnt[j];
        Layers(a.att, b.att);
        Int("point colour", A(a.att).Col, B(b.att).Col);
        Width(a.att, b.att);
        Num("px", a.px, b.px), Num("py", a.py, b.py);
        break;
      }
      case kEntMark: {
        const auto &a = o.EntMark[i], &b = r.EntMark[j];
        Layers(a.att, b.att);
        Int("point colour", A(a.att).Col, B(b.att).Col);
        Width(a.att, b.att);
        Num("px", a.px, b.px), Num("py", a.py, b.py);
        Num("bai", a.bai, b.bai), Num("ang", a.ang, b.ang);
        Int("code", a.cod, b.cod);
        break;
      }
      case kEntDim: {
        const auto &a = o.EntDim[i], &b = r.EntDim[j];
        // Expected difference: the flag lines stand before the dimension's
        // measure line, which takes them; the dimension and its text read
        // back without flags.
        Int("layer group", A(a.att).LGrp, B(b.att).LGrp);
        Int("layer", A(a.att).Lay, B(b.att).Lay);
        Int("flags of the measure line", A(a.att).Attr, B(b.lin.att).Attr);
        Int("flags of the dimension", 0, B(b.att).Attr);
        Int("dimension colour", A(a.att).Col, B(b.att).Col);
        Pen(a.lin.att, b.lin.att);
        Num("lx1", a.lin.x1, b.lin.x1), Num("ly1", a.lin.y1, b.lin.y1);
        Num("lx2", a.lin.x2, b.lin.x2), Num("ly2", a.lin.y2, b.lin.y2);
        Int("text kind", 2, b.txt.no);
        TextPart(a.txt, b.txt);
        break;
      }
      // Expected difference for the solids: only the two-point solid and the
      // solid of "se" write a width; the others read back the running one,
      // and none writes a line type.
      case kEntSld2: {
        const auto &a = o.EntSld2[i], &b = r.EntSld2[j];
        Layers(a.att, b.att);
        SolidColour(a, b);
        Width(a.att, b.att);
        Num("x1", a.x1, b.x1), Num("y1", a.y1, b.y1);
        Num("x2", a.x2, b.x2), Num("y2", a.y2, b.y2);
        break;
      }
      case kEntSld3: {
        const auto &a = o.EntSld3[i], &b = r.EntSld3[j];
        Layers(a.att, b.att);
        SolidColour(a, b);
        Num("x1", a.x1, b.x1), Num("y1", a.y1, b.y1), Num("x2", a.x2, b.x2);
        Num("y2", a.y2, b.y2), Num("x3", a.x3, b.x3), Num("y3", a.y3, b.y3);
        break;
      }
      case kEntSld4: {
        const auto &a = o.EntSld4[i], &b = r.EntSld4[j];
        Layers(a.att, b.att);
        SolidColour(a, b);
        Num("x1", a.x1, b.x1), Num("y1", a.y1, b.y1), Num("x2", a.x2, b.x2);
        Num("y2", a.y2, b.y2), Num("x3", a.x3, b.x3), Num("y3", a.y3, b.y3);
        Num("x4", a.x4, b.x4), Num("y4", a.y4, b.y4);
        break;
      }
      case kEntSldC:
      case kEntSldE: {
        const auto& la = e.yn == kEntSldC ? o.EntSldC : o.EntSldE;
        const auto& lb = e.yn == kEntSldC ? r.EntSldC : r.EntSldE;
        const auto &a = la[i], &b = lb[j];
        Layers(a.att, b.att);
        SolidColour(a, b);
        if (e.yn == kEntSldE) Width(a.att, b.att);
        Circular(a, b);
        Int("code", a.fl, b.fl);
        break;
      }
      default: {  // kEntSldO, kEntSldG
        const auto& la = e.yn == kEntSldO ? o.EntSldO : o.EntSldG;
        const auto& lb = e.yn == kEntSldO ? r.EntSldO : r.EntSldG;
        const auto &a = la[i], &b = lb[j];
        Layers(a.att, b.att);
        SolidColour(a, b);
        Circular(a, b);
        Num("ri", a.ri, b.ri);
        break;
      }
    }
  }
  template <class S>
  void Circular(const S& a, const S& b) {
    Num("cx", a.cx, b.cx), Num("cy", a.cy, b.cy), Num("cr", a.cr, b.cr);
    Num("he", a.he, b.he), Num("ka", a.ka, b.ka), Num("sa", a.sa, b.sa);
    Num("da", a.da, b.da);
  }
};

TEST(RoundTrip, WrittenEntitiesReadBackAsWritten) {
  int compared = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    TJGdata out;
    RandomEntities rnd(seed);
    rnd.Fill(out, 250, 5);
    TJGdataTestAccess(out).IPNo() = 3;  // a picked point the reader left
    out.A_Line(0, 0, 1, 1);              // ...taken by this line only on writing
    out.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);

    TJGdata back;
    // The host's text styles are not part of the entity output: the reading
    // side knows the same rows, as the host does.
    back.Mojisyu = out.Mojisyu;
    TJGdataTestAccess reader(back);
    for (Integer k = 0; k < out.t_MemN; ++k) reader.ParseTempLine(out.t_Mem[k].str());
    EXPECT_EQ(back.Zusun, out.Zusun);

    // Expected difference: blocks the host passed are not written back.
    std::vector<TJwwEntNo> want;
    for (Integer k = 0; k < out.EntN; ++k)
      if (out.EntNo[k].yn != kEntBlk) want.push_back(out.EntNo[k]);
    ASSERT_EQ(back.EntN, static_cast<Integer>(want.size())) << "seed " << seed;
    ASSERT_EQ(back.EntBlkN, 0);
    for (size_t k = 0; k < want.size(); ++k) {
      ASSERT_EQ(back.EntNo[k].yn, want[k].yn) << "seed " << seed << " position " << k;
      Compare c{out, back, {}, true};
      c.where << "seed " << seed << " position " << k << " kind " << want[k].yn;
      c.Entity(want[k], back.EntNo[k]);
      if (!c.ok) return;
      ++compared;
    }
  }
  EXPECT_GT(compared, 60 * 150);
}

}  // namespace
