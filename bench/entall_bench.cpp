// Writing the entity lists back: S_EntAll against S_EntAllp on the same list.
//
//   entall_bench [entities] [curves]     (default 200000 and 20000)
//
// A third of the entities are the lines of the curves (their lines scattered
// through the list, as a host that draws several polylines in turn leaves
// them); the rest are single lines, circles, texts and solids with attribute
// changes between them. Each writer runs five times on the same lists; the
// best time counts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace {

using Clock = std::chrono::steady_clock;

void Build(TJGdata& g, int entities, int curves) {
  std::mt19937 rng(362);
  g.WidF = true;
  g.S_Init();
  const int curveLines = std::min(entities, 3 * curves);
  // Which positions hold curve lines, and of which curve: each curve gets
  // three lines, placed at random positions in the list.
  std::vector<int> crv(static_cast<size_t>(entities), 0);
  for (int k = 0; k < curveLines; ++k) crv[static_cast<size_t>(k)] = k % curves + 1;
  std::shuffle(crv.begin(), crv.end(), rng);
  for (int i = 0; i < entities; ++i) {
    const double x = i % 1000, y = i / 1000;
    if (i % 50 == 0) g.A_Col(1 + i / 50 % 9, 0);
    if (i % 70 == 0) g.A_Lay(i / 70 % 16);
    if (crv[static_cast<size_t>(i)] > 0) {
      g.A_Line(x, y, x + 1.5, y + 0.25);
      g.EntLine[static_cast<size_t>(g.EntLineN) - 1].CrvNo = crv[static_cast<size_t>(i)];
      continue;
    }
    switch (i % 5) {
      case 0:
      case 1: g.A_Line(x, y, x + 2.5, y); break;
      case 2: g.A_Circle(x, y, 1.25); break;
      case 3: g.A_Text(0, x, y, 10, 0, u"表 12.5"); break;
      default: g.A_Solid3(x, y, x + 1, y, x, y + 1); break;
    }
  }
}

template <class Write>
double Best(TJGdata& g, Write write, Integer& lines) {
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    g.StopJwwGaibu();
    g.S_Init();
    const auto t0 = Clock::now();
    write();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    lines = g.t_MemN;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int entities = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int curves = argc > 2 ? std::atoi(argv[2]) : 20000;
  if (entities <= 0 || curves <= 0) {
    std::fprintf(stderr, "usage: entall_bench [entities] [curves]\n");
    return 2;
  }
  TJGdata g;
  Build(g, entities, curves);
  std::printf("%d entities (%d lines), %d curves of 3 lines each\n", g.EntN, g.EntLineN,
              curves);
  Integer linesAll = 0, linesP = 0;
  const double all = Best(g, [&] { g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0); }, linesAll);
  const double p = Best(g, [&] { g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0); }, linesP);
  std::printf("S_EntAll : %.3f s, %d output lines, %.0f entities/s\n", all, linesAll,
              g.EntN / all);
  std::printf("S_EntAllp: %.3f s, %d output lines, %.0f entities/s\n", p, linesP, g.EntN / p);
  std::printf("S_EntAllp / S_EntAll = %.2f (goal at most 2): %s\n", p / all,
              p <= 2 * all ? "met" : "MISSED");
  return 0;
}
