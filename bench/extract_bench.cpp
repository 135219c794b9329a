// q362cli extract on a big drawn table: the draw benchmark's table of 100,000
// rows x 20 columns, drawn by q362cli draw, then taken back out as CSV.
//
//   extract_bench [rows] [cols] [--runs N] [--cli PATH] [--keep DIR] [--format csv|tsv|xlsx]
//
// q362cli runs as a child process, as a script would run it; wall time, CPU
// time and peak resident memory (from wait4) of every run are measured and
// the best and worst printed. Next to it, in the same run: a plain copy of the
// exchange file (read whole, write in one piece), the floor under any reading.
// Then the same extract in this process, step by step (read, find, place,
// release, export, write): where the time goes.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "bench/PlainCopy.h"
#include "bench/TableFileGen.h"
#include "cli/Extract.h"
#include "platform/Platform.h"

namespace {

using bench::ChildRun;
using bench::MeasurePlainCopy;
using bench::PlainCopy;
using bench::Clock;
using bench::RunChild;
using bench::Seconds;
namespace fs = std::filesystem;

double MB(const fs::path& p) { return static_cast<double>(fs::file_size(p)) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
  int rows = 100000, cols = 20, runs = 5;
  std::string cli = Q362CLI_PATH, keep, format = "csv";
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cli") == 0 && i + 1 < argc) cli = argv[++i];
    else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) keep = argv[++i];
    else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc) format = argv[++i];
    else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: %s [rows] [cols] [--runs N] [--cli PATH] [--keep DIR] [--format F]\n",
                  argv[0]);
      return 0;
    } else {
      sizes.push_back(std::atoi(argv[i]));
    }
  }
  if (!sizes.empty()) rows = sizes[0];
  if (sizes.size() > 1) cols = sizes[1];
  runs = std::max(runs, 1);

  const fs::path dir = keep.empty()
                           ? fs::temp_directory_path() / ("q362_extract_" + std::to_string(getpid()))
                           : fs::path(keep);
  fs::create_directories(dir);
  const fs::path table = dir / "table.csv", host = dir / "JWC_TEMP.TXT", drawn = dir / "drawn.txt",
                 out = dir / ("out." + format), copy = dir / "copy.txt";
  bench::WriteTable(table, rows, cols);
  {
    // The host's state as the draw benchmark has it: text style 3 (3 x 3, spacing 0.5).
    std::ofstream(host, std::ios::binary)
        << "hcw 2 2.5 3 3.5 4 5 6 7 8 10\r\nhch 2 2.5 3 3.5 4 5 6 7 8 10\r\n"
           "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1\r\nhp1 0 0\r\nlg0\r\nly1\r\nlc2\r\nlt1\r\ncn3\r\n";
  }
  const ChildRun draw = RunChild({cli, "draw", "--exchange", host.string(), "--table",
                                  table.string(), "--margins", "1,1,1.5,1.5", "--right-align",
                                  "--out", drawn.string()});
  if (draw.rc != 0) {
    std::fprintf(stderr, "q362cli draw failed with %d\n", draw.rc);
    return 1;
  }
  const double mb = MB(drawn);
  std::printf("drawn table: %d rows x %d columns; exchange file %.1f MB\n", rows, cols, mb);

  const PlainCopy floor = MeasurePlainCopy(drawn, copy, runs);
  if (!floor.ok) {
    std::fprintf(stderr, "plain copy failed\n");
    return 1;
  }
  const double copyBest = floor.best;
  std::printf("plain copy of the exchange file (floor): best %.3f s, worst %.3f s\n", copyBest,
              floor.worst);

  ChildRun best, worst;
  best.seconds = 1e30;
  for (int run = 0; run < runs; ++run) {
    const ChildRun r = RunChild({cli, "extract", "--exchange", drawn.string(), "--format", format,
                                 "--out", out.string()});
    if (r.rc != 0) {
      std::fprintf(stderr, "q362cli extract failed with %d\n", r.rc);
      return 1;
    }
    if (r.seconds < best.seconds) best = r;
    if (r.seconds > worst.seconds) worst = r;
  }
  std::printf("q362cli extract --format %s (child process, %d runs): best %.3f s, worst %.3f s "
              "(CPU %.3f s / %.3f s); output %.1f MB\n",
              format.c_str(), runs, best.seconds, worst.seconds, best.cpuSeconds, worst.cpuSeconds,
              MB(out));
  std::printf("  %.1f x the time of the plain copy (best against best)\n",
              best.seconds / copyBest);
  std::printf("  peak memory %.1f MB: %.2f x the exchange file\n", best.peakMB,
              best.peakMB / mb);
  std::printf("goal: under 1 s %s\n", best.seconds < 1.0 ? "met" : "MISSED");

  // Step by step, in this process: the best of the runs for every step.
  std::vector<std::pair<std::string, double>> steps;
  for (int run = 0; run < runs; ++run) {
    ExtractRun er;
    if (RunExtract({"--exchange", drawn.string(), "--format", format, "--out", out.string()}, er) !=
        0) {
      std::fprintf(stderr, "extract in process failed\n");
      return 1;
    }
    if (steps.empty()) steps = er.phases;
    for (size_t i = 0; i < steps.size() && i < er.phases.size(); ++i) {
      steps[i].second = std::min(steps[i].second, er.phases[i].second);
    }
  }
  double sum = 0;
  std::printf("steps in process (best of %d each):", runs);
  for (const auto& [name, seconds] : steps) {
    std::printf(" %s %.3f", name.c_str(), seconds);
    sum += seconds;
  }
  std::printf(" = %.3f s\n", sum);
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}
