/*
 * Turns a drawing into the text of an SVG picture, with an optional overlay of the table cells
 * found in it. The builder first flattens the entities into a list of simple shapes, in the
 * drawing's own order and with y up. The renderer then measures that list to fix the view box and
 * the width of one pixel in drawing units. Only after that can it write the shapes, because line
 * widths, dashes and dots are multiples of that pixel. The writing helpers append to one string,
 * and y is negated at that point, since SVG counts y downwards.
 */
#include "cli/SvgPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "exchange/Format.h"
#include "exchange/TextBox.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
  double x, y;
};

// One thing to draw, in drawing coordinates (y up).
struct Prim {
  enum Kind { kPolyline, kPolygon, kCircle, kDot, kText } kind = kPolyline;
  std::vector<Pt> pts;  // polyline/polygon points; circle/dot/text: pts[0]
  double r = 0.0;       // circle radius
  // Red is the low byte, so 255 is pure red and is written as #ff0000.
  int rgb = 0;          // packed red + green * 256 + blue * 65536
  bool dashed = false;
  // texts: pts[0] is the left end of the baseline
  double angle = 0.0;   // degrees, counter-clockwise
  // Serves as the font size and as the height of the text's box when the picture is measured.
  double size = 0.0;    // character height
  double length = 0.0;  // drawn length along the baseline
  String text;
};

// The first point sets both corners, so the zero start values never count: a lone point (500, 300)
// gives 500 to 500 in x, not 0 to 500.
struct Bounds {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool any = false;
  void Add(double x, double y) {
    // One NaN or infinite coordinate would spoil the view box for the whole picture, so such a
    // point is left out of the measuring.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!any) {
      minX = maxX = x;
      minY = maxY = y;
      any = true;
      return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

// Points of an elliptical arc: centre c, major radius r, flattening he (minor
// over major axis), tilt ka and the angles in degrees, measured in the
// ellipse's own frame. A sweep of zero or a full turn gives the whole ellipse.
std::vector<Pt> EllipsePoints(double cx, double cy, double r, double he, double ka,
                              double startDeg, double sweepDeg) {
  // The tolerance catches sweeps that rounding left just beside 0 or 360. A sweep beyond a full
  // turn is cut to one turn as well.
  if (std::fabs(sweepDeg) < kExchangeTol || std::fabs(sweepDeg) >= 360.0 - kExchangeTol)
    sweepDeg = 360.0;
  // One chord covers at most 4 degrees, with at least 8 chords: 90 degrees gives 23 chords and 24
  // points, 10 degrees gives 8 chords.
  const int steps = std::max(8, static_cast<int>(std::ceil(std::fabs(sweepDeg) / 4.0)));
  const double cosK = std::cos(ka * kPi / 180.0), sinK = std::sin(ka * kPi / 180.0);
  std::vector<Pt> pts;
  pts.reserve(static_cast<size_t>(steps) + 1);
  // Both ends are included, so a whole ellipse ends on its first point and an open polyline still
  // looks closed.
  for (int i = 0; i <= steps; ++i) {
    const double t = (startDeg + sweepDeg * i / steps) * kPi / 180.0;
    // The angle is the ellipse's parameter, not the direction seen from the centre: r 10, he 0.5
    // and 45 degrees give (7.07, 3.54), which lies at about 27 degrees.
    const double lx = r * std::cos(t), ly = r * he * std::sin(t);
    pts.push_back({cx + lx * cosK - ly * sinK, cy + lx * sinK + ly * cosK});
  }
  return pts;
}

// Build appends to prims, so it is called once per builder and prims is read afterwards. The order
// of prims is the painting order: a later shape covers an earlier one.
class PreviewBuilder {
 public:
  explicit PreviewBuilder(TJGdata& jg) : jg_(jg) {}

  std::vector<Prim> prims;

  void Build() {
    // EntNo lists the entities across all kinds: yn picks the array and no is the index in it.
    // Walking the arrays one by one instead would lose which entity lies on top.
    for (Integer i = 0; i < jg_.EntN; ++i) {
      const TJwwEntNo& e = jg_.EntNo[static_cast<size_t>(i)];
      const size_t n = static_cast<size_t>(e.no);
      switch (e.yn) {
        case kEntLine: Line(jg_.EntLine[n]); break;
        case kEntCirc: Circle(jg_.EntCirc[n]); break;
        case kEntArc: Arc(jg_.EntArc[n]); break;
        case kEntText: Text(jg_.EntText[n]); break;
        case kEntPnt: Point(jg_.EntPnt[n]); break;
        case kEntMark: Mark(jg_.EntMark[n]); break;
        case kEntDim:
          Line(jg_.EntDim[n].lin);
          Text(jg_.EntDim[n].txt);
          break;
        case kEntSld2: Solid2(jg_.EntSld2[n]); break;
        case kEntSld3: Solid3(jg_.EntSld3[n]); break;
        case kEntSld4: Solid4(jg_.EntSld4[n]); break;
        case kEntSldC: SolidSector(jg_.EntSldC[n]); break;
        case kEntSldE: SolidSector(jg_.EntSldE[n]); break;
        case kEntSldO: SolidRing(jg_.EntSldO[n]); break;
        case kEntSldG: SolidRing(jg_.EntSldG[n]); break;
        default: break;  // blocks are not drawn (they are not written back either)
      }
    }
  }

 private:
  TJGdata& jg_;

  int Colour(TJwwAttrId att) { return jg_.GetColorDisp(jg_.Att(att).Col); }
  // Line type 1 is drawn solid; every other type gets the same dash pattern.
  bool Dashed(TJwwAttrId att) { return jg_.Att(att).Ltp != 1; }
  int SolidColour(TJwwAttrId att, Integer rgb) {
    const Integer col = jg_.Att(att).Col;
    // A solid with colour number 10 carries its own colour, of which the low 24 bits are kept.
    // Other numbers are looked up like the colour of a line.
    return col == 10 ? (rgb & 0xFFFFFF) : jg_.GetColorDisp(col);
  }

  void Add(Prim p) { prims.push_back(std::move(p)); }

  void Line(const TJwwEntLine& l) {
    Prim p;
    p.pts = {{l.x1, l.y1}, {l.x2, l.y2}};
    p.rgb = Colour(l.att);
    p.dashed = Dashed(l.att);
    Add(std::move(p));
  }
  void Circle(const TJwwEntCircle& c) {
    Prim p;
    p.kind = Prim::kCircle;
    p.pts = {{c.cx, c.cy}};
    p.r = c.cr;
    p.rgb = Colour(c.att);
    p.dashed = Dashed(c.att);
    Add(std::move(p));
  }
  void Arc(const TJwwEntArc& a) {
    double sweep = a.ea - a.sa;
    // From 350 to 10 degrees the difference is -340, which becomes a sweep of 20. Equal angles
    // give 0, which EllipsePoints draws as a whole ellipse.
    if (sweep < 0) sweep += 360.0;  // arcs run counter-clockwise from start to end
    Prim p;
    p.pts = EllipsePoints(a.cx, a.cy, a.cr, a.he, a.ka, a.sa, sweep);
    p.rgb = Colour(a.att);
    p.dashed = Dashed(a.att);
    Add(std::move(p));
  }
  void Text(const TJwwEntText& t) {
    // A text with nothing to see is dropped here, so it cannot widen the picture either.
    if (!HasVisibleChars(t.st)) return;
    if (NoDirection(t.x2, t.y2)) return;
    const TextBox box = DrawnTextBox(t);
    Prim p;
    p.kind = Prim::kText;
    // x2 and y2 are a direction, not an end point: (0, 5) gives 90 degrees. A text without a
    // direction has already returned above.
    p.angle = std::atan2(t.y2, t.x2) * 180.0 / kPi;
    p.size = box.height;
    p.length = box.length;
    p.pts = {{box.x, box.y}};
    p.rgb = Colour(t.att);
    p.text = t.st;
    Add(std::move(p));
  }
  void Point(const TJwwEntPnt& pt) {
    Prim p;
    p.kind = Prim::kDot;
    p.pts = {{pt.px, pt.py}};
    p.rgb = Colour(pt.att);
    Add(std::move(p));
  }
  void Mark(const TJwwEntMark& m) {
    // A small cross scaled by the mark's factor, turned by its angle.
    const double s = std::fabs(MarkFactor(m.bai));
    const double a = m.ang * kPi / 180.0;
    for (int k = 0; k < 2; ++k) {
      // The two strokes stand at 45 and 135 degrees to the mark's angle. Both pass through its
      // point and reach s to either side, so a stroke is 2 * s long.
      const double b = a + kPi / 4 + k * kPi / 2;
      Prim p;
      p.pts = {{m.px - s * std::cos(b), m.py - s * std::sin(b)},
               {m.px + s * std::cos(b), m.py + s * std::sin(b)}};
      p.rgb = Colour(m.att);
      Add(std::move(p));
    }
  }
  void Polygon(std::vector<Pt> pts, int rgb) {
    Prim p;
    p.kind = Prim::kPolygon;
    p.pts = std::move(pts);
    p.rgb = rgb;
    Add(std::move(p));
  }
  // A two-point solid is the axis-parallel rectangle on its two corners.
  void Solid2(const TJwwEntSld2& s) {
    // The corners go round the rectangle; listing the two given corners next to each other would
    // make the outline cross itself.
    Polygon({{s.x1, s.y1}, {s.x2, s.y1}, {s.x2, s.y2}, {s.x1, s.y2}},
            SolidColour(s.att, s.Color));
  }
  void Solid3(const TJwwEntSld3& s) {
    Polygon({{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}}, SolidColour(s.att, s.Color));
  }
  void Solid4(const TJwwEntSld4& s) {
    Polygon({{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}, {s.x4, s.y4}},
            SolidColour(s.att, s.Color));
  }
  // Circular solids: the sector from sa over da degrees (a whole ellipse when
  // da is 0 or a full turn).
  void SolidSector(const TJwwEntSldC& s) {
    std::vector<Pt> pts = EllipsePoints(s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da);
    // The centre turns the arc into a slice; without it the polygon would close along the chord. A
    // whole ellipse needs no centre.
    if (!IsZero(s.da) && std::fabs(s.da) < 360.0 - kExchangeTol) pts.push_back({s.cx, s.cy});
    Polygon(std::move(pts), SolidColour(s.att, s.Color));
  }
  // Ring solids: the band between the inner radius ri and the outer radius.
  void SolidRing(const TJwwEntSldD& s) {
    std::vector<Pt> pts = EllipsePoints(s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da);
    std::vector<Pt> in = EllipsePoints(s.cx, s.cy, s.ri, s.he, s.ka, s.sa, s.da);
    // The inner arc runs backwards, so the outline goes out along one arc and home along the
    // other. For a full turn the opposite directions also keep the hole open under SVG's default
    // nonzero fill rule; with the same direction it would be filled.
    pts.insert(pts.end(), in.rbegin(), in.rend());
    Polygon(std::move(pts), SolidColour(s.att, s.Color));
  }
};

// ---- writing ----

void Num(std::string& out, double v) {
  char buf[40];
  if (!std::isfinite(v)) v = 0.0;
  // This also turns a negative zero, which negating y can give, into a plain 0.
  if (std::fabs(v) < 1e-12) v = 0.0;
  std::snprintf(buf, sizeof buf, "%.10g", v);
  out += buf;
}

void Colour(std::string& out, int rgb) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF,
                (rgb >> 16) & 0xFF);
  out += buf;
}

void Escaped(std::string& out, const String& text) {
  // Working byte by byte is enough: the characters replaced are ASCII, and the bytes of a longer
  // UTF-8 character are all 0x80 or above. The unsigned cast below keeps those bytes from counting
  // as control characters.
  for (char c : Utf16ToUtf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters are not allowed in XML text.
        if (static_cast<unsigned char>(c) < 0x20) out += ' ';
        else out += c;
    }
  }
}

void Points(std::string& out, const std::vector<Pt>& pts) {
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i) out += ' ';
    Num(out, pts[i].x);
    out += ',';
    Num(out, -pts[i].y);
  }
}

// One straight piece of a cell border, in drawing coordinates.
void Segment(std::string& out, double x1, double y1, double x2, double y2) {
  out += 'M';
  Num(out, x1);
  out += ',';
  Num(out, -y1);
  out += 'L';
  Num(out, x2);
  out += ',';
  Num(out, -y2);
}

// Draws the borders of every table found, but tints the cells of the largest one only.
void CellOverlay(std::string& out, const TableSearch& found, double stroke) {
  for (size_t i = 0; i < found.Tables.size(); ++i) {
    const FoundTable& t = found.Tables[i];
    const Integer C = t.ColCount, R = t.RowCount;
    // Positions are numbered row by row: column 1 of row 2 in a table of 3 columns is 7. Positions
    // of one merged range share the same span value.
    auto span = [&](Integer c, Integer r) { return t.Span[static_cast<size_t>(r * C + c)]; };
    std::vector<bool> filled(t.CellCount(), false);
    // The marks are looked up by span value below, so a merged range gets one tint over all its
    // positions.
    for (Integer cell : t.TextCell) filled[static_cast<size_t>(cell)] = true;
    out += "<g stroke=\"none\" fill-opacity=\"0.3\">\n";
    for (Integer r = 0; r < (i == found.Largest ? R : 0); ++r) {
      for (Integer c = 0; c < C; ++c) {
        out += "<rect x=\"";
        Num(out, t.ColX[static_cast<size_t>(c)]);
        out += "\" y=\"";
        // RowY falls from row to row: entry r is the upper edge and r + 1 the lower one. Both edge
        // lists therefore need one entry more than there are rows or columns.
        Num(out, -t.RowY[static_cast<size_t>(r)]);
        out += "\" width=\"";
        Num(out, t.ColX[static_cast<size_t>(c) + 1] - t.ColX[static_cast<size_t>(c)]);
        out += "\" height=\"";
        Num(out, t.RowY[static_cast<size_t>(r)] - t.RowY[static_cast<size_t>(r) + 1]);
        out += filled[static_cast<size_t>(span(c, r))] ? "\" fill=\"#4dabf7\"/>\n"
                                                        : "\" fill=\"#ffd43b\"/>\n";
      }
    }
    out += "</g>\n<path fill=\"none\" stroke=\"#e8590c\" stroke-width=\"";
    Num(out, 2.5 * stroke);
    out += "\" d=\"";
    // The outline of the table, then every inner side between two spans.
    Segment(out, t.ColX.front(), t.RowY.front(), t.ColX.back(), t.RowY.front());
    Segment(out, t.ColX.back(), t.RowY.front(), t.ColX.back(), t.RowY.back());
    Segment(out, t.ColX.back(), t.RowY.back(), t.ColX.front(), t.RowY.back());
    Segment(out, t.ColX.front(), t.RowY.back(), t.ColX.front(), t.RowY.front());
    for (Integer r = 0; r < R; ++r) {
      for (Integer c = 0; c < C; ++c) {
        const double x0 = t.ColX[static_cast<size_t>(c)], x1 = t.ColX[static_cast<size_t>(c) + 1];
        const double y0 = t.RowY[static_cast<size_t>(r) + 1], y1 = t.RowY[static_cast<size_t>(r)];
        // Each position looks only to its right and below, so an inner side is tested once. Two
        // neighbours of one merged range have equal spans and get no line between them.
        if (c + 1 < C && span(c, r) != span(c + 1, r)) Segment(out, x1, y0, x1, y1);
        if (r + 1 < R && span(c, r) != span(c, r + 1)) Segment(out, x0, y0, x1, y0);
      }
    }
    out += "\"/>\n";
  }
}

}  // namespace

// A null found leaves out the overlay.
std::string RenderSvg(TJGdata& jg, const TableSearch* found) {
  PreviewBuilder builder(jg);
  builder.Build();
  const std::vector<Prim>& prims = builder.prims;

  Bounds b;
  for (const Prim& p : prims) {
    switch (p.kind) {
      case Prim::kCircle:
        b.Add(p.pts[0].x - p.r, p.pts[0].y - p.r);
        b.Add(p.pts[0].x + p.r, p.pts[0].y + p.r);
        break;
      case Prim::kText: {
        // (ux, uy) runs along the baseline and (-uy, ux) up from it. At 90 degrees that is (0, 1)
        // and (-1, 0), so the text's height extends to the left.
        const double a = p.angle * kPi / 180.0;
        const double ux = std::cos(a), uy = std::sin(a);
        const Pt o = p.pts[0];
        b.Add(o.x, o.y);
        b.Add(o.x + p.length * ux, o.y + p.length * uy);
        b.Add(o.x - p.size * uy, o.y + p.size * ux);
        b.Add(o.x + p.length * ux - p.size * uy, o.y + p.length * uy + p.size * ux);
        break;
      }
      default:
        for (const Pt& q : p.pts) b.Add(q.x, q.y);
    }
  }
  // With nothing to measure, a blank page of 100 by 100 units keeps the sizes valid.
  if (!b.any) b = {0, 0, 100, 100, true};
  double w = b.maxX - b.minX, h = b.maxY - b.minY;
  // The small minimum keeps the border, and so the divisor for the scale, above zero when
  // everything lies on one point.
  const double extent = std::max({w, h, 1e-6});
  const double border = extent * 0.03;
  // The top edge is the negated maxY. A drawing from (0, 0) to (100, 50) gets a border of 3, the
  // view box -3 -53 106 56 and a picture of 1200 by 634 pixels.
  const double vx = b.minX - border, vy = -b.maxY - border;
  w += 2 * border;
  h += 2 * border;
  // About 1200 pixels along the longer side; one pixel of line width.
  const double pxPerUnit = 1200.0 / std::max(w, h);
  const double stroke = 1.0 / pxPerUnit;

  std::string out;
  out.reserve(256 + prims.size() * 96);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  Num(out, std::round(w * pxPerUnit));
  out += "\" height=\"";
  Num(out, std::round(h * pxPerUnit));
  out += "\" viewBox=\"";
  Num(out, vx);
  out += ' ';
  Num(out, vy);
  out += ' ';
  Num(out, w);
  out += ' ';
  Num(out, h);
  out += "\">\n<rect x=\"";
  Num(out, vx);
  out += "\" y=\"";
  Num(out, vy);
  out += "\" width=\"";
  Num(out, w);
  out += "\" height=\"";
  Num(out, h);
  out += "\" fill=\"#ffffff\"/>\n";
  // The group's values hold for shapes that set none of their own. Lines rely on its empty fill;
  // polygons, dots and texts set a fill and switch the stroke off.
  out += "<g stroke-width=\"";
  Num(out, stroke);
  out += "\" stroke-linecap=\"round\" fill=\"none\" "
         "font-family=\"'Noto Sans CJK JP', 'Noto Sans JP', sans-serif\" "
         "xml:space=\"preserve\">\n";

  const double dash = 6 * stroke, gap = 3 * stroke;
  for (const Prim& p : prims) {
    switch (p.kind) {
      case Prim::kPolyline:
        out += "<polyline points=\"";
        Points(out, p.pts);
        out += "\" stroke=\"";
        Colour(out, p.rgb);
        // The colour's quote is still open here. Whichever piece comes next begins by closing it,
        // so an optional attribute can be put in between.
        if (p.dashed) {
          out += "\" stroke-dasharray=\"";
          Num(out, dash);
          out += ' ';
          Num(out, gap);
        }
        out += "\"/>\n";
        break;
      case Prim::kPolygon:
        out += "<polygon points=\"";
        Points(out, p.pts);
        out += "\" fill=\"";
        Colour(out, p.rgb);
        out += "\" stroke=\"none\"/>\n";
        break;
      case Prim::kCircle:
        out += "<circle cx=\"";
        Num(out, p.pts[0].x);
        out += "\" cy=\"";
        Num(out, -p.pts[0].y);
        out += "\" r=\"";
        Num(out, p.r);
        out += "\" stroke=\"";
        Colour(out, p.rgb);
        out += "\"/>\n";
        break;
      case Prim::kDot:
        out += "<circle cx=\"";
        Num(out, p.pts[0].x);
        out += "\" cy=\"";
        Num(out, -p.pts[0].y);
        out += "\" r=\"";
        // The radius follows the pixel size, so a point stays visible at any scale of the drawing.
        Num(out, 2 * stroke);
        out += "\" fill=\"";
        Colour(out, p.rgb);
        out += "\" stroke=\"none\"/>\n";
        break;
      case Prim::kText:
        out += "<text x=\"";
        Num(out, p.pts[0].x);
        out += "\" y=\"";
        Num(out, -p.pts[0].y);
        out += "\" font-size=\"";
        Num(out, p.size);
        // The viewer's font may be wider or narrower than the drawing's, so the glyphs are fitted
        // to the drawn length. Without a positive length the font's own widths apply.
        if (p.length > 0) {
          out += "\" textLength=\"";
          Num(out, p.length);
          out += "\" lengthAdjust=\"spacingAndGlyphs";
        }
        out += "\" fill=\"";
        Colour(out, p.rgb);
        out += "\" stroke=\"none";
        if (std::fabs(p.angle) > 1e-9) {
          out += "\" transform=\"rotate(";
          // SVG turns clockwise for positive angles because its y points down, so 90 degrees is
          // written as -90. The text turns about the left end of its baseline.
          Num(out, -p.angle);
          out += ' ';
          Num(out, p.pts[0].x);
          out += ' ';
          Num(out, -p.pts[0].y);
          out += ')';
        }
        out += "\">";
        Escaped(out, p.text);
        out += "</text>\n";
        break;
    }
  }
  // The overlay comes last to lie on top of the drawing, which shows through the translucent tint.
  if (found) CellOverlay(out, *found, stroke);
  out += "</g>\n</svg>\n";
  return out;
}
