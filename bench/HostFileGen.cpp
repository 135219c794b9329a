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
const char* const kBlocks[] = {"\x83\x75\x83\x8D\x83\x62\x83\x4E" "1", "door", "window-2"};

// xorshift32: fast and the same everywhere.
struct Rng {
  std::uint32_t s;
  std::uint32_t operator()() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
};

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  void Line(const char* text) {
    out_ += text;
    End();
  }
  void Num(double v) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.6f", v);
    if (!first_) out_.push_back(' ');
    out_.append(buf, static_cast<std::size_t>(n));
    first_ = false;
  }
  void Code(const char* code) {
    out_ += code;
    first_ = false;
  }
  void Text(const char* t) {
    out_ += " \"";
    out_ += t;
  }
  void End() {
    out_ += "\r\n";
    first_ = true;
    ++lines;
  }
  std::size_t lines = 0;

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace

std::string MakeHostFile(std::size_t entities, std::uint32_t seed, HostFileCounts* counts) {
  std::string out;
  out.reserve(entities * 64 + 4096);
  Writer w(out);
  Rng rng{seed ? seed : 1};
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
      w.Text(kTexts[rng() % 9]);
      w.End();
      made += 1;
    } else if (pick < 60) {  // circle
      w.Code("ci");
      for (int k = 0; k < 3; ++k) w.Num(coord());
      w.End();
      made += 1;
    } else if (pick < 65) {  // arc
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
        x = nx;
        y = ny;
      }
      w.Line("#");
      made += 3;
    } else {  // block
      w.Code("BL");
      w.Num(coord());
      w.Num(coord());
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

}  // namespace bench
