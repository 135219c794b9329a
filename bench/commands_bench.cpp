// Cost of the attribute and entity command lines per entity, the way the
// entity list output issues them: the attribute commands before every entity
// (mostly suppressed), then the entity's own line.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "exchange/JwwGaibu.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
void Measure(const char* what, int n, F&& body) {
  TJGdata g;
  g.S_Init();
  g.WidF = true;
  const auto t0 = Clock::now();
  const std::clock_t c0 = std::clock();
  for (int i = 0; i < n; ++i) body(g, i);
  const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
  const double s = std::chrono::duration<double>(Clock::now() - t0).count();
  size_t chars = 0;
  for (Integer i = 0; i < g.t_MemN; ++i) chars += g.t_Mem[static_cast<size_t>(i)].bytes().size();
  // CPU time is the figure to compare: wall time on a shared machine is noisy.
  std::printf("%-32s %8d entities %8d lines %6.1f MB text  cpu %7.1f ns/entity  wall %.3f s\n",
              what, n, static_cast<int>(g.t_MemN), chars / 1e6, cpu * 1e9 / n, s);
}

}  // namespace

int main() {
  const int n = 1000000;
  Measure("ruled lines (attributes + line)", n, [](TJGdata& g, int i) {
    g.S_LGrp(0);
    g.S_Lay(1);
    g.S_Col(2, 0);
    g.S_Ltp(1, 0);
    g.S_Wid(0);
    g.S_Attr(0);
    const Double y = -7.5 * (i / 10);
    g.S_Line(12.25 * (i % 10), y, 12.25 * (i % 10 + 1), y);
  });
  Measure("cell texts (attributes + text)", n, [](TJGdata& g, int i) {
    g.S_LGrp(0);
    g.S_Lay(1);
    g.S_Mjs(3, 0, 0, 0, 0, 0);
    g.S_Mbs(i % 3 == 0 ? 2 : 0);
    g.S_Font(u"");
    g.S_Attr(0);
    g.S_Text(0, 1.5 + 12.25 * (i % 10), -6.25 - 7.5 * (i / 10), 10, 0, u"1,234.5");
  });
  Measure("dimensions with length text", n / 10, [](TJGdata& g, int i) {
    g.S_Dim(0, 0, 1.0 + i * 0.001, 2.0, 0, 1, 10, 0, u"");
  });
  Measure("four-point solids", n, [](TJGdata& g, int i) {
    const Double x = i % 1000, y = i / 1000;
    g.S_Solid4(x, y, x + 1, y, x + 1, y + 1, x, y + 1);
  });
  return 0;
}
