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

  EntN = 0;
  EntNo.clear();
  EntLineN = 0;
  EntLine.clear();
  EntSunLine = TJwwEntLine{};
  EntSunLine.att.Col = 1;
  EntSunLine.att.Ltp = 1;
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

void TJGdata::StopJwwGaibu() {
  t_MemN = 0;
  t_Mem.release();
}

void TJGdata::SetEntNo(Integer a_yn, Integer a_no) {
  TJwwEntNo& e = GrowAppend(EntN, EntNo);
  e.yn = a_yn;
  e.no = a_no;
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

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) { a1 = a2; }

void TJGdata::SendMem(std::u16string_view s) {
  t_Mem.Put(s);
  SendMemLine();
}

// ---------------------------------------------------------------------------
// The line store.

namespace {

// Decodes stored bytes (UTF-8 with lone surrogates as three bytes) back into
// the UTF-16 text they were made from.
void DecodeStored(std::string_view bytes, String& out) {
  // Every byte gives at most one code unit (four bytes give two).
  const size_t start = out.size();
  out.resize(start + bytes.size());
  char16_t* d = out.data() + start;
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = s + bytes.size();
  while (s < end) {
    // Plain ASCII, eight bytes at a time.
    while (end - s >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s, 8);
      if (word & 0x8080808080808080ull) break;
      for (int k = 0; k < 8; ++k) d[k] = s[k];
      d += 8;
      s += 8;
    }
    if (s == end) break;
    const unsigned char b = *s;
    if (b < 0x80) {
      *d++ = b;
      ++s;
    } else if (b < 0xE0) {
      *d++ = static_cast<char16_t>((b & 0x1F) << 6 | (s[1] & 0x3F));
      s += 2;
    } else if (b < 0xF0) {
      *d++ = static_cast<char16_t>((b & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
      s += 3;
    } else {
      const char32_t c = static_cast<char32_t>(b & 0x07) << 18 | (s[1] & 0x3F) << 12 |
                         (s[2] & 0x3F) << 6 | (s[3] & 0x3F);
      *d++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *d++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      s += 4;
    }
  }
  out.resize(static_cast<size_t>(d - out.data()));
}

}  // namespace

String TJwwMemLine::str() const {
  String s;
  s.reserve(bytes_.size());
  DecodeStored(bytes_, s);
  return s;
}

bool operator==(const TJwwMemLine& a, std::u16string_view b) { return a.str() == b; }

void PrintTo(const TJwwMemLine& line, std::ostream* os) {
  *os << '"' << Utf16ToUtf8(line.str()) << '"';
}

void DecodeMemLines(std::string_view bytes, String& out) { DecodeStored(bytes, out); }

TJwwMemLines::~TJwwMemLines() { std::free(data_); }

std::uint64_t TJwwMemLines::EndOf(size_t k) const {
  std::uint64_t high = 0;
  while (high < wraps_.size() && wraps_[high] <= k) ++high;
  return high << 32 | ends_[k];
}

TJwwMemLine TJwwMemLines::operator[](size_t k) const {
  if (k >= ends_.size()) return TJwwMemLine();
  const std::uint64_t begin = k == 0 ? 0 : EndOf(k - 1);
  const std::uint64_t end = EndOf(k) - 2;  // without the CR LF
  return TJwwMemLine(std::string_view(data_ + begin, static_cast<size_t>(end - begin)));
}

void TJwwMemLines::clear() {
  size_ = 0;
  ends_.clear();
  wraps_.clear();
}

void TJwwMemLines::release() {
  clear();
  std::free(data_);
  data_ = nullptr;
  cap_ = 0;
  std::vector<std::uint32_t>().swap(ends_);
  std::vector<std::uint32_t>().swap(wraps_);
}

void TJwwMemLines::reserve(size_t lines, size_t bytes) {
  if (lines > ends_.capacity()) ends_.reserve(lines);
  if (bytes > cap_) Grow(bytes - size_);
}

// The buffer grows with realloc: a big block is moved by remapping its pages
// rather than copied, so growing never holds the text twice.
void TJwwMemLines::Grow(size_t more) {
  size_t want = cap_ + cap_ / 2;
  if (want < size_ + more) want = size_ + more;
  if (want < 4096) want = 4096;
  void* p = std::realloc(data_, want);
  if (!p) {
    // The line being built is dropped, so a caller that goes on after the
    // failure never writes the piece of it that got in.
    size_ = ends_.empty() ? 0 : static_cast<size_t>(EndOf(ends_.size() - 1));
    throw std::bad_alloc();
  }
  data_ = static_cast<char*>(p);
  cap_ = want;
}

void TJwwMemLines::Put(std::u16string_view text) {
  const size_t n = text.size();
  // Room for the longest form: three bytes per code unit.
  if (cap_ - size_ < 3 * n) Grow(3 * n);
  unsigned char* d = reinterpret_cast<unsigned char*>(data_ + size_);
  const char16_t* s = text.data();
  const char16_t* const end = s + n;
  while (s < end) {
    const char16_t u = *s++;
    if (u < 0x80) {
      *d++ = static_cast<unsigned char>(u);
    } else if (u < 0x800) {
      *d++ = static_cast<unsigned char>(0xC0 | u >> 6);
      *d++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else if (u >= 0xD800 && u <= 0xDBFF && s < end && *s >= 0xDC00 && *s <= 0xDFFF) {
      const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (*s++ - 0xDC00);
      *d++ = static_cast<unsigned char>(0xF0 | c >> 18);
      *d++ = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
      *d++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
      *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      *d++ = static_cast<unsigned char>(0xE0 | u >> 12);
      *d++ = static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F));
      *d++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
  }
  size_ = static_cast<size_t>(reinterpret_cast<char*>(d) - data_);
}

void TJwwMemLines::PutFloat(Double x) {
  if (cap_ - size_ < static_cast<size_t>(kNumberChars)) Grow(kNumberChars);
  size_ = static_cast<size_t>(FloatToChars(data_ + size_, x) - data_);
}

void TJwwMemLines::PutInt(Integer v) {
  if (cap_ - size_ < static_cast<size_t>(kNumberChars)) Grow(kNumberChars);
  size_ = static_cast<size_t>(IntToChars(data_ + size_, v) - data_);
}

void TJwwMemLines::EndLine() {
  const size_t start = ends_.empty() ? 0 : static_cast<size_t>(EndOf(ends_.size() - 1));
  Append("\r\n", 2);
  const std::uint64_t end = size_;
  try {
    while (wraps_.size() < (end >> 32))
      wraps_.push_back(static_cast<std::uint32_t>(ends_.size()));
    ends_.push_back(static_cast<std::uint32_t>(end));
  } catch (...) {
    // Without its end the line is not kept, and neither are its bytes.
    size_ = start;
    while (!wraps_.empty() && wraps_.back() == ends_.size()) wraps_.pop_back();
    throw;
  }
}
