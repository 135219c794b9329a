// Life cycle of the host-exchange object: start values, the order list, the
// pending attributes and the output buffer of command lines.
#include "exchange/JwwGaibu.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <utility>

#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

// The font the host uses when nothing else is said: "<ＭＳ ゴシック>".
const String kDefaultFont = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

// Bytes of an average command line, for the room of the output buffer.
constexpr size_t kBytesPerLine = 32;

// Room for `more` records beyond `count` in whole blocks of the block rule.
template <class T>
void ReserveBlocks(std::vector<T>& list, Integer count, size_t more) {
  if (more == 0) return;
  const size_t block = static_cast<size_t>(TJGdata::kListBlock);
  const size_t need = (static_cast<size_t>(count) + more + block - 1) / block * block;
  TJGdata::ReserveList(list, need);
}

// Drops every entry and gives the storage back.
template <class T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace

TJGdata::TJGdata() { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

void TJGdata::DataInit() {
  // The working attribute set starts as the output reset leaves it; the
  // reader's own state starts empty.
  S_Init();
  w_IPNo = 0;
  w_Attr = 0;
  w_CrvNo = 0;
  w_CrvFl = false;
  w_DimFl = false;

  MojiCode = false;
  Jikukaku = 0.0;
  ZumenFile.clear();
  LGrpScale.fill(1.0);
  ZumenXsize = 1189.0;
  ZumenYsize = 841.0;
  Mojisyu.fill(TJwwMojisyu{});
  for (Integer k = 1; k <= 10; ++k) Mojisyu[k] = TJwwMojisyu{3.0, 3.0, 0.0, 2};
  // RGB keeps the zeros it was built with.
  Zusun = false;
  AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
  CurLGrp = 0;
  CurLay = 0;
  CurCol = 1;
  CurLtp = 1;
  CurWid = 0;
  CurMjs = 1;
  CurMjsW = 2.0;
  CurMjsH = 2.0;
  CurMjsD = 0.0;
  CurMjsC = 1;
  CurFont.clear();

  IPoints.assign(100, TJwwIndPoint{});
  IPointN = 0;
  WidF = false;
  LGrpStat.assign(16, 0);
  LGrpName.assign(16, String());
  LayStat.assign(256, 0);
  LayName.assign(256, String());

  texts_.release();
  fonts_.release();
  attrs_.release();
  EntN = 0;
  EntNo.clear();
  EntLineN = 0;
  EntLine.clear();
  EntSunLine = TJwwEntLine{};
  TJwwEntAttr sunAttr;
  sunAttr.Col = 1;
  sunAttr.Ltp = 1;
  EntSunLine.att = KeepAttr(sunAttr);
  EntSunLine.x2 = 1.0;
  EntCircN = 0;
  EntCirc.clear();
  EntArcN = 0;
  EntArc.clear();
  EntTextN = 0;
  EntText.clear();
  EntPntN = 0;
  EntPnt.clear();
  EntMarkN = 0;
  EntMark.clear();
  EntDimN = 0;
  EntDim.clear();
  EntBlkN = 0;
  EntBlk.clear();
  EntSld2N = 0;
  EntSld2.clear();
  EntSld3N = 0;
  EntSld3.clear();
  EntSld4N = 0;
  EntSld4.clear();
  EntSldCN = 0;
  EntSldC.clear();
  EntSldEN = 0;
  EntSldE.clear();
  EntSldON = 0;
  EntSldO.clear();
  EntSldGN = 0;
  EntSldG.clear();

  t_MemN = 0;
  t_Mem.clear();
  t_PLineN = 0;
  t_PLine.clear();
}

void TJGdata::DataFree() {
  Release(IPoints);
  Release(LGrpStat);
  Release(LGrpName);
  Release(LayStat);
  Release(LayName);
  Release(EntNo);
  Release(EntLine);
  Release(EntCirc);
  Release(EntArc);
  Release(EntText);
  Release(EntPnt);
  Release(EntMark);
  Release(EntDim);
  Release(EntBlk);
  Release(EntSld2);
  Release(EntSld3);
  Release(EntSld4);
  Release(EntSldC);
  Release(EntSldE);
  Release(EntSldO);
  Release(EntSldG);
  texts_.release();
  fonts_.release();
  attrs_.release();
  t_Mem.release();
  Release(t_PLine);
}

void TJGdata::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = 0;
  w_Lay = 0;
  w_Col = 1;
  w_Ltp = 1;
  w_Wid = 0;
  w_Mjs = 1;
  w_MjsW = 2.0;
  w_MjsH = 2.0;
  w_MjsD = 0.0;
  w_MjsC = 1;
  w_Mbs = 0;
  w_Font = kDefaultFont;
  w_PtCol = 1;
  w_SlCol = 0;
}

void TJGdata::ReserveFor(const Room& more) {
  ReserveBlocks(EntLine, EntLineN, more.lines);
  ReserveBlocks(EntText, EntTextN, more.texts);
  ReserveBlocks(EntNo, EntN, more.entities);
  ReserveBlocks(EntDim, EntDimN, more.dims);
  ReserveBlocks(EntBlk, EntBlkN, more.blocks);
  ReserveBlocks(EntCirc, EntCircN, more.circles);
  ReserveBlocks(EntArc, EntArcN, more.circles);
  ReserveBlocks(EntPnt, EntPntN, more.points);
  ReserveBlocks(EntMark, EntMarkN, more.points);
  ReserveBlocks(EntSld2, EntSld2N, more.solids);
  ReserveBlocks(EntSld3, EntSld3N, more.solids);
  ReserveBlocks(EntSld4, EntSld4N, more.solids);
  if (more.written > 0) {
    // At least one line per entity, and an attribute line between many of them.
    const size_t lines = static_cast<size_t>(t_MemN) + more.written + more.written / 2;
    t_Mem.reserve(lines, lines * kBytesPerLine);
  }
}

namespace {

template <class T>
TJGdata::ListMemory MemoryOf(std::vector<T>& list, Integer count) {
  return {reinterpret_cast<char*>(list.data()), static_cast<size_t>(count) * sizeof(T),
          list.capacity() * sizeof(T)};
}

}  // namespace

std::array<TJGdata::ListMemory, TJGdata::kBigLists> TJGdata::BigListMemory() {
  return {MemoryOf(EntLine, EntLineN), MemoryOf(EntText, EntTextN), MemoryOf(EntNo, EntN)};
}

void TJGdata::TakeDrawingState(const TJGdata& host) {
  Jikukaku = host.Jikukaku;
  LGrpScale = host.LGrpScale;
  ZumenXsize = host.ZumenXsize;
  ZumenYsize = host.ZumenYsize;
  Mojisyu = host.Mojisyu;
  RGB = host.RGB;
  Zusun = host.Zusun;
  AreaX1 = host.AreaX1;
  AreaY1 = host.AreaY1;
  AreaX2 = host.AreaX2;
  AreaY2 = host.AreaY2;
}

void TJGdata::TakeOutputState(const TJGdata& src) {
  WidF = src.WidF;
  CurCol = src.CurCol;
  CurLtp = src.CurLtp;
  CurWid = src.CurWid;
  CurMjs = src.CurMjs;
  CurMjsW = src.CurMjsW;
  CurMjsH = src.CurMjsH;
  CurMjsD = src.CurMjsD;
  CurMjsC = src.CurMjsC;
  CurFont = src.CurFont;
}

void TJGdata::StopJwwGaibu() {
  t_MemN = 0;
  t_Mem.release();
}

void TJGdata::SetEntNo(Integer a_yn, Integer a_no) {
  // Past the entry's room the list is full, like memory that runs out.
  if (a_yn < 0 || a_yn > 15 || a_no < 0 || a_no >= (Integer{1} << 28)) throw std::bad_alloc();
  TJwwEntNo& e = GrowAppend(EntN, EntNo);
  e.yn = static_cast<std::uint32_t>(a_yn);
  e.no = static_cast<std::uint32_t>(a_no);
}

void TJGdata::SetEntAttr(TJwwEntAttr& at) {
  at.IPNo = w_IPNo;
  at.LGrp = w_LGrp;
  at.Lay = w_Lay;
  at.Col = w_Col;
  at.Ltp = w_Ltp;
  at.Wid = w_Wid;
  at.Attr = w_Attr;
}

void TJGdata::SetEntAttr(TJwwAttrId& at) {
  TJwwEntAttr a;
  SetEntAttr(a);
  at = KeepAttr(a);
}

void TJGdata::SetEntAttr(TJwwAttrId& at, Integer col) {
  TJwwEntAttr a;
  SetEntAttr(a);
  a.Col = col;
  at = KeepAttr(a);
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) { a1 = a2; }

void TJGdata::SendMem(std::u16string_view s) {
  t_Mem.Put(s);
  SendMemLine();
}
