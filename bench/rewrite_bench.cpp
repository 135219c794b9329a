// q362cli rewrite end to end on a big host exchange file.
//
//   rewrite_bench [count] [--mix | --attrs] [--cli PATH] [--keep DIR] [--polylines] [--runs N]
//
// The host file is the benchmark's own (count entities, one million by
// default), with --mix a drawing with the mix of a real plan (count lines,
// 1.6 million by default), or with --attrs one of a different make whose
// attributes change every twenty lines or so (count lines, 1.6 million). The q362cli binary runs as a child process,
// as a script would run it; its wall time, processor time, peak resident
// memory and minor page faults (from wait4) are measured over several runs,
// best and worst printed. Next to it, in the same run: a plain copy of the
// same bytes (read whole, write in one piece), the floor that any rewrite
// stands on. Instruction counts need hardware counters; where `perf stat`
// has none, run the child under `valgrind --tool=callgrind` instead.
// After it, the output pass alone (SaveEntAll of the drawing read once), in
// this process: its wall and processor time over the same number of runs.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "bench/HostFileGen.h"
#include "bench/PlainCopy.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"

namespace {

using bench::ChildRun;
using bench::MeasurePlainCopy;
using bench::PlainCopy;
using bench::Clock;
using bench::RunChild;
using bench::Seconds;
namespace fs = std::filesystem;

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 0;
  std::string cli = Q362CLI_PATH, keep;
  bool polylines = false, mix = false, attrs = false;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mix") == 0) {
      mix = true;
    } else if (std::strcmp(argv[i], "--attrs") == 0) {
      attrs = true;
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--cli") == 0 && i + 1 < argc) {
      cli = argv[++i];
    } else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
      keep = argv[++i];
    } else if (std::strcmp(argv[i], "--polylines") == 0) {
      polylines = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "usage: %s [count] [--mix | --attrs] [--cli PATH] [--keep DIR] [--polylines] [--runs N]\n",
          argv[0]);
      return 0;
    } else {
      count = std::strtoull(argv[i], nullptr, 10);
    }
  }
  if (count == 0) count = mix || attrs ? 1'600'000 : 1'000'000;

  const fs::path dir = keep.empty()
                           ? fs::temp_directory_path() / ("q362_rewrite_" + std::to_string(getpid()))
                           : fs::path(keep);
  fs::create_directories(dir);
  const fs::path host = dir / "JWC_TEMP.TXT", out = dir / "out.txt", copy = dir / "copy.txt";

  bench::HostFileCounts counts;
  {
    const std::string bytes = mix     ? bench::MakeRealisticHostFile(count, 362, &counts)
                              : attrs ? bench::MakeAttributeRichHostFile(count, 362, &counts)
                                      : bench::MakeHostFile(count, 362, &counts);
    std::ofstream(host, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const double mb = static_cast<double>(fs::file_size(host)) / (1024.0 * 1024.0);
  std::printf("host file (%s): %.1f MB, %zu lines, %zu entities\n",
              mix ? "a real plan's mix" : attrs ? "many attribute changes" : "benchmark's own", mb, counts.lines, counts.entities);

  // The floor: read the bytes whole and write them in one piece, in-process.
  const PlainCopy floor = MeasurePlainCopy(host, copy, runs);
  if (!floor.ok) {
    std::fprintf(stderr, "plain copy failed\n");
    return 1;
  }
  const double copyBest = floor.best;
  std::printf("plain copy (read whole + atomic write): best %.3f s (%.0f MB/s), worst %.3f s; "
              "%ld minor faults\n",
              copyBest, mb / copyBest, floor.worst, floor.minorFaults);

  const std::string cmd = polylines ? "rewritep" : "rewrite";
  ChildRun best, worst;
  best.seconds = 1e30;
  double cpuBest = 1e30, cpuWorst = 0;
  for (int run = 0; run < runs; ++run) {
    const ChildRun r =
        RunChild({cli, cmd, "--exchange", host.string(), "--out", out.string()});
    if (r.rc != 0) {
      std::fprintf(stderr, "q362cli %s failed with %d\n", cmd.c_str(), r.rc);
      return 1;
    }
    if (r.seconds < best.seconds) best = r;
    if (r.seconds > worst.seconds) worst = r;
    cpuBest = std::min(cpuBest, r.cpuSeconds);
    cpuWorst = std::max(cpuWorst, r.cpuSeconds);
  }
  const double outMB = static_cast<double>(fs::file_size(out)) / (1024.0 * 1024.0);
  std::printf("q362cli %s (child process, %d runs): best %.3f s = %.0f MB/s, worst %.3f s = "
              "%.0f MB/s of host file (%.1f MB written)\n",
              cmd.c_str(), runs, best.seconds, mb / best.seconds, worst.seconds,
              mb / worst.seconds, outMB);
  std::printf("  processor time (user + system) best %.3f s = %.0f MB/s, worst %.3f s\n",
              cpuBest, mb / cpuBest, cpuWorst);
  std::printf("  peak memory %.1f MB: %.2f x the file size; %ld minor faults\n", best.peakMB,
              best.peakMB / mb, best.minorFaults);
  std::printf("  %.1f x the time of the plain copy (best against best)\n",
              best.seconds / copyBest);
  std::printf("  instructions: no hardware counters here; use callgrind on the child\n");
  std::printf("goals: 100 MB/s or more %s; peak at most 2.5x the file %s\n",
              mb / best.seconds >= 100 ? "met" : "MISSED",
              best.peakMB <= 2.5 * mb ? "met" : "MISSED");

  // The output pass alone: the drawing read once, written over and over.
  {
    TJGdata g;
    if (!g.OpenTempFile(host.u16string())) {
      std::fprintf(stderr, "reading the host file failed\n");
      return 1;
    }
    double wallBest = 1e30, wallWorst = 0, cpuPassBest = 1e30, cpuPassWorst = 0;
    double callerBest = 1e30, callerWorst = 0;
    for (int run = 0; run < runs; ++run) {
      g.S_Init();
      rusage r0{}, r1{}, t0u{}, t1u{};
      getrusage(RUSAGE_THREAD, &t0u);
      getrusage(RUSAGE_SELF, &r0);
      const auto t0 = Clock::now();
      if (!g.SaveEntAll(out.u16string(), polylines)) {
        std::fprintf(stderr, "writing in-process failed\n");
        return 1;
      }
      const double wall = Seconds(t0);
      getrusage(RUSAGE_SELF, &r1);
      getrusage(RUSAGE_THREAD, &t1u);
      const double cpu = bench::CpuSeconds(r1) - bench::CpuSeconds(r0);
      const double caller = bench::CpuSeconds(t1u) - bench::CpuSeconds(t0u);
      callerBest = std::min(callerBest, caller);
      callerWorst = std::max(callerWorst, caller);
      wallBest = std::min(wallBest, wall);
      wallWorst = std::max(wallWorst, wall);
      cpuPassBest = std::min(cpuPassBest, cpu);
      cpuPassWorst = std::max(cpuPassWorst, cpu);
    }
    std::printf("output pass alone (in-process SaveEntAll, %d runs): wall best %.3f s, worst "
                "%.3f s; processor best %.3f s, worst %.3f s, of it on the calling thread "
                "best %.3f s, worst %.3f s\n",
                runs, wallBest, wallWorst, cpuPassBest, cpuPassWorst, callerBest, callerWorst);
  }
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}
