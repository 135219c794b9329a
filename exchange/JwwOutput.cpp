// Writing every listed entity back to the host: the entities the host passed
// and those the tool added, in the order list's order, each with its
// attribute lines and its entity line. Holding Esc stops the output and
// discards what was gathered.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "util/MyFunc.h"

namespace {

// An override argument for layer group or layer counts only within 0..15.
Integer LayerOr(Integer override, Integer stored) {
  return (override >= 0 && override <= 15) ? override : stored;
}

// Any other override counts unless it is -1.
Integer ValueOr(Integer override, Integer stored) {
  return override != -1 ? override : stored;
}

// Whether an order-list index points at an existing record.
bool InList(Integer index, Integer count) { return index >= 0 && index < count; }

}  // namespace

// ---------------------------------------------------------------------------
// Shared steps of the per-kind writers.

void TJGdata::S_EntLayer(const TJwwEntAttr& att, const EntOverrides& o) {
  S_LGrp(LayerOr(o.lgrp, att.LGrp));
  S_Lay(LayerOr(o.lay, att.Lay));
}

void TJGdata::S_EntPen(const TJwwEntAttr& att, const EntOverrides& o) {
  S_Col(ValueOr(o.col, att.Col), 0);
  S_Ltp(ValueOr(o.ltp, att.Ltp), 0);
  S_Wid(ValueOr(o.wid, att.Wid));
}

void TJGdata::S_EntTextStyle(const TJGdata& src, const TJwwEntText& t, const EntOverrides& o) {
  // A text colour override turns any text into a free size with its stored
  // width, height and spacing.
  if (o.tcol == -1)
    S_Mjs(t.cn, t.mw, t.mh, t.md, src.Att(t.att).Col, 0);
  else
    S_Mjs(0, t.mw, t.mh, t.md, o.tcol, 0);
  S_Mbs(ValueOr(o.mbs, t.cc));
  S_Font(t.fo);
}

void TJGdata::S_EntSolidColor(const TJwwEntAttr& att, Integer color, const EntOverrides& o) {
  if (o.col == -1) {
    if (att.Col == 10)
      S_SCol(color);
    else
      S_Col(att.Col, 0);
  } else if (o.col == 10) {
    S_SCol(o.scol);
  } else {
    S_Col(o.col, 0);
  }
}

// ---------------------------------------------------------------------------
// Per-kind writers.

void TJGdata::S_EntLine(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntLine& r = src.EntLine[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntPen(a, o);
  S_Attr(a.Attr);
  S_Line(r.x1, r.y1, r.x2, r.y2);
}

void TJGdata::S_EntPLine(const TJGdata& src, Integer index, Boolean continues, Integer& state,
                         const EntOverrides& o) {
  const TJwwEntLine& r = src.EntLine[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntPen(a, o);
  if (r.CrvNo >= 1 && r.CrvNo != state) {
    S_PLineStart();
    state = r.CrvNo;
  }
  S_Attr(a.Attr);
  S_Line(r.x1, r.y1, r.x2, r.y2);
  // Only a line of an open curve goes on; any other closes its block.
  if (!continues || state < 1) {
    if (state >= 1) S_PLineEnd();
    state = 0;
  }
}

void TJGdata::S_EntCircle(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntCircle& r = src.EntCirc[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntPen(a, o);
  S_Attr(a.Attr);
  S_Circle(r.cx, r.cy, r.cr);
}

void TJGdata::S_EntArc(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntArc& r = src.EntArc[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntPen(a, o);
  S_Attr(a.Attr);
  S_Arc(r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka);
}

void TJGdata::S_EntText(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntText& r = src.EntText[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntTextStyle(src, r, o);
  S_Attr(a.Attr);
  S_Text(r.no, r.x1, r.y1, r.x2, r.y2, r.st);
}

void TJGdata::S_EntTen(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntPnt& r = src.EntPnt[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_PCol(ValueOr(o.col, a.Col), 0);  // att.Col holds the point colour
  S_Wid(ValueOr(o.wid, a.Wid));
  S_Attr(a.Attr);
  S_Ten(r.px, r.py);
}

void TJGdata::S_EntMark(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntMark& r = src.EntMark[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_PCol(ValueOr(o.col, a.Col), 0);
  S_Wid(ValueOr(o.wid, a.Wid));
  S_Attr(a.Attr);
  S_Mark(r.px, r.py, r.bai, r.ang, r.cod);
}

void TJGdata::S_EntDim(const TJGdata& src, Integer index, const EntOverrides& o) {
  // Layers and flags from the dimension, the pen from its line, the style
  // from its text.
  const TJwwEntDim& r = src.EntDim[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntPen(src.Att(r.lin.att), o);
  S_EntTextStyle(src, r.txt, o);
  // A dimension read from the host carries its flags on its measure line (the
  // flag lines stand before that line, which takes them); the tool's own
  // dimensions carry the same flags in both parts. Writing either keeps a
  // host's flagged dimension flagged.
  S_Attr(a.Attr | src.Att(r.lin.att).Attr);
  S_Dim(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2, r.txt.x1, r.txt.y1, r.txt.x2, r.txt.y2,
        r.txt.st);
}

void TJGdata::S_EntSolid2(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntSld2& r = src.EntSld2[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntSolidColor(a, r.Color, o);
  S_Wid(ValueOr(o.wid, a.Wid));
  S_Attr(a.Attr);
  S_Solid2(r.x1, r.y1, r.x2, r.y2);
}

void TJGdata::S_EntSolid3(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntSld3& r = src.EntSld3[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntSolidColor(a, r.Color, o);
  S_Attr(a.Attr);
  S_Solid3(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3);
}

void TJGdata::S_EntSolid4(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntSld4& r = src.EntSld4[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntSolidColor(a, r.Color, o);
  S_Attr(a.Attr);
  S_Solid4(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4);
}

void TJGdata::S_EntSolidC(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntSldC& r = src.EntSldC[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntSolidColor(a, r.Color, o);
  S_Attr(a.Attr);
  S_SolidC(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl);
}

void TJGdata::S_EntSolidD(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntSldC& r = src.EntSldE[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntSolidColor(a, r.Color, o);
  S_Wid(ValueOr(o.wid, a.Wid));
  S_Attr(a.Attr);
  S_SolidD(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl);
}

void TJGdata::S_EntSolidO(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntSldD& r = src.EntSldO[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntSolidColor(a, r.Color, o);
  S_Attr(a.Attr);
  S_SolidO(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri);
}

void TJGdata::S_EntSolidG(const TJGdata& src, Integer index, const EntOverrides& o) {
  const TJwwEntSldD& r = src.EntSldG[static_cast<size_t>(index)];
  const TJwwEntAttr& a = src.Att(r.att);
  S_EntLayer(a, o);
  S_EntSolidColor(a, r.Color, o);
  S_Attr(a.Attr);
  S_SolidG(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri);
}

// ---------------------------------------------------------------------------
// Dispatch and the two walks over the order list.

void TJGdata::S_EntOne(const TJGdata& src, Integer i, const EntOverrides& o) {
  const TJwwEntNo& e = src.EntNo[static_cast<size_t>(i)];
  const Integer n = e.no;
  // An entry whose index lies outside its list writes nothing, like a block.
  switch (e.yn) {
    case kEntLine:
      if (InList(n, src.EntLineN)) S_EntLine(src, n, o);
      break;
    case kEntCirc:
      if (InList(n, src.EntCircN)) S_EntCircle(src, n, o);
      break;
    case kEntArc:
      if (InList(n, src.EntArcN)) S_EntArc(src, n, o);
      break;
    case kEntText:
      if (InList(n, src.EntTextN)) S_EntText(src, n, o);
      break;
    case kEntPnt:
      if (InList(n, src.EntPntN)) S_EntTen(src, n, o);
      break;
    case kEntMark:
      if (InList(n, src.EntMarkN)) S_EntMark(src, n, o);
      break;
    case kEntDim:
      if (InList(n, src.EntDimN)) S_EntDim(src, n, o);
      break;
    case kEntSld2:
      if (InList(n, src.EntSld2N)) S_EntSolid2(src, n, o);
      break;
    case kEntSld3:
      if (InList(n, src.EntSld3N)) S_EntSolid3(src, n, o);
      break;
    case kEntSld4:
      if (InList(n, src.EntSld4N)) S_EntSolid4(src, n, o);
      break;
    case kEntSldC:
      if (InList(n, src.EntSldCN)) S_EntSolidC(src, n, o);
      break;
    case kEntSldE:
      if (InList(n, src.EntSldEN)) S_EntSolidD(src, n, o);
      break;
    case kEntSldO:
      if (InList(n, src.EntSldON)) S_EntSolidO(src, n, o);
      break;
    case kEntSldG:
      if (InList(n, src.EntSldGN)) S_EntSolidG(src, n, o);
      break;
    default:  // blocks the host passed are not written back
      break;
  }
}

void TJGdata::S_EntOne(Integer i, const EntOverrides& o) { S_EntOne(*this, i, o); }

void TJGdata::S_EntAllBegin(EntWalk& walk, Integer a1, Integer a2, Integer a3, Integer a4,
                            Integer a5, Integer a6, Integer a7, Integer a8) {
  walk = EntWalk();
  const Integer o[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
  std::copy(o, o + 8, walk.o_);
  if (Zusun) SendMem(u"bz");
  // The walk writes on from the working set as it stands.
  walk.written_ = Working();
}

Boolean TJGdata::S_EntAllRange(EntWalk& walk, Integer from, Integer to) {
  if (walk.stopped_) return false;
  const EntOverrides o{walk.o_[0], walk.o_[1], walk.o_[2], walk.o_[3],
                       walk.o_[4], walk.o_[5], walk.o_[6], walk.o_[7]};
  std::swap(Working(), walk.written_);
  for (Integer i = from; i < to; ++i) {
    // The key is polled before every hundredth entity only.
    if (walk.walked_++ % 100 == 0 && EscPressed()) {
      StopJwwGaibu();
      walk.stopped_ = true;
      break;
    }
    S_EntOne(i, o);
  }
  std::swap(Working(), walk.written_);
  return !walk.stopped_;
}

void TJGdata::S_EntAllEnd(EntWalk& walk) {
  // The written set stays: the pending one is of no further use.
  std::swap(Working(), walk.written_);
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

void TJGdata::S_EntAll(Integer a1, Integer a2, Integer a3, Integer a4, Integer a5,
                       Integer a6, Integer a7, Integer a8) {
  EntWalk walk;
  S_EntAllBegin(walk, a1, a2, a3, a4, a5, a6, a7, a8);
  S_EntAllRange(walk, 0, EntN);
  S_EntAllEnd(walk);
}

std::vector<std::uint64_t> TJGdata::CurveIndex() const {
  std::vector<std::uint64_t> index;
  for (Integer i = 0; i < EntN; ++i) {
    const Integer crv = S_EntCurveNo(i);
    if (crv >= 1)
      index.push_back(static_cast<std::uint64_t>(crv) << 32 | static_cast<std::uint32_t>(i));
  }
  std::sort(index.begin(), index.end());
  return index;
}

void TJGdata::WritePosition(TJGdata& g, const TJGdata& src, Integer i, const EntOverrides& o,
                            bool curves, Integer& highest) {
  if (curves) {
    const Integer crv = src.S_EntCurveNo(i);
    if (crv >= 1) {
      highest = std::max(highest, crv);
      return;
    }
  }
  // A line of no curve is a plain line, with no block around it.
  g.S_EntOne(src, i, o);
}

void TJGdata::S_EntCurveLine(const TJGdata& src, const std::vector<std::uint64_t>& index,
                             size_t k, Integer& state, const EntOverrides& o) {
  const auto curveAt = [&](size_t j) { return index[j] >> 32; };
  const size_t i = index[k] & 0xFFFFFFFFu;
  const bool continues = k + 1 < index.size() && curveAt(k + 1) == curveAt(k);
  S_EntPLine(src, src.EntNo[i].no, continues, state, o);
}

Integer TJGdata::S_EntCurveNo(Integer i) const {
  const TJwwEntNo& e = EntNo[static_cast<size_t>(i)];
  if (e.yn != kEntLine || !InList(e.no, EntLineN)) return 0;
  return EntLine[static_cast<size_t>(e.no)].CrvNo;
}

void TJGdata::S_EntAllp(Integer a1, Integer a2, Integer a3, Integer a4, Integer a5,
                        Integer a6, Integer a7, Integer a8) {
  CurveWalk walk;
  S_EntAllpBegin(walk, a1, a2, a3, a4, a5, a6, a7, a8);
  while (!walk.Done()) S_EntAllpRange(walk, Integer{1} << 30);
  S_EntAllpEnd(walk);
}

void TJGdata::S_EntAllpBegin(CurveWalk& walk, Integer a1, Integer a2, Integer a3, Integer a4,
                             Integer a5, Integer a6, Integer a7, Integer a8) {
  walk = CurveWalk();
  const Integer o[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
  std::copy(o, o + 8, walk.o_);
  if (Zusun) SendMem(u"bz");
}

// First pass: everything except the lines of curves, in list order. Second
// pass: one block per curve number, in increasing order. The positions of the
// curves' lines are indexed once, sorted by curve number and then by
// position, so each line finds the next line of its curve as the next element
// of the index instead of scanning the order list.
Boolean TJGdata::S_EntAllpRange(CurveWalk& walk, Integer steps) {
  using Phase = CurveWalk::Phase;
  const EntOverrides o{walk.o_[0], walk.o_[1], walk.o_[2], walk.o_[3],
                       walk.o_[4], walk.o_[5], walk.o_[6], walk.o_[7]};
  auto curveAt = [&](size_t k) { return static_cast<Integer>(walk.index_[k] >> 32); };
  auto stop = [&] {
    StopJwwGaibu();
    walk.stopped_ = true;
    walk.phase_ = Phase::Done;
    std::vector<std::uint64_t>().swap(walk.index_);
  };
  for (; steps > 0 && walk.phase_ != Phase::Done; --steps) {
    if (walk.phase_ == Phase::Others) {
      if (walk.pos_ >= EntN) {
        walk.phase_ = walk.highest_ >= 1 ? Phase::Curves : Phase::Done;
        if (walk.phase_ == Phase::Curves) walk.index_ = CurveIndex();
        continue;
      }
      const Integer i = walk.pos_++;
      if (i % 100 == 0 && EscPressed()) {
        stop();
        break;
      }
      WritePosition(*this, *this, i, o, true, walk.highest_);
      continue;
    }
    const size_t k = walk.next_;
    if (k < walk.index_.size() && curveAt(k) == walk.curve_) {
      S_EntCurveLine(*this, walk.index_, k, walk.state_, o);
      ++walk.next_;
      continue;
    }
    // The lines of this curve number are written: on to the next.
    if (walk.curve_ == walk.highest_) {
      walk.phase_ = Phase::Done;
      std::vector<std::uint64_t>().swap(walk.index_);
      continue;
    }
    ++walk.curve_;
    if (EscPressed()) {  // once per curve number in this pass
      stop();
      break;
    }
    walk.state_ = 0;
  }
  return !walk.stopped_;
}

void TJGdata::S_EntAllpEnd(CurveWalk&) {
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

Boolean TJGdata::SaveEntAll(const String& fn, Boolean gatherCurves,
                            const std::array<Integer, 8>& a, platform::FileError* error,
                            size_t partBytes) {
  // Steps between looks at the size of the part. A part is full by the
  // memory it takes, its kept numbers counted as the values they are.
  constexpr Integer kStep = 64;
  auto full = [&] { return t_Mem.footprint() >= partBytes; };
  Boolean saved = false;
  if (SaveEntAllInChunks(fn, gatherCurves, a, error, partBytes, saved)) return saved;
  if (gatherCurves) {
    CurveWalk walk;
    S_EntAllpBegin(walk, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    return SaveTempFileInParts(
        fn,
        [&] {
          while (!walk.Done() && !full()) S_EntAllpRange(walk, kStep);
          if (!walk.Done()) return OutputPart::More;
          S_EntAllpEnd(walk);
          return walk.Stopped() ? OutputPart::Stopped : OutputPart::Last;
        },
        error);
  }
  EntWalk walk;
  Integer at = 0;  // next order position
  S_EntAllBegin(walk, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  return SaveTempFileInParts(
      fn,
      [&] {
        while (at < EntN && !full()) {
          const Integer to = EntN - at > kStep ? at + kStep : EntN;
          at = S_EntAllRange(walk, at, to) ? to : EntN;
        }
        if (at < EntN) return OutputPart::More;
        S_EntAllEnd(walk);
        return walk.Stopped() ? OutputPart::Stopped : OutputPart::Last;
      },
      error);
}
