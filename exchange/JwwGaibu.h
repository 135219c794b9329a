// The host-exchange object: the host's drawing state read from the exchange
// file, the entity lists with their order list, the working attribute set and
// the buffer of command lines that goes back to the host.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwRecords.h"
#include "exchange/LineStore.h"
#include "exchange/RecordStore.h"
#include "base/Types.h"
#include "platform/Platform.h"

struct TJGdataTestAccess;  // lets tests look at the working attribute set

class TJwwLineReader;  // reads the exchange file's lines into the object

// Largest exchange file read: a bigger one is refused rather than filling the
// memory (the host writes files far smaller).
constexpr std::uint64_t kExchangeMaxFileBytes = std::uint64_t{1} << 30;

// Working attribute set: running state while reading, pending attributes
// while adding, last-written values while writing. Start values: S_Init and
// DataInit. One struct, so that a walk of the output keeps the set it has
// written and swaps it with the working one in one step.
struct TJwwWorkingSet {
  Boolean w_FlgLGrp = false, w_FlgLay = false, w_FlgCol = false, w_FlgLtp = false,
          w_FlgWid = false, w_FlgMjs = false, w_FlgMbs = false, w_FlgFont = false,
          w_FlgPCol = false, w_FlgSCol = false;
  Integer w_IPNo = 0;
  Integer w_LGrp = 0;
  Integer w_Lay = 0;
  Integer w_Col = 0;
  Integer w_Ltp = 0;
  Integer w_Wid = 0;
  Integer w_Mjs = 0;
  Double w_MjsW = 0.0, w_MjsH = 0.0, w_MjsD = 0.0;
  Integer w_MjsC = 0;
  Integer w_Mbs = 0;
  String w_Font;
  Integer w_Attr = 0;
  Integer w_CrvNo = 0;
  Boolean w_CrvFl = false;
  Boolean w_DimFl = false;
  Integer w_PtCol = 0;
  Integer w_SlCol = 0;
  friend bool operator==(const TJwwWorkingSet&, const TJwwWorkingSet&) = default;
};

// The working set is a private part of the object: its members are the
// object's own w_ fields.
class TJGdata : private TJwwWorkingSet {
  friend struct TJGdataTestAccess;
  friend class TJwwLineReader;
  friend class TJwwChunkMakers;  // makes the entity list output on several threads

 public:
  // The host's drawing state. Start values: DataInit.
  Boolean MojiCode;
  Double Jikukaku;
  String ZumenFile;
  std::array<Double, 16> LGrpScale;
  Double ZumenXsize, ZumenYsize;
  std::array<TJwwMojisyu, 11> Mojisyu;  // rows 1..10; row 0 unused
  std::array<Integer, 357> RGB{};       // values 1..356; entry 0 unused, all 0 until read
  Boolean Zusun;
  Double AreaX1, AreaY1, AreaX2, AreaY2;
  Integer CurLGrp, CurLay, CurCol, CurLtp, CurWid, CurMjs;
  Double CurMjsW, CurMjsH, CurMjsD;
  Integer CurMjsC;
  String CurFont;
  std::vector<TJwwIndPoint> IPoints;  // 100 entries, numbers 1..99 used
  Integer IPointN;
  Boolean WidF;
  std::vector<Integer> LGrpStat;      // 16
  std::vector<String> LGrpName;       // 16
  std::vector<Integer> LayStat;       // 256, group * 16 + layer
  std::vector<String> LayName;        // 256

  Integer EntN;
  std::vector<TJwwEntNo> EntNo;
  Integer EntLineN;
  std::vector<TJwwEntLine> EntLine;
  TJwwEntLine EntSunLine;
  Integer EntCircN;
  std::vector<TJwwEntCircle> EntCirc;
  Integer EntArcN;
  std::vector<TJwwEntArc> EntArc;
  Integer EntTextN;
  std::vector<TJwwEntText> EntText;
  Integer EntPntN;
  std::vector<TJwwEntPnt> EntPnt;
  Integer EntMarkN;
  std::vector<TJwwEntMark> EntMark;
  Integer EntDimN;
  std::vector<TJwwEntDim> EntDim;
  Integer EntBlkN;
  std::vector<TJwwEntBlk> EntBlk;
  Integer EntSld2N;
  std::vector<TJwwEntSld2> EntSld2;
  Integer EntSld3N;
  std::vector<TJwwEntSld3> EntSld3;
  Integer EntSld4N;
  std::vector<TJwwEntSld4> EntSld4;
  Integer EntSldCN;
  std::vector<TJwwEntSldC> EntSldC;
  Integer EntSldEN;
  std::vector<TJwwEntSldC> EntSldE;
  Integer EntSldON;
  std::vector<TJwwEntSldD> EntSldO;
  Integer EntSldGN;
  std::vector<TJwwEntSldD> EntSldG;

  Integer t_MemN;
  TJwwMemLines t_Mem;
  Integer t_PLineN;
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
  // Attribute sets of records: the set of an entry, an entry for a set, and
  // the working set kept for a record (with `col` for its colour: points and
  // marks carry the point colour, texts their style's colour).
  const TJwwEntAttr& Att(TJwwAttrId id) const { return attrs_[id]; }
  TJwwAttrId KeepAttr(const TJwwEntAttr& a) { return attrs_.Keep(a); }
  void SetEntAttr(TJwwAttrId& at);
  void SetEntAttr(TJwwAttrId& at, Integer col);
  // Texts of records: a copy kept by this object until its lists are dropped
  // (DataInit, DataFree). KeepFont keeps one copy of each distinct font.
  TJwwText KeepText(std::u16string_view s) { return texts_.Keep(s); }
  TJwwText KeepFont(std::u16string_view s) { return fonts_.KeepShared(s); }
  // Records dropped again by setting the counts back give back the room of
  // their texts: TextsMark before adding them, DropTextsAfter when dropping
  // them (the texts kept in between become invalid; fonts stay).
  TJwwTextStore::Mark TextsMark() const { return texts_.Here(); }
  void DropTextsAfter(const TJwwTextStore::Mark& m) { texts_.DropAfter(m); }
  // True when the file was read. False when there is none (`error`, when
  // given, says NotFound) or it could not be read (any other kind).
  Boolean OpenTempFile(const String& fn, platform::FileError* error = nullptr);
  // False when the write failed; the file at fn is then removed, so the host
  // never takes a partial or stale one, and `error` says why.
  Boolean SaveTempFile(const String& fn, platform::FileError* error = nullptr);
  Integer GetColorDisp(Integer col);
  // The host's free text size: CurMjsW, CurMjsH, CurMjsD and CurMjsC.
  TJwwMojisyu CurFreeSize() const { return {CurMjsW, CurMjsH, CurMjsD, CurMjsC}; }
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
  void S_Font(std::u16string_view fnt);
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
  void S_Text(Integer no, Double x1, Double y1, Double x2, Double y2, std::u16string_view m);
  void S_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1, Double ty1,
             Double tx2, Double ty2, std::u16string_view m);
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

  // S_EntAll in steps, the form it is made of: S_EntAllBegin, S_EntAllRange
  // over the order list part after part, S_EntAllEnd. Between the steps
  // entities may be added, and those already written dropped again by setting
  // the counts back: the walk counts the positions it has passed, so the Esc
  // key is polled where one S_EntAll over the whole list would poll it, and
  // it keeps the attribute set it has written, so that meanwhile the working
  // set holds the pending attributes for adding. The lines are those of one
  // S_EntAll over every part in turn; after S_EntAllEnd the working set is
  // the written one, as after S_EntAll.
  class EntWalk {
   public:
    // True once the Esc key stopped the output (nothing more is written).
    Boolean Stopped() const { return stopped_; }

   private:
    friend class TJGdata;
    Integer o_[8] = {-1, -1, -1, -1, -1, -1, -1, 0};
    Integer walked_ = 0;  // order positions passed so far
    Boolean stopped_ = false;
    // The working attribute set as last written (swapped in while writing).
    TJwwWorkingSet written_;
  };
  // Writes the opening line and takes the working set as the written one.
  void S_EntAllBegin(EntWalk& walk, Integer a1, Integer a2, Integer a3, Integer a4,
                     Integer a5, Integer a6, Integer a7, Integer a8);
  // Writes order positions from .. to-1; false once the Esc key stopped the
  // output (the lines gathered are then dropped, as S_EntAll drops them).
  Boolean S_EntAllRange(EntWalk& walk, Integer from, Integer to);
  // Ends on the host's current layer group and layer, after a stop too.
  void S_EntAllEnd(EntWalk& walk);

  // S_EntAllp in steps, the form it is made of: S_EntAllpBegin, S_EntAllpRange
  // until the walk is done, S_EntAllpEnd. The lines are those of one
  // S_EntAllp, and the Esc key is polled at the same moments. Nothing may be
  // added or dropped between the steps.
  class CurveWalk {
   public:
    // True once the Esc key stopped the output (nothing more is written).
    Boolean Stopped() const { return stopped_; }
    // True once every step is written, or the output stopped.
    Boolean Done() const { return phase_ == Phase::Done; }

   private:
    friend class TJGdata;
    enum class Phase { Others, Curves, Done };
    Integer o_[8] = {-1, -1, -1, -1, -1, -1, -1, 0};
    Phase phase_ = Phase::Others;
    Boolean stopped_ = false;
    Integer pos_ = 0;      // next order position of the first pass
    Integer highest_ = 0;  // highest curve number seen in it
    Integer curve_ = 0;    // curve number being written in the second pass
    Integer state_ = 0;    // the open curve block
    // Order positions of the curves' lines, curve number << 32 | position,
    // sorted; next_ is the next one to write.
    std::vector<std::uint64_t> index_;
    size_t next_ = 0;
  };
  // Writes the opening line.
  void S_EntAllpBegin(CurveWalk& walk, Integer a1, Integer a2, Integer a3, Integer a4,
                      Integer a5, Integer a6, Integer a7, Integer a8);
  // Writes up to `steps` more steps: an order position of the first pass
  // (every entity but the curves' lines), a curve line or the start of a
  // curve number in the second. False once the Esc key stopped the output
  // (the lines gathered are then dropped, as S_EntAllp drops them).
  Boolean S_EntAllpRange(CurveWalk& walk, Integer steps);
  // Ends on the host's current layer group and layer, after a stop too.
  void S_EntAllpEnd(CurveWalk& walk);

  // --- entity list output written while it is made ---
  // What one part of output made for SaveTempFileInParts was.
  enum class OutputPart { More, Last, Stopped };
  // Overrides that keep every entity's own values.
  static constexpr std::array<Integer, 8> kNoOverrides = {-1, -1, -1, -1, -1, -1, -1, 0};
  // Size of the parts of output made while the file is written.
  static constexpr size_t kSavePartBytes = size_t{1} << 20;
  // SaveTempFile for lines that are made while the file is written: part()
  // puts the next lines into t_Mem, which the save has emptied before (the
  // first part goes on from what t_Mem holds), and says whether more follow,
  // this was the last, or the Esc key stopped the output, after which t_Mem
  // holds what remains to be written alone, as after a stop in one go. The
  // file gets the bytes that SaveTempFile would write after all the parts,
  // and a failed write removes it in the same way. A stop after parts went
  // out drops them (a device or standard output keeps what it got). The
  // lines are dropped from t_Mem afterwards.
  Boolean SaveTempFileInParts(const String& fn, const std::function<OutputPart()>& part,
                              platform::FileError* error = nullptr);
  // S_EntAll (or S_EntAllp with gatherCurves) followed by SaveTempFile, with
  // the same bytes written, but made and written about `partBytes` at a time,
  // so the output never exists in memory as a whole.
  Boolean SaveEntAll(const String& fn, Boolean gatherCurves,
                     const std::array<Integer, 8>& overrides = kNoOverrides,
                     platform::FileError* error = nullptr,
                     size_t partBytes = kSavePartBytes);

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
  void A_Text(Integer ano, Double ax1, Double ay1, Double ax2, Double ay2,
              std::u16string_view am);
  void A_Text(const TJwwEntAttr& at, Integer ano, Double ax1, Double ay1, Double ax2,
              Double ay2, std::u16string_view am);
  void A_Dim(Double lx1, Double ly1, Double lx2, Double ly2, Double tx1, Double ty1,
             Double tx2, Double ty2, std::u16string_view m);
  void A_Dim(const TJwwEntAttr& at, Double lx1, Double ly1, Double lx2, Double ly2,
             Double tx1, Double ty1, Double tx2, Double ty2, std::u16string_view m);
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
  // when it leaves remainder 1 on division by the block size the list gets
  // count + block - 1 entries. Returns the new record.
  static constexpr Integer kListBlock = 1000;
  template <class T>
  static T& GrowAppend(Integer& count, std::vector<T>& list) {
    ++count;
    if (count % kListBlock == 1) {
      const size_t need = static_cast<size_t>(count) + kListBlock - 1;
      if (need > list.capacity()) ReserveList(list, std::max(need, 2 * list.size()));
      list.resize(need);
    }
    return list[static_cast<size_t>(count) - 1];
  }
  // Gives a list room for n records in fresh memory that the system is asked
  // to back with large pages before anything is written to it: a big
  // drawing's lists are filled at a page fault for every few thousand
  // records rather than for every hundred.
  template <class T>
  static void ReserveList(std::vector<T>& list, size_t n) {
    if (n <= list.capacity()) return;
    std::vector<T> more;
    more.reserve(n);
    platform::PreferLargePages(more.data(), more.capacity() * sizeof(T));
    more.insert(more.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    list.swap(more);
  }

  // What is about to come, in records beyond each list's count, and the
  // entities about to be written as command lines.
  struct Room {
    size_t lines = 0, texts = 0, entities = 0, dims = 0, blocks = 0, written = 0;
    size_t circles = 0, points = 0, solids = 0;  // each at most, of two or three lists
  };
  // Gives the lists and the output buffer room for `more` in one step, so a
  // big file or table never copies a list while it grows by blocks and the
  // lists never hold much more than their blocks.
  void ReserveFor(const Room& more);
  // Takes the drawing state that the header lines of `host` set (scales,
  // paper, text styles, colours), as reading a file that starts with those
  // lines would: command lines read afterwards take their text sizes and
  // colours from it.
  void TakeDrawingState(const TJGdata& host);
  // Where the biggest lists (lines, texts, the order list) stand in memory:
  // each one's storage, the bytes its records fill and the bytes it has room
  // for. The reading thread readies the room ahead of the records from it.
  struct ListMemory {
    char* data = nullptr;
    size_t filled = 0, room = 0;
  };
  static constexpr size_t kBigLists = 3;
  std::array<ListMemory, kBigLists> BigListMemory();

 private:
  // The characters of the records' texts and block names, their fonts and
  // their attribute sets.
  TJwwTextStore texts_;
  TJwwTextStore fonts_;
  TJwwAttrTable attrs_;

  // --- reader: one line of the exchange file ---
  void ParseTempLine(const String& line);

  // --- colour and line-type numbering ---
  Integer MapColNo(Integer col);
  Integer MapLtpNo(Integer ltp);

  // --- per-kind writers of the entity list output ---
  // The overrides of S_EntAll and S_EntAllp, in their order a1 .. a8: -1 (for
  // the layer group and layer any value outside 0..15) keeps the entity's own.
  struct EntOverrides {
    Integer lgrp, lay, col, ltp, wid, tcol, mbs, scol;
  };
  void S_EntLine(const TJGdata& src, Integer index, const EntOverrides& o);
  // A line of a curve block; `continues` says that the next line written is
  // the next line of the same curve, so the block stays open.
  void S_EntPLine(const TJGdata& src, Integer index, Boolean continues, Integer& state,
                  const EntOverrides& o);
  void S_EntCircle(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntArc(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntText(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntTen(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntMark(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntDim(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntSolid2(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntSolid3(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntSolid4(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntSolidC(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntSolidD(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntSolidO(const TJGdata& src, Integer index, const EntOverrides& o);
  void S_EntSolidG(const TJGdata& src, Integer index, const EntOverrides& o);
  // SaveEntAll on maker threads, chunk by chunk (EntityChunks.cpp), with
  // `saved` what SaveEntAll returns; false, with nothing written, when the
  // machine has no processor to spare or the list is short.
  bool SaveEntAllInChunks(const String& fn, Boolean gatherCurves,
                          const std::array<Integer, 8>& a, platform::FileError* error,
                          size_t partBytes, Boolean& saved);
  // Position i of the first pass of the output, written by `g` from the
  // records of `src`; a line of a curve, where curves are gathered, only
  // counts towards `highest` (JwwOutput.cpp, as the two below).
  static void WritePosition(TJGdata& g, const TJGdata& src, Integer i, const EntOverrides& o,
                            bool curves, Integer& highest);
  // The line at entry k of a curve index (CurveIndex) of `src`, its curve's
  // block kept open when the next entry is of the same curve.
  void S_EntCurveLine(const TJGdata& src, const std::vector<std::uint64_t>& index, size_t k,
                      Integer& state, const EntOverrides& o);
  // Takes from `src` what the attribute commands read besides the working
  // set, so that this object writes `src`'s entities as `src` would.
  void TakeOutputState(const TJGdata& src);
  // Writes the entity at one position of the order list with the overrides.
  // With `src`, as every per-kind writer: the records are those of `src`,
  // the lines and the working set this object's own, so that a maker of a
  // chunk of the output writes the records of the object being saved.
  void S_EntOne(Integer i, const EntOverrides& o);
  void S_EntOne(const TJGdata& src, Integer i, const EntOverrides& o);
  void S_EntPLine(Integer index, Boolean continues, Integer& state, const EntOverrides& o) {
    S_EntPLine(*this, index, continues, state, o);
  }

  // Helpers private to one source file are declared below, each block owned
  // by the file named in its comment.
  // [line store helpers: JwwGaibu.cpp] closes the line being built in t_Mem.
  void SendMemLine() {
    t_Mem.EndLine();
    ++t_MemN;
  }
  // [output helpers: JwwOutput.cpp]
  void S_EntLayer(const TJwwEntAttr& att, const EntOverrides& o);
  void S_EntPen(const TJwwEntAttr& att, const EntOverrides& o);
  void S_EntTextStyle(const TJGdata& src, const TJwwEntText& t, const EntOverrides& o);
  void S_EntSolidColor(const TJwwEntAttr& att, Integer color, const EntOverrides& o);
  // Curve number of the line at order position i; 0 for any other entry.
  Integer S_EntCurveNo(Integer i) const;
  // The order positions of the curves' lines, curve number << 32 | position,
  // sorted: the order in which the second pass of S_EntAllp writes them.
  std::vector<std::uint64_t> CurveIndex() const;
  // The working attribute set as a whole.
  TJwwWorkingSet& Working() { return *this; }
};
