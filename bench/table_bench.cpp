// Draws a generated table of 100,000 rows × 20 columns (about 18 MiB of CSV in
// Shift_JIS) into an exchange file, first in-process as `q362cli draw` does
// (time of each phase, peak memory against the size of the table file), then
// by running q362cli draw as a child process, as a script would run it.
//
//   table_bench [rows] [cols] [--runs N] [--cli PATH] [--keep DIR]
//               [--worst [CELLS]] [--margins T,B,L,R] [--no-cli]
//
// --worst builds the table that costs the most per byte instead: 64 MiB of
// one-character cells, numbers and words in turn, CELLS a line (200, the most
// a line keeps, by default; 1 gives one column of tens of millions of rows).
// q362cli runs --runs times (3 by default); wall time, processor time, peak
// resident memory and minor page faults (from wait4) are measured and the
// best and worst printed, next to the floor measured in the same run: a
// plain copy of the drawn exchange file (read whole, written in one piece).
// --keep DIR leaves the table, the host file and the drawn exchange files in
// DIR (as table.csv, host.txt, JWC_TEMP.TXT, drawn.txt) for comparing outputs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "table/TableImport.h"
#include "table/TableLayout.h"
#include "bench/TableFileGen.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/TextDecode.h"

#if defined(Q362CLI_PATH)
#include "bench/ChildRun.h"
#include "bench/PlainCopy.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double PeakMiB() {
#if defined(__unix__)
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;  // kilobytes on Linux
#elif defined(__APPLE__)
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1048576.0;  // bytes on macOS
#else
  return -1;
#endif
}

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double MiB(const fs::path& p) { return static_cast<double>(fs::file_size(p)) / 1048576.0; }

// The worst table: one-character cells, a number and a word in turn (so that
// right-aligned, every text takes an anchor line of its own), `cells` a line,
// as many lines as stay within the table limit.
std::uintmax_t WriteWorstTable(const fs::path& path, int cells) {
  // Two lines, the second going on where the first stops when `cells` is odd.
  std::string pair;
  for (int k = 0; k < 2 * cells; ++k) {
    if (k % cells) pair += ',';
    pair += (k % 2 == 0) ? '1' : 'a';
    if (k % cells == cells - 1) pair += "\r\n";
  }
  const std::string first = pair.substr(0, pair.find('\n') + 1);
  std::string block;
  while (block.size() + pair.size() <= (1u << 20)) block += pair;
  std::ofstream out(path, std::ios::binary);
  std::uintmax_t size = 0;
  while (size + block.size() <= kTableMaxFileBytes) {
    out << block;
    size += block.size();
  }
  while (size + pair.size() <= kTableMaxFileBytes) {
    out << pair;
    size += pair.size();
  }
  if (size + first.size() <= kTableMaxFileBytes) {
    out << first;
    size += first.size();
  }
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 100000, cols = 20, runs = 3, worstCells = 0, positional = 0;
  bool runCli = true;
  std::string keep, margins = "1,1,1.5,1.5";
#if defined(Q362CLI_PATH)
  std::string cli = Q362CLI_PATH;
#else
  std::string cli;
#endif
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--cli" && i + 1 < argc) {
      cli = argv[++i];
    } else if (a == "--margins" && i + 1 < argc) {
      margins = argv[++i];
    } else if (a == "--no-cli") {
      runCli = false;
    } else if (a == "--worst") {
      worstCells = 200;
      if (i + 1 < argc && argv[i + 1][0] != '-') worstCells = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--help") {
      std::printf("usage: %s [rows] [cols] [--runs N] [--cli PATH] [--keep DIR] "
                  "[--worst [CELLS]] [--margins T,B,L,R] [--no-cli]\n", argv[0]);
      return 0;
    } else if (positional++ == 0) {
      rows = std::atoi(argv[i]);
    } else {
      cols = std::atoi(argv[i]);
    }
  }
  TableMargins m;
  if (std::sscanf(margins.c_str(), "%lf,%lf,%lf,%lf", &m.T, &m.B, &m.L, &m.R) != 4) {
    std::fprintf(stderr, "--margins needs T,B,L,R\n");
    return 2;
  }
#if defined(__unix__)
  const std::string unique = std::to_string(getpid());
#else
  const std::string unique = "0";
#endif
  const fs::path dir = keep.empty() ? fs::temp_directory_path() / ("q362_table_bench_" + unique)
                                    : fs::path(keep);
  fs::create_directories(dir);
  const fs::path tablePath = dir / "table.csv", exchangePath = dir / "JWC_TEMP.TXT",
                 hostPath = dir / "host.txt", drawnPath = dir / "drawn.txt",
                 copyPath = dir / "copy.txt";
  const std::uintmax_t tableBytes = worstCells > 0 ? WriteWorstTable(tablePath, worstCells)
                                                   : bench::WriteTable(tablePath, rows, cols);
  {
    std::ofstream host(hostPath, std::ios::binary);
    host << "hcw 2 2.5 3 3.5 4 5 6 7 8 10\r\nhch 2 2.5 3 3.5 4 5 6 7 8 10\r\n"
            "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1\r\nhp1 0 0\r\nlg0\r\nly1\r\nlc2\r\nlt1\r\ncn3\r\n";
  }
  fs::copy_file(hostPath, exchangePath, fs::copy_options::overwrite_existing);
  const double tableMiB = tableBytes / 1048576.0;
  if (worstCells > 0)
    std::printf("worst table: one-character cells, %d a line, %.1f MiB\n", worstCells, tableMiB);
  else
    std::printf("table: %d rows x %d columns, %.1f MiB\n", rows, cols, tableMiB);

  // In-process, as q362cli draw does it.
  const double baseMiB = PeakMiB();
  const std::clock_t cpu0 = std::clock();
  const auto t0 = Clock::now();
  TJGdata jg;
  jg.OpenTempFile(exchangePath.u16string());
  jg.S_Init();
  TableGrid grid;
  if (LoadTableFile(tablePath.u16string(), grid) != TableFileStatus::Ok) {
    std::fprintf(stderr, "cannot read %s\n", tablePath.string().c_str());
    return 1;
  }
  const Integer tableRows = grid.RowCount, tableCols = grid.ColCount;
  const auto t1 = Clock::now();
  const double afterImportMiB = PeakMiB();
  const bool finite = DrawTable(jg, std::move(grid), m, 1);  // rows given back as drawn
  const auto t2 = Clock::now();
  const double afterDrawMiB = PeakMiB();
  const bool saved = finite && jg.SaveTempFile(exchangePath.u16string());
  const auto t3 = Clock::now();
  const double peakMiB = PeakMiB();
  const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;

  std::printf("in-process: %d x %d cells; %d command lines; written %s (%.1f MiB)\n",
              tableCols, tableRows, jg.t_MemN, saved ? "ok" : "FAILED", MiB(exchangePath));
  std::printf("  import  %8.1f ms\n", Ms(t0, t1));
  std::printf("  draw    %8.1f ms  (layout and output, streamed)\n", Ms(t1, t2));
  std::printf("  write   %8.1f ms\n", Ms(t2, t3));
  std::printf("  total   %8.1f ms wall, %.1f ms processor (goal under 1000 ms)\n", Ms(t0, t3),
              cpuMs);
  if (peakMiB >= 0) {
    std::printf("  peak memory %.1f MiB, %.1fx the table file (goal at most 10x)\n",
                peakMiB - baseMiB, (peakMiB - baseMiB) / tableMiB);
    std::printf("  peak after import %.1f MiB, draw %.1f MiB, write %.1f MiB\n",
                afterImportMiB - baseMiB, afterDrawMiB - baseMiB, peakMiB - baseMiB);
  }
  jg.DataFree();
  if (!saved) return 1;

#if defined(Q362CLI_PATH)
  if (runCli && !cli.empty()) {
    using bench::ChildRun;
    ChildRun best, worst;
    best.seconds = 1e30;
    double cpuBest = 1e30, cpuWorst = 0;
    for (int run = 0; run < runs; ++run) {
      const ChildRun r = bench::RunChild({cli, "draw", "--exchange", hostPath.string(),
                                          "--table", tablePath.string(), "--margins=" + margins,
                                          "--right-align", "--out", drawnPath.string()});
      if (r.rc != 0) {
        std::fprintf(stderr, "q362cli draw failed with %d\n", r.rc);
        return 1;
      }
      if (r.seconds < best.seconds) best = r;
      if (r.seconds > worst.seconds) worst = r;
      cpuBest = std::min(cpuBest, r.cpuSeconds);
      cpuWorst = std::max(cpuWorst, r.cpuSeconds);
    }
    const double drawnMiB = MiB(drawnPath);
    const bench::PlainCopy floor = bench::MeasurePlainCopy(drawnPath, copyPath, runs);
    if (!floor.ok) {
      std::fprintf(stderr, "plain copy failed\n");
      return 1;
    }
    std::printf("plain copy of the drawn exchange file (floor, %.1f MiB): best %.3f s, "
                "worst %.3f s; %ld minor faults\n",
                drawnMiB, floor.best, floor.worst, floor.minorFaults);
    std::printf("q362cli draw (child process, %d runs): best %.3f s, worst %.3f s; "
                "processor best %.3f s, worst %.3f s\n",
                runs, best.seconds, worst.seconds, cpuBest, cpuWorst);
    std::printf("  peak memory %.1f MiB = %.1fx the table file (goal at most 10x); "
                "%ld minor faults\n",
                best.peakMB, best.peakMB / tableMiB, best.minorFaults);
    std::printf("  %.1fx the time of the plain copy (best against best)\n",
                best.seconds / floor.best);
    std::printf("goals: under 1 s %s; peak at most 10x the table file %s\n",
                best.seconds < 1.0 ? "met" : "MISSED",
                best.peakMB <= 10 * tableMiB ? "met" : "MISSED");
  }
#else
  (void)runs;
  (void)runCli;
#endif
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}
