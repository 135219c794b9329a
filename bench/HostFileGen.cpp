/*
 * Generates synthetic drawing files in memory as CP932 text with CR LF line ends, from a seeded
 * random sequence. The three generators share one pattern: fixed header lines, then a loop in
 * which a random pick selects the next record. Rng supplies picks and values, while Writer appends
 * to the generator's string and keeps the spacing and the line count. Content depends on the order
 * of draws, so adding or moving one changes what follows it. MakeHostFile stops on entities, the
 * others on lines; a record once begun is finished, so the result can exceed the request.
 */
#include "bench/HostFileGen.h"

#include <cstdio>

namespace bench {

namespace {

// Japanese texts as the host writes them, in CP932 (two of them carry the
// trail byte 0x5C, the backslash, which a careless reader splits on).
const char* const kTexts[] = {
    "\x89\xEF\x8B\x63\x8E\xBA" " A",        // 会議室 A
    "\x90\xA1\x96\x40\x20\x95\x5C",         // 寸法 表
    "\x92\xCA\x82\xE8\x90\x63" "X1",        // 通り芯X1
    "\x95\xBD\x96\xCA\x90\x7D" " 1/100",    // 平面図 1/100
    "\x95\xC7\x8C\xFA" " 150",              // 壁厚 150
    "Room 101",
    // 第1会議室 (定員12名)
    "\x91\xE6\x31\x89\xEF\x8B\x63\x8E\xBA\x20\x28\x92\xE8\x88\xF5\x31\x32\x96\xBC\x29",
    // 外壁 ALC版 t=100
    "\x8A\x4F\x95\xC7\x20\x41\x4C\x43\x94\xC5\x20\x74\x3D\x31\x30\x30",
    // 機械室 空調機械
    "\x8B\x40\x8A\x42\x8E\xBA\x20\x8B\xF3\x92\xB2\x8B\x40\x8A\x42",
};
// The first literal is split before the 1 because a hex escape swallows the hex digits after it:
// \x4E1 would be one value too large for a char. The block branches index with % 3, so a change in
// the number of names must change that divisor too.
const char* const kBlocks[] = {"\x83\x75\x83\x8D\x83\x62\x83\x4E" "1", "door", "window-2"};

// xorshift32: fast and the same everywhere.
struct Rng {
  // Must not be zero: shifts and xors keep zero at zero, and every draw would be 0. The generators
  // therefore turn seed 0 into 1, so these two seeds give the same file.
  std::uint32_t s;
  // Relies on bits beyond the 32nd being dropped. From s = 1 the first step gives 8193, the second
  // changes nothing since 8193 >> 17 is 0, and the third gives 8193 ^ 262176 = 270369, both the
  // result and the next state.
  std::uint32_t operator()() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
};

// Holds only a reference, so the string must outlive the writer, and a generator may also append
// to it directly. A record is an optional Code, numbers, an optional Text and then End.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  // Does not look at first_, so it belongs at the start of a line. A line break inside the text
  // would make the line count too low.
  void Line(const char* text) {
    out_ += text;
    End();
  }
  // A drawn coordinate: its decimals as typed, 0 to 3.
  void Coord(double v, int decimals) {
    char buf[32];
    // The return value is the length the full number needs, which equals what is in buf only while
    // it fits in 31 characters. The widest values passed here, such as -20000.0000, take 11.
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (!first_) out_.push_back(' ');
    out_.append(buf, static_cast<std::size_t>(n));
    first_ = false;
  }
  // Writes six decimals whatever the value, so 10 becomes 10.000000. Only MakeHostFile uses it;
  // the other generators go through Coord.
  void Num(double v) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.6f", v);
    if (!first_) out_.push_back(' ');
    out_.append(buf, static_cast<std::size_t>(n));
    first_ = false;
  }
  // Clearing first_ makes the next number bring its own space: "ci" followed by 12.5 becomes "ci
  // 12.500000".
  void Code(const char* code) {
    out_ += code;
    first_ = false;
  }
  // The opening quote is never closed: the text runs to the end of the line, so End has to come
  // next.
  void Text(const char* t) {
    out_ += " \"";
    out_ += t;
  }
  void End() {
    out_ += "\r\n";
    first_ = true;
    ++lines;
  }
  // Counts the header and attribute lines too; two of the generators use it as their loop limit.
  std::size_t lines = 0;

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace

std::string MakeHostFile(std::size_t entities, std::uint32_t seed, HostFileCounts* counts) {
  std::string out;
  // An estimate that saves regrowing, not a limit.
  out.reserve(entities * 64 + 4096);
  Writer w(out);
  Rng rng{seed ? seed : 1};
  // Gives 0 to 99999.9999 in steps of 0.0001: a draw of 123456789 becomes 12345.6789.
  auto coord = [&] { return static_cast<double>(rng() % 1000000000) / 10000.0; };

  w.Line("file=C:\\dwg\\bench.dwg");
  w.Line("hk 0");
  w.Line("hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
  w.Line("hzs 841 594");
  w.Line("hcw 2 2.5 3 3.5 4 5 6 7 8 10");
  w.Line("hch 2 2.5 3 3.5 4 5 6 7 8 10");
  w.Line("hcd 0 0 0.5 0.5 0.5 1 1 1 1 1");
  w.Line("hcc 1 1 2 2 3 3 4 4 5 5");
  w.Line("hn 0 0 841 594");
  w.Line("hp1 100 200");
  w.Line("lg0 2");
  w.Line("lgn\x8A\xEE\x96\x7B\x90\x7D");  // 基本図
  w.Line("ly0 2");
  w.Line("lc1");
  w.Line("lt1");
  w.Line("lw1");
  w.Line("cn3");
  w.Line("cn\"$<\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E>");  // <ＭＳ ゴシック>

  char buf[64];
  std::size_t made = 0;
  while (made < entities) {
    // Runs before the first entity, then whenever the count lands on a multiple of ten. A curve
    // adds three and can step over one: from 9 it leads to 12, and the next chance is 20.
    if (made % 10 == 0) {
      std::snprintf(buf, sizeof buf, "ly%X", static_cast<unsigned>(rng() % 16));
      w.Line(buf);
      std::snprintf(buf, sizeof buf, "lc%u", 1 + static_cast<unsigned>(rng() % 9));
      w.Line(buf);
      std::snprintf(buf, sizeof buf, "lt%u", 1 + static_cast<unsigned>(rng() % 9));
      w.Line(buf);
      if (rng() % 4 == 0) {
        std::snprintf(buf, sizeof buf, "lg%X", static_cast<unsigned>(rng() % 16));
        w.Line(buf);
        std::snprintf(buf, sizeof buf, "lw%u", static_cast<unsigned>(rng() % 5));
        w.Line(buf);
      }
    }
    // The width of each band is its percentage of picks: 57 fails the tests for 40 and 55 and
    // gives a circle. These are shares of picks, not of entities, since a curve counts as three.
    const unsigned pick = rng() % 100;
    if (pick < 40) {  // line
      for (int k = 0; k < 4; ++k) w.Num(coord());
      w.End();
      made += 1;
    } else if (pick < 55) {  // text
      w.Code("ch");
      w.Num(coord());
      w.Num(coord());
      w.Num(10);
      w.Num(0);
      // The divisor is the number of entries in kTexts; a larger one would read past the array.
      w.Text(kTexts[rng() % 9]);
      w.End();
      made += 1;
    } else if (pick < 60) {  // circle
      w.Code("ci");
      for (int k = 0; k < 3; ++k) w.Num(coord());
      w.End();
      made += 1;
    } else if (pick < 65) {  // arc
      // Shares its code with the circle; the four further numbers make it an arc. Both angles are
      // drawn independently, so the second may be the smaller.
      w.Code("ci");
      for (int k = 0; k < 3; ++k) w.Num(coord());
      w.Num(rng() % 360);
      w.Num(rng() % 360);
      w.Num(1);
      w.Num(0);
      w.End();
      made += 1;
    } else if (pick < 70) {  // point
      w.Code("pt");
      w.Num(coord());
      w.Num(coord());
      w.End();
      made += 1;
    } else if (pick < 73) {  // mark
      w.Code("pt");
      w.Num(coord());
      w.Num(coord());
      w.Num(1);
      w.Num(0);
      w.Num(1 + rng() % 9);
      w.End();
      made += 1;
    } else if (pick < 78) {  // four-corner solid
      w.Line("lc10 16711680");
      w.Code("sl");
      for (int k = 0; k < 8; ++k) w.Num(coord());
      w.End();
      made += 1;
    } else if (pick < 80) {  // circular solid
      w.Code("sc");
      for (int k = 0; k < 3; ++k) w.Num(coord());
      w.Num(1);
      w.Num(0);
      w.Num(0);
      w.Num(360);
      w.Num(0);
      w.End();
      made += 1;
    } else if (pick < 85) {  // dimension
      // Three lines form one entity: the marker, the measured line and a "cs" text above its
      // middle. The text "1000" has to match the length added to x.
      w.Line("msg");
      const double x = coord(), y = coord();
      w.Num(x);
      w.Num(y);
      w.Num(x + 1000);
      w.Num(y);
      w.End();
      w.Code("cs");
      w.Num(x + 500);
      w.Num(y + 5);
      w.Num(10);
      w.Num(0);
      w.Text("1000");
      w.End();
      made += 1;
    } else if (pick < 95) {  // curve of three lines
      w.Line("pl");
      double x = coord(), y = coord();
      for (int k = 0; k < 3; ++k) {
        const double nx = x + 10, ny = y + 5;
        w.Num(x);
        w.Num(y);
        w.Num(nx);
        w.Num(ny);
        w.End();
        // The end of this segment becomes the start of the next, so a curve from (0, 0) ends at
        // (30, 15).
        x = nx;
        y = ny;
      }
      w.Line("#");
      // Each segment is an entity, "pl" and "#" are not. With one entity still wanted, a curve
      // ends two over.
      made += 3;
    } else {  // block
      w.Code("BL");
      w.Num(coord());
      w.Num(coord());
      // Appended directly because Text would put a quote before the name. The writer refers to
      // this same string, so the order holds.
      out += ' ';
      out += kBlocks[rng() % 3];
      w.End();
      made += 1;
    }
  }
  if (counts) {
    counts->entities = made;
    counts->lines = w.lines;
  }
  return out;
}

namespace {
// Vertical texts and dimension values as drawings carry them.
const char* const kVerticalTexts[] = {
    "\x8F\x6F\x93\xFC\x8C\xFB",                    // 出入口
    "\x91\x71\x8C\xC9",                              // 倉庫
    "\x8A\x4B\x92\x69\x20\x55\x50",               // 階段 UP
};
}  // namespace

std::string MakeRealisticHostFile(std::size_t lines, std::uint32_t seed,
                                  HostFileCounts* counts) {
  std::string out;
  out.reserve(lines * 24 + 4096);
  Writer w(out);
  Rng rng{seed ? seed : 1};
  // Millimetres on a building plan: mostly whole, some with one or three decimals.
  auto decimals = [&] {
    // Of eight equal draws, 0 to 3 give no decimals, 4 and 5 give one, 6 gives two and 7 gives
    // three.
    const unsigned k = rng() % 8;
    return k < 4 ? 0 : k < 6 ? 1 : k < 7 ? 2 : 3;
  };
  // Gives -5000 to 14999.999 in thousandths: a draw of 1234567 becomes -3765.433.
  auto coord = [&] { return static_cast<double>(rng() % 20000000) / 1000.0 - 5000.0; };
  // The argument is evaluated before decimals() draws, so a coordinate takes two draws, the value
  // first.
  auto put = [&](double v) { w.Coord(v, decimals()); };

  w.Line("file=C:\\dwg\\plan.jww");
  w.Line("hk 0");
  w.Line("hs 100 100 50 50 100 100 100 100 100 100 100 100 100 100 100 100");
  w.Line("hzs 594 420");
  w.Line("hcw 2 2.5 3 3.5 4 5 6 7 8 10");
  w.Line("hch 2 2.5 3 3.5 4 5 6 7 8 10");
  w.Line("hcd 0 0 0.5 0.5 0.5 1 1 1 1 1");
  w.Line("hcc 1 1 2 2 3 3 4 4 5 5");
  w.Line("hp1 0 0");
  w.Line("lg0");
  w.Line("ly0");
  w.Line("lc1");
  w.Line("lt1");
  w.Line("cn3");
  w.Line("cn\"$<\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E>");  // <ＭＳ ゴシック>

  char buf[64];
  std::size_t made = 0;
  // Here t may point to buf: Coord formats in a buffer of its own, so buf is still intact when
  // Text reads it. The caller adds to made.
  auto text = [&](const char* code, const char* t) {
    w.Code(code);
    put(coord());
    put(coord());
    w.Coord(10, 0);  // direction along x
    w.Coord(0, 0);
    w.Text(t);
    w.End();
  };
  // Items per thousand, in the proportions of the drawing described above.
  while (w.lines < lines) {
    // The limit is tested only between items, so a curve of six segments, eight lines in all, can
    // overshoot by seven. The 15 header lines count as well: a request for 15 or fewer gives the
    // header alone.
    const unsigned pick = rng() % 1000;
    if (pick < 84) {  // attribute lines, about 5 % of all lines
      // Case 0 and the default both change "lc", giving it two chances in eight. These lines raise
      // the line count but not made.
      switch (rng() % 8) {
        case 0: std::snprintf(buf, sizeof buf, "lc%u", 1 + rng() % 9); break;
        case 1: std::snprintf(buf, sizeof buf, "lt%u", 1 + rng() % 9); break;
        case 2: std::snprintf(buf, sizeof buf, "ly%X", rng() % 16); break;
        case 3: std::snprintf(buf, sizeof buf, "lg%X", rng() % 16); break;
        case 4: std::snprintf(buf, sizeof buf, "cn%u", 1 + rng() % 10); break;
        case 5: std::snprintf(buf, sizeof buf, "lc10 %u", rng() % 16777216); break;
        case 6: std::snprintf(buf, sizeof buf, "z1"); break;
        default: std::snprintf(buf, sizeof buf, "lc%u", 1 + rng() % 9); break;
      }
      w.Line(buf);
    } else if (pick < 452) {  // plain line
      for (int k = 0; k < 4; ++k) put(coord());
      w.End();
      made += 1;
    } else if (pick < 497) {  // curve of about four segments
      w.Line("pl");
      double x = coord(), y = coord();
      const int n = 2 + static_cast<int>(rng() % 5);
      for (int k = 0; k < n; ++k) {
        // The step is 0 to 199.9 in x and -100 to 99.9 in y, so a curve never turns back to the
        // left.
        const double nx = x + static_cast<double>(rng() % 2000) / 10.0,
                     ny = y + static_cast<double>(rng() % 2000) / 10.0 - 100.0;
        // A fixed decimal count keeps the segments joined. Each inner point is written twice, and
        // put could round 12.34 to "12" once and "12.3" the next time.
        w.Coord(x, 1);
        w.Coord(y, 1);
        w.Coord(nx, 1);
        w.Coord(ny, 1);
        w.End();
        x = nx;
        y = ny;
      }
      w.Line("#");
      made += static_cast<std::size_t>(n);
    } else if (pick < 602) {  // circle
      w.Code("ci");
      put(coord());
      put(coord());
      put(static_cast<double>(1 + rng() % 5000) / 10.0);
      w.End();
      made += 1;
    } else if (pick < 681) {  // arc
      w.Code("ci");
      put(coord());
      put(coord());
      put(static_cast<double>(1 + rng() % 5000) / 10.0);
      w.Coord(rng() % 360, 0);
      w.Coord(rng() % 360, 0);
      w.Coord(1, 0);
      w.Coord(0, 0);
      w.End();
      made += 1;
    } else if (pick < 765) {  // point
      w.Code("pt");
      put(coord());
      put(coord());
      w.End();
      made += 1;
    } else if (pick < 772) {  // mark
      w.Code("pt");
      put(coord());
      put(coord());
      w.Coord(1, 0);
      w.Coord(0, 0);
      w.Coord(1 + rng() % 9, 0);
      w.End();
      made += 1;
    } else if (pick < 850) {  // text, mostly Japanese
      text("ch", kTexts[rng() % 9]);
      made += 1;
    } else if (pick < 889) {  // "cs" text that is no dimension
      // The same code ends a dimension; without "msg" and a measured line before it, this is a
      // plain text.
      std::snprintf(buf, sizeof buf, "%u", 100 + rng() % 9000);
      text("cs", buf);
      made += 1;
    } else if (pick < 916) {  // dimension
      w.Line("msg");
      const double x = coord(), y = coord(), len = static_cast<double>(100 + rng() % 9000);
      put(x);
      put(y);
      w.Coord(x + len, 0);
      put(y);
      w.End();
      w.Code("cs");
      w.Coord(x + len / 2, 1);
      w.Coord(y + 5, 1);
      w.Coord(10, 0);
      w.Coord(0, 0);
      // The length is a whole number from 100 to 9099, so no decimals are lost here.
      std::snprintf(buf, sizeof buf, "%.0f", len);
      w.Text(buf);
      w.End();
      made += 1;
    } else if (pick < 955) {  // vertical text
      text("cv", kVerticalTexts[rng() % 3]);
      made += 1;
    } else if (pick < 994) {  // four-corner solid
      w.Code("sl");
      for (int k = 0; k < 8; ++k) put(coord());
      w.End();
      made += 1;
    } else {  // circular solid
      w.Code("sc");
      put(coord());
      put(coord());
      put(static_cast<double>(1 + rng() % 5000) / 10.0);
      w.Coord(1, 0);
      w.Coord(0, 0);
      w.Coord(0, 0);
      w.Coord(360, 0);
      w.Coord(0, 0);
      w.End();
      made += 1;
    }
  }
  if (counts) {
    counts->entities = made;
    counts->lines = w.lines;
  }
  return out;
}

}  // namespace bench

namespace bench {

std::string MakeAttributeRichHostFile(std::size_t lines, std::uint32_t seed,
                                      HostFileCounts* counts) {
  std::string out;
  out.reserve(lines * 28 + 4096);
  Writer w(out);
  Rng rng{seed ? seed : 1};
  // Survey-style coordinates: 0 to 4 decimals, evenly.
  auto put = [&](double v) { w.Coord(v, static_cast<int>(rng() % 5)); };
  auto coord = [&] { return static_cast<double>(rng() % 400000000) / 10000.0 - 20000.0; };
  auto radius = [&] { return static_cast<double>(1 + rng() % 200000) / 100.0; };

  w.Line("file=C:\\dwg\\site.jww");
  w.Line("hk 0");
  w.Line("hs 200 200 100 100 50 50 200 200 200 200 200 200 200 200 200 200");
  w.Line("hzs 841 594");
  w.Line("hcw 2 2.5 3 3.5 4 5 6 7 8 10");
  w.Line("hch 2 2.5 3 3.5 4 5 6 7 8 10");
  w.Line("hcd 0 0 0.5 0.5 0.5 1 1 1 1 1");
  w.Line("hcc 1 2 3 4 5 6 7 8 9 1");
  w.Line("hp1 0 0");
  w.Line("lg0");
  w.Line("ly0");
  w.Line("lc1");
  w.Line("lt1");
  w.Line("lw1");
  w.Line("cn2");

  char buf[96];
  std::size_t made = 0;
  // Texts along x, along y and at an angle.
  auto text = [&](const char* code, const char* t) {
    w.Code(code);
    put(coord());
    put(coord());
    // All three directions have length 10; the last is 30 degrees, as 10 cos 30 = 8.6603 and 10
    // sin 30 = 5.
    switch (rng() % 3) {
      case 0: w.Coord(10, 0); w.Coord(0, 0); break;
      case 1: w.Coord(0, 0); w.Coord(10, 0); break;
      default: w.Coord(8.6603, 4); w.Coord(5, 0); break;
    }
    w.Text(t);
    w.End();
  };
  while (w.lines < lines) {
    // About one line in twenty changes an attribute, spread over many
    // layers, colours, line types, widths and text styles.
    if (rng() % 20 == 0) {
      switch (rng() % 10) {
        case 0: std::snprintf(buf, sizeof buf, "lg%X", rng() % 16); break;
        case 1: std::snprintf(buf, sizeof buf, "ly%X", rng() % 16); break;
        case 2: std::snprintf(buf, sizeof buf, "lc%u", 1 + rng() % 9); break;
        case 3: std::snprintf(buf, sizeof buf, "lt%u", 1 + rng() % 9); break;
        case 4: std::snprintf(buf, sizeof buf, "lw%u", rng() % 6); break;
        case 5: std::snprintf(buf, sizeof buf, "cn%u", 1 + rng() % 10); break;
        case 6:
          std::snprintf(buf, sizeof buf, "cn0 %u.5 %u %u 0 %u", 1 + rng() % 6, 2 + rng() % 6,
                        rng() % 2, 1 + rng() % 9);
          break;
        case 7: std::snprintf(buf, sizeof buf, "cc%u", rng() % 9); break;
        case 8: std::snprintf(buf, sizeof buf, "lc10 %u", rng() % 16777216); break;
        default: std::snprintf(buf, sizeof buf, "pn%u", 1 + rng() % 9); break;
      }
      w.Line(buf);
      // Skips the count at the end of the loop, since an attribute line is no entity.
      continue;
    }
    const unsigned pick = rng() % 100;
    if (pick < 55) {  // plain line
      for (int k = 0; k < 4; ++k) put(coord());
      w.End();
    } else if (pick < 63) {  // circle
      w.Code("ci");
      put(coord());
      put(coord());
      put(radius());
      w.End();
    } else if (pick < 70) {  // arc, some flattened and tilted
      w.Code("ci");
      put(coord());
      put(coord());
      put(radius());
      put(static_cast<double>(rng() % 36000) / 100.0);
      put(static_cast<double>(rng() % 36000) / 100.0);
      put(rng() % 4 == 0 ? 0.5 : 1.0);
      put(rng() % 4 == 0 ? static_cast<double>(rng() % 90) : 0.0);
      w.End();
    } else if (pick < 76) {  // point
      w.Code("pt");
      put(coord());
      put(coord());
      w.End();
    } else if (pick < 78) {  // mark
      w.Code("pt");
      put(coord());
      put(coord());
      w.Coord(1 + rng() % 3, 0);
      put(static_cast<double>(rng() % 360));
      w.Coord(1 + rng() % 9, 0);
      w.End();
    } else if (pick < 82) {  // two-, three- or four-corner solid
      // Two numbers per corner, so the record carries 4, 6 or 8 of them.
      const int corners = 2 + static_cast<int>(rng() % 3);
      w.Code("sl");
      for (int k = 0; k < 2 * corners; ++k) put(coord());
      w.End();
    } else if (pick < 83) {  // sector solid
      w.Code("sc");
      put(coord());
      put(coord());
      put(radius());
      w.Coord(1, 0);
      w.Coord(0, 0);
      put(static_cast<double>(rng() % 360));
      // Runs from 1 to 359, so unlike the first angle it is never 0.
      put(static_cast<double>(1 + rng() % 359));
      w.Coord(0, 0);
      w.End();
    } else if (pick < 85) {  // block
      w.Code("BL");
      put(coord());
      put(coord());
      out += ' ';
      out += kBlocks[rng() % 3];
      w.End();
    } else if (pick < 95) {  // text, half of them Japanese
      if (rng() % 2 == 0) {
        text("ch", kTexts[rng() % 9]);
      } else {
        std::snprintf(buf, sizeof buf, "P-%u", rng() % 10000);
        text("ch", buf);
      }
    } else {  // a dimension
      w.Line("msg");
      // The length is in tenths, 0.1 to 9000.0, which the one decimal of the text below shows in
      // full.
      const double x = coord(), y = coord(), len = static_cast<double>(1 + rng() % 90000) / 10;
      put(x);
      put(y);
      put(x + len);
      put(y);
      w.End();
      w.Code("cs");
      put(x + len / 2);
      put(y + 5);
      w.Coord(10, 0);
      w.Coord(0, 0);
      std::snprintf(buf, sizeof buf, "%.1f", len);
      w.Text(buf);
      w.End();
    }
    // One count serves every branch because there are no curves here: each item is a single
    // entity, even the three-line dimension.
    ++made;
  }
  if (counts) {
    counts->entities = made;
    counts->lines = w.lines;
  }
  return out;
}

}  // namespace bench
