// The host-exchange object: the host's drawing state read from the exchange
// file, the entity lists with their order list, the working attribute set and
// the buffer of command lines that goes back to the host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "util/Types.h"

struct TJwwIndPoint {
  Boolean flg = false;
  Double x = 0.0, y = 0.0;
  Integer sta = 0;
};

struct TJwwEntNo {
  Integer yn = 0;
  Integer no = 0;
};

struct TJwwEntAttr {
  Integer IPNo = 0;
  Integer LGrp = 0;
  Integer Lay = 0;
  Integer Col = 0;
  Integer Ltp = 0;
  Integer Wid = 0;
  Integer Attr = 0;
};

struct TJwwEntLine {
  TJwwEntAttr att;
  Integer CrvNo = 0;
  Double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntCircle {
  TJwwEntAttr att;
  Double cx = 0.0, cy = 0.0, cr = 0.0;
};

struct TJwwEntArc {
  TJwwEntAttr att;
  Double cx = 0.0, cy = 0.0, cr = 0.0;
  Double sa = 0.0, ea = 0.0, he = 0.0, ka = 0.0;
};

struct TJwwEntText {
  TJwwEntAttr att;
  Integer no = 0;  // text line kind 0..9 ("ch" .. "c2")
  Integer cc = 0;  // anchor code 0..8
  Integer cn = 0;  // text style: 1..10 a row of Mojisyu, else a free size
  Double mw = 0.0, mh = 0.0, md = 0.0;
  Double x1 = 0.0, y1 = 0.0;  // position
  Double x2 = 0.0, y2 = 0.0;  // direction vector
  String fo;                  // font
  String st;                  // the text
};

struct TJwwEntPnt {
  TJwwEntAttr att;
  Double px = 0.0, py = 0.0;
};

struct TJwwEntMark {
  TJwwEntAttr att;
  Double px = 0.0, py = 0.0;
  Double bai = 0.0;
  Double ang = 0.0;
  Integer cod = 0;
};

struct TJwwEntDim {
  TJwwEntAttr att;
  TJwwEntLine lin;
  TJwwEntText txt;
};

struct TJwwEntBlk {
  TJwwEntAttr att;
  Double px = 0.0, py = 0.0;
  String nam;
};

struct TJwwEntSld2 {
  TJwwEntAttr att;
  Integer Color = 0;
  Double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwEntSld3 {
  TJwwEntAttr att;
  Integer Color = 0;
  Double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct TJwwEntSld4 {
  TJwwEntAttr att;
  Integer Color = 0;
  Double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  Double x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

struct TJwwEntSldC {
  TJwwEntAttr att;
  Integer Color = 0;
  Double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
  Integer fl = 0;
};

struct TJwwEntSldD {
  TJwwEntAttr att;
  Integer Color = 0;
  Double cx = 0.0, cy = 0.0, cr = 0.0, he = 0.0, ka = 0.0, sa = 0.0, da = 0.0;
  Double ri = 0.0;
};

struct TJwwPLine {
  Double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TJwwMojisyu {
  Double W = 0.0;
  Double H = 0.0;
  Double D = 0.0;
  Integer C = 0;
};

// Entity kind codes used by the order list.
enum : Integer {
  kEntLine = 1, kEntCirc = 2, kEntArc = 3, kEntText = 4, kEntPnt = 5,
  kEntMark = 6, kEntDim = 7, kEntBlk = 8, kEntSld2 = 9, kEntSld3 = 10,
  kEntSld4 = 11, kEntSldC = 12, kEntSldE = 13, kEntSldO = 14, kEntSldG = 15
};

// One command line of the output buffer, as its stored bytes. Compares with
// and converts to the UTF-16 text it was given.
class TJwwMemLine {
 public:
  TJwwMemLine() = default;
  explicit TJwwMemLine(std::string_view bytes) : bytes_(bytes) {}
  String str() const;
  operator String() const { return str(); }
  std::string_view bytes() const { return bytes_; }
  friend bool operator==(const TJwwMemLine& a, std::u16string_view b);
  friend bool operator==(const TJwwMemLine& a, const TJwwMemLine& b) {
    return a.bytes_ == b.bytes_;
  }
  friend void PrintTo(const TJwwMemLine& line, std::ostream* os);

 private:
  std::string_view bytes_;
};

// The output buffer of command lines in one growing piece of text: every line
// is kept in UTF-8 (lone surrogates as their own three bytes, so any UTF-16
// text comes back unchanged) followed by CR LF, with the end of each line in a
// list of offsets. A line is written straight into the buffer: Put... appends
// to the open line, EndLine closes it.
class TJwwMemLines {
 public:
  TJwwMemLines() = default;
  ~TJwwMemLines();
  TJwwMemLines(const TJwwMemLines&) = delete;
  TJwwMemLines& operator=(const TJwwMemLines&) = delete;

  // Number of lines written.
  size_t count() const { return ends_.size(); }
  // Entries the buffer reports: the count rounded up to whole blocks of 1000,
  // the way the other lists grow.
  size_t size() const { return (ends_.size() + 999) / 1000 * 1000; }
  size_t capacity() const { return ends_.capacity(); }
  // Line k; an entry past the written lines is empty.
  TJwwMemLine operator[](size_t k) const;

  void clear();    // drops the lines, keeps the storage
  void release();  // drops the lines and gives the storage back
  void reserve(size_t lines, size_t bytes);

  void Put(std::u16string_view text);
  void PutAscii(std::string_view text) { Append(text.data(), text.size()); }
  void PutChar(char c) {
    if (size_ == cap_) Grow(1);
    data_[size_++] = c;
  }
  void PutFloat(Double x);
  void PutInt(Integer v);
  void EndLine();

  // The stored bytes: every line with its CR LF, in order.
  std::string_view all() const { return std::string_view(data_, size_); }
  // Offset just past line k's CR LF.
  std::uint64_t EndOf(size_t k) const;

 private:
  void Append(const char* p, size_t n) {
    if (cap_ - size_ < n) Grow(n);
    std::char_traits<char>::copy(data_ + size_, p, n);
    size_ += n;
  }
  void Grow(size_t more);
  char* data_ = nullptr;
  size_t size_ = 0, cap_ = 0;
  std::vector<std::uint32_t> ends_;    // low 32 bits of each line's end
  std::vector<std::uint32_t> wraps_;   // first line of each further 4 GiB
};

// Appends the UTF-16 text of stored bytes (whole lines of TJwwMemLines::all).
void DecodeMemLines(std::string_view bytes, String& out);

struct TJGdataTestAccess;  // lets tests look at the working attribute set

class TJGdata {
  friend struct TJGdataTestAccess;

 private:
  // Working attribute set: running state while reading, pending attributes
  // while adding, last-written values while writing.
  Boolean w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true,
          w_FlgWid = true, w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true,
          w_FlgPCol = true, w_FlgSCol = true;
  Integer w_IPNo = 0;
  Integer w_LGrp = 0;
  Integer w_Lay = 0;
  Integer w_Col = 1;
  Integer w_Ltp = 1;
  Integer w_Wid = 0;
  Integer w_Mjs = 1;
  Double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
  Integer w_MjsC = 1;
  Integer w_Mbs = 0;
  String w_Font;
  Integer w_Attr = 0;
  Integer w_CrvNo = 0;
  Boolean w_CrvFl = false;
  Boolean w_DimFl = false;
  Integer w_PtCol = 1;
  Integer w_SlCol = 0;

 public:
  Boolean MojiCode = false;
  Double Jikukaku = 0.0;
  String ZumenFile;
  std::array<Double, 16> LGrpScale{};
  Double ZumenXsize = 1189.0, ZumenYsize = 841.0;
  std::array<TJwwMojisyu, 11> Mojisyu{};  // rows 1..10; row 0 unused
  std::array<Integer, 357> RGB{};         // values 1..356; entry 0 unused
  Boolean Zusun = false;
  Double AreaX1 = 0.0, AreaY1 = 0.0, AreaX2 = 0.0, AreaY2 = 0.0;
  Integer CurLGrp = 0, CurLay = 0, CurCol = 1, CurLtp = 1, CurWid = 0, CurMjs = 1;
  Double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
  Integer CurMjsC = 1;
  String CurFont;
  std::vector<TJwwIndPoint> IPoints;  // 100 entries, numbers 1..99 used
  Integer IPointN = 0;
  Boolean WidF = false;
  std::vector<Integer> LGrpStat;      // 16
  std::vector<String> LGrpName;       // 16
  std::vector<Integer> LayStat;       // 256, group * 16 + layer
  std::vector<String> LayName;        // 256

  Integer EntN = 0;
  std::vector<TJwwEntNo> EntNo;
  Integer EntLineN = 0;
  std::vector<TJwwEntLine> EntLine;
  TJwwEntLine EntSunLine;
  Integer EntCircN = 0;
  std::vector<TJwwEntCircle> EntCirc;
  Integer EntArcN = 0;
  std::vector<TJwwEntArc> EntArc;
  Integer EntTextN = 0;
  std::vector<TJwwEntText> EntText;
  Integer EntPntN = 0;
  std::vector<TJwwEntPnt> EntPnt;
  Integer EntMarkN = 0;
  std::vector<TJwwEntMark> EntMark;
  Integer EntDimN = 0;
  std::vector<TJwwEntDim> EntDim;
  Integer EntBlkN = 0;
  std::vector<TJwwEntBlk> EntBlk;
  Integer EntSld2N = 0;
  std::vector<TJwwEntSld2> EntSld2;
  Integer EntSld3N = 0;
  std::vector<TJwwEntSld3> EntSld3;
  Integer EntSld4N = 0;
  std::vector<TJwwEntSld4> EntSld4;
  Integer EntSldCN = 0;
  std::vector<TJwwEntSldC> EntSldC;
  Integer EntSldEN = 0;
  std::vector<TJwwEntSldC> EntSldE;
  Integer EntSldON = 0;
  std::vector<TJwwEntSldD> EntSldO;
  Integer EntSldGN = 0;
  std::vector<TJwwEntSldD> EntSldG;

  Integer t_MemN = 0;
  TJwwMemLines t_Mem;
  Integer t_PLineN = 0;
  std::vector<TJwwPLine> t_PLine;

  // --- life cycle and file level ---
  TJGdata();
  virtual ~TJGdata();
  TJGdata(const TJGdata&) = delete;
  TJGdata& operator=(const TJGdata&) = delete;

  void DataInit();
  void DataFree();
  void StopJwwGaibu();
  void SetEntNo(Integer a_yn, Integer a_no);
  void SetEntAttr(TJwwEntAttr& at);
  Boolean OpenTempFile(const String& fn);
  Boolean SaveTempFile(const String& fn);
  Integer GetColorDisp(Integer col);
  void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);
  void S_Init();
  void SendMem(std::u16string_view s);

  // --- attribute commands ---
  void S_Comment(const String& s);
  void S_Area();
  void S_LGrp(Integer lgrp);
  void S_Lay(Integer lay);
  void S_Col(Integer col, Integer mode);
  void S_Ltp(Integer ltp, Integer mode);
  void S_Wid(Integer wid);
  void S_Mjs(Integer mjs, Double mw, Double mh, Double md, Integer col, Integer mode);
  void S_Mbs(Integer mbs);
  void S_Font(const String& fnt);
  void S_PCol(Integer col, Integer mode);
  void S_SCol(Integer col);
  void S_SColRGB(Integer r, Integer g, Integer b);
  void S_Attr(Integer att);
  void S_Attr(Boolean at1, Boolean at2, Boolean at3, Boolean at4, Boolean at5);
  void S_Attr(Integer at1, Integer at2, Integer at3, Integer at4, Integer at5);

  // --- entity commands ---
  void S_Line(Double x1, Double y1, Double x2, Double y2);
  void S_PLineStart();
  void S_PLineEnd();
  void S_PLine();
  void S_PLineReset();
  void S_PLineSet(Double px1, Double py1, Double px2, Double py2);
  void S_Ten(Double x, Double y);
  void S_Mark(Double x, Double y, Double bai, Double ang, Integer cod);
  void S_Circle(Double x, Double y, Double r);
  void S_Arc(Double x, Double y, Double r, Double sa, Double ea, Double h, Double ka);
  void S_Text(Integer no, Double x1, Double y1, Double x2, Double y2, const String& m);
  void S_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1, Double ty1,
             Double tx2, Double ty2, const String& m);
  void S_Solid2(Double x1, Double y1, Double x2, Double y2);
  void S_Solid3(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3);
  void S_Solid4(Double x1, Double y1, Double x2, Double y2, Double x3, Double y3,
                Double x4, Double y4);
  void S_SolidC(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                Integer cod);
  void S_SolidD(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                Integer cod);
  void S_SolidO(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                Double ri);
  void S_SolidG(Double x, Double y, Double r, Double h, Double ka, Double sa, Double da,
                Double ri);

  // --- entity list output ---
  void S_EntAll(Integer a1, Integer a2, Integer a3, Integer a4, Integer a5, Integer a6,
                Integer a7, Integer a8);
  void S_EntAllp(Integer a1, Integer a2, Integer a3, Integer a4, Integer a5, Integer a6,
                 Integer a7, Integer a8);

  // --- pending-attribute setters ---
  void A_LGrp(Integer lgrp);
  void A_Lay(Integer lay);
  void A_Col(Integer col, Integer mode);
  void A_Ltp(Integer ltp, Integer mode);
  void A_Wid(Integer wid);
  void A_Mjs(Integer mjs, Double mw, Double mh, Double md, Integer col, Integer mode);
  void A_Mbs(Integer mbs);
  void A_Font(const String& fnt);
  void A_PCol(Integer col, Integer mode);
  void A_SCol(Integer col);
  void A_SColRGB(Integer r, Integer g, Integer b);
  void A_Attr(Integer att);

  // --- entity adders, each also with an explicit attribute record ---
  void A_Line(Double ax1, Double ay1, Double ax2, Double ay2);
  void A_Line(const TJwwEntAttr& at, Double ax1, Double ay1, Double ax2, Double ay2);
  void A_Ten(Double ax, Double ay);
  void A_Ten(const TJwwEntAttr& at, Double ax, Double ay);
  void A_Mark(Double ax, Double ay, Double abai, Double aang, Integer acod);
  void A_Mark(const TJwwEntAttr& at, Double ax, Double ay, Double abai, Double aang,
              Integer acod);
  void A_Circle(Double ax, Double ay, Double ar);
  void A_Circle(const TJwwEntAttr& at, Double ax, Double ay, Double ar);
  void A_Arc(Double ax, Double ay, Double ar, Double asa, Double aea, Double ah, Double aka);
  void A_Arc(const TJwwEntAttr& at, Double ax, Double ay, Double ar, Double asa, Double aea,
             Double ah, Double aka);
  void A_Text(Integer ano, Double ax1, Double ay1, Double ax2, Double ay2, const String& am);
  void A_Text(const TJwwEntAttr& at, Integer ano, Double ax1, Double ay1, Double ax2,
              Double ay2, const String& am);
  void A_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1, Double ty1,
             Double tx2, Double ty2, const String& m);
  void A_Dim(const TJwwEntAttr& at, Double lx1, Double ly1, Double lx2, Double ly2,
             Double tx1, Double ty1, Double tx2, Double ty2, const String& m);
  void A_Solid2(Double ax1, Double ay1, Double ax2, Double ay2);
  void A_Solid2(const TJwwEntAttr& at, Double ax1, Double ay1, Double ax2, Double ay2);
  void A_Solid3(Double ax1, Double ay1, Double ax2, Double ay2, Double ax3, Double ay3);
  void A_Solid3(const TJwwEntAttr& at, Double ax1, Double ay1, Double ax2, Double ay2,
                Double ax3, Double ay3);
  void A_Solid4(Double ax1, Double ay1, Double ax2, Double ay2, Double ax3, Double ay3,
                Double ax4, Double ay4);
  void A_Solid4(const TJwwEntAttr& at, Double ax1, Double ay1, Double ax2, Double ay2,
                Double ax3, Double ay3, Double ax4, Double ay4);
  void A_SolidC(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                Double ada, Integer acod);
  void A_SolidC(const TJwwEntAttr& at, Double ax, Double ay, Double ar, Double ah,
                Double aka, Double asa, Double ada, Integer acod);
  void A_SolidD(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                Double ada, Integer acod);
  void A_SolidD(const TJwwEntAttr& at, Double ax, Double ay, Double ar, Double ah,
                Double aka, Double asa, Double ada, Integer acod);
  void A_SolidO(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                Double ada, Double ari);
  void A_SolidO(const TJwwEntAttr& at, Double ax, Double ay, Double ar, Double ah,
                Double aka, Double asa, Double ada, Double ari);
  void A_SolidG(Double ax, Double ay, Double ar, Double ah, Double aka, Double asa,
                Double ada, Double ari);
  void A_SolidG(const TJwwEntAttr& at, Double ax, Double ay, Double ar, Double ah,
                Double aka, Double asa, Double ada, Double ari);

  // Appends one record to a list by the block rule: the count grows first, and
  // when it leaves remainder 1 on division by 1000 the list gets count + 999
  // entries. Returns the new record.
  template <class T>
  static T& GrowAppend(Integer& count, std::vector<T>& list) {
    ++count;
    if (count % 1000 == 1) list.resize(static_cast<size_t>(count) + 999);
    return list[static_cast<size_t>(count) - 1];
  }

 private:
  // --- reader (one line of the exchange file) ---
  void ParseTempLine(const String& line);

  // --- colour and line-type numbering ---
  Integer MapColNo(Integer col);
  Integer MapLtpNo(Integer ltp);

  // --- per-kind writers of the entity list output ---
  void S_EntLine(Integer index, Integer lgrp, Integer lay, Integer col, Integer ltp,
                 Integer wid);
  Boolean S_EntPLine(Integer index, Integer pos, Integer& state, Integer lgrp, Integer lay,
                     Integer col, Integer ltp, Integer wid);
  void S_EntCircle(Integer index, Integer lgrp, Integer lay, Integer col, Integer ltp,
                   Integer wid);
  void S_EntArc(Integer index, Integer lgrp, Integer lay, Integer col, Integer ltp,
                Integer wid);
  void S_EntText(Integer index, Integer lgrp, Integer lay, Integer tcol, Integer mbs);
  void S_EntTen(Integer index, Integer lgrp, Integer lay, Integer col, Integer wid);
  void S_EntMark(Integer index, Integer lgrp, Integer lay, Integer col, Integer wid);
  void S_EntDim(Integer index, Integer lgrp, Integer lay, Integer col, Integer ltp,
                Integer wid, Integer tcol, Integer mbs);
  void S_EntSolid2(Integer index, Integer lgrp, Integer lay, Integer col, Integer scol,
                   Integer wid);
  void S_EntSolid3(Integer index, Integer lgrp, Integer lay, Integer col, Integer scol);
  void S_EntSolid4(Integer index, Integer lgrp, Integer lay, Integer col, Integer scol);
  void S_EntSolidC(Integer index, Integer lgrp, Integer lay, Integer col, Integer scol);
  void S_EntSolidD(Integer index, Integer lgrp, Integer lay, Integer col, Integer scol,
                   Integer wid);
  void S_EntSolidO(Integer index, Integer lgrp, Integer lay, Integer col, Integer scol);
  void S_EntSolidG(Integer index, Integer lgrp, Integer lay, Integer col, Integer scol);
  // Writes the entity at one position of the order list with the overrides.
  void S_EntOne(Integer i, Integer a1, Integer a2, Integer a3, Integer a4, Integer a5,
                Integer a6, Integer a7, Integer a8);

  // Helpers private to one source file are declared below, each block owned
  // by the file named in its comment.
  // [reader helpers: JwwReader.cpp]
  // Splits and interprets one line; OpenTempFile hands lines over without a copy.
  void ParseTempLineView(std::u16string_view line);
  Integer SplitTempLine(std::u16string_view line);
  std::u16string_view TempField(Integer k) const;
  Double TempNum(std::u16string_view s);
  Integer TempInt(std::u16string_view s);
  void ReadHostAttrLine(std::u16string_view f0, Integer a);
  void ReadPickedPoint(std::u16string_view f0);
  void ReadPointNumber(std::u16string_view f0);
  void ReadEntityLine(Integer row, std::u16string_view f0, Integer a);
  void ReadTextLine(Integer no, std::u16string_view f0);
  void FillTempText(TJwwEntText& t, Integer no);
  void ReadSolidCorners(Integer a);
  void EndTempEntity();
  // Fields of the line being read, reused from line to line: each one a view
  // into the line, or into rd_Chars for the field that a double quote joined.
  std::array<std::u16string_view, 400> rd_Field{};
  Integer rd_N = 0;
  String rd_Chars;
  // [line store helpers: JwwGaibu.cpp] closes the line being built in t_Mem.
  void SendMemLine() {
    t_Mem.EndLine();
    ++t_MemN;
  }
  // [output helpers: JwwOutput.cpp]
  void S_EntLayer(const TJwwEntAttr& att, Integer lgrp, Integer lay);
  void S_EntPen(const TJwwEntAttr& att, Integer col, Integer ltp, Integer wid);
  void S_EntTextStyle(const TJwwEntText& t, Integer tcol, Integer mbs);
  void S_EntSolidColor(const TJwwEntAttr& att, Integer color, Integer col, Integer scol);
  // Curve number of the line at order position i; 0 for any other entry.
  Integer S_EntCurveNo(Integer i) const;
};
