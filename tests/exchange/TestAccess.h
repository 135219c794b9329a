// Lets the tests read and set the working attribute set and call the private
// parts of the host-exchange object.
#pragma once

#include "exchange/JwwGaibu.h"

// Forwards to the w_ members and private calls of one TJGdata. The accessors return references, so
// a test can set a flag or value directly, past the normalising that the setters do, and later
// calls on the same object see it. Only a reference to the object is held, so it must outlive this
// wrapper, and two wrappers on one object share its state.
struct TJGdataTestAccess {
  explicit TJGdataTestAccess(TJGdata& g) : g(g) {}
  TJGdata& g;

  Boolean& FlgLGrp() { return g.w_FlgLGrp; }
  Boolean& FlgLay() { return g.w_FlgLay; }
  Boolean& FlgCol() { return g.w_FlgCol; }
  Boolean& FlgLtp() { return g.w_FlgLtp; }
  Boolean& FlgWid() { return g.w_FlgWid; }
  Boolean& FlgMjs() { return g.w_FlgMjs; }
  Boolean& FlgMbs() { return g.w_FlgMbs; }
  Boolean& FlgFont() { return g.w_FlgFont; }
  Boolean& FlgPCol() { return g.w_FlgPCol; }
  Boolean& FlgSCol() { return g.w_FlgSCol; }
  Integer& IPNo() { return g.w_IPNo; }
  Integer& LGrp() { return g.w_LGrp; }
  Integer& Lay() { return g.w_Lay; }
  Integer& Col() { return g.w_Col; }
  Integer& Ltp() { return g.w_Ltp; }
  Integer& Wid() { return g.w_Wid; }
  Integer& Mjs() { return g.w_Mjs; }
  Double& MjsW() { return g.w_MjsW; }
  Double& MjsH() { return g.w_MjsH; }
  Double& MjsD() { return g.w_MjsD; }
  Integer& MjsC() { return g.w_MjsC; }
  Integer& Mbs() { return g.w_Mbs; }
  String& Font() { return g.w_Font; }
  Integer& Attr() { return g.w_Attr; }
  Integer& CrvNo() { return g.w_CrvNo; }
  Boolean& CrvFl() { return g.w_CrvFl; }
  Boolean& DimFl() { return g.w_DimFl; }
  Integer& PtCol() { return g.w_PtCol; }
  Integer& SlCol() { return g.w_SlCol; }

  void ParseTempLine(const String& line) { g.ParseTempLine(line); }
  Integer MapColNo(Integer col) { return g.MapColNo(col); }
  Integer MapLtpNo(Integer ltp) { return g.MapLtpNo(ltp); }
  using EntOverrides = TJGdata::EntOverrides;
  // The state is passed on by reference, so the caller keeps one variable across consecutive calls
  // and sees what the call leaves in it.
  void S_EntPLine(Integer index, Boolean continues, Integer& state, const EntOverrides& o) {
    g.S_EntPLine(index, continues, state, o);
  }
  void S_EntOne(Integer i, const EntOverrides& o) { g.S_EntOne(i, o); }
};
