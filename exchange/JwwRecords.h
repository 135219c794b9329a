// The records of the host-exchange object: one struct per entity kind with
// its attribute part, the picked points, the text style rows and the kind
// codes of the order list.
#pragma once

#include "base/Types.h"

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
