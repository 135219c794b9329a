// Reading a big host exchange file: time of OpenTempFile and its peak memory,
// next to the time of merely reading the same bytes and counting their lines.
//
//   exchange_read_bench [count] [--mix | --attrs] [--keep <path>] [--file <path>] [--runs N]
//
// The file is the benchmark's own (count entities), or with --mix the mix of
// a real plan, or with --attrs one whose attributes change every twenty lines
// or so (count lines, 1.6 million by default for both). --file reads an
// existing exchange file (a rewrite_bench --keep one, say) instead of
// generating one.
//
// The read runs in a fresh process (this program started again with --read),
// so its peak memory is the reader's own and not the generator's.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

#include "bench/HostFileGen.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Peak resident memory of this process so far, in MB.
double PeakMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024.0;
}

double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

int ReadMode(const char* path) {
  const double before = PeakMB();
  const double cpu0 = CpuSeconds();
  const String name = std::filesystem::path(path).u16string();
  const auto t0 = Clock::now();
  TJGdata* g = new TJGdata;
  g->OpenTempFile(name);
  const double t = Seconds(t0);
  const double cpu = CpuSeconds() - cpu0;
  const double peak = PeakMB();
  std::printf("%.6f %.6f %.1f %.1f %d %d %d\n", t, cpu, before, peak, g->EntN, g->EntLineN,
              g->EntTextN);
  delete g;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--read") == 0) return ReadMode(argv[2]);

  std::size_t entities = 0;
  bool mix = false, attrs = false;
  std::string keep, given;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mix") == 0) {
      mix = true;
    } else if (std::strcmp(argv[i], "--attrs") == 0) {
      attrs = true;
    } else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
      keep = argv[++i];
    } else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc) {
      given = argv[++i];
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: %s [count] [--mix | --attrs] [--keep <path>] [--file <path>] [--runs N]\n", argv[0]);
      return 0;
    } else {
      entities = std::strtoull(argv[i], nullptr, 10);
    }
  }

  if (entities == 0) entities = mix || attrs ? 1'600'000 : 1'000'000;
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("q362_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = !given.empty() ? fs::path(given)
                        : keep.empty()   ? dir / "JWC_TEMP.TXT"
                                         : fs::path(keep);

  auto t0 = Clock::now();
  if (given.empty()) {
    bench::HostFileCounts counts;
    const std::string bytes = mix     ? bench::MakeRealisticHostFile(entities, 362, &counts)
                              : attrs ? bench::MakeAttributeRichHostFile(entities, 362, &counts)
                                      : bench::MakeHostFile(entities, 362, &counts);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const double genTime = Seconds(t0);
    std::printf("host file: %s\n  %.1f MB, %zu lines, %zu entities (generated in %.2f s)\n",
                file.c_str(), static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0),
                counts.lines, counts.entities, genTime);
  } else {
    std::printf("host file: %s\n", file.c_str());
  }
  const double mb = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);

  // The floor: read the same bytes and count their lines.
  const double rawCpu0 = CpuSeconds();
  t0 = Clock::now();
  std::string bytes;
  platform::ReadWholeFile(file.u16string(), bytes);
  std::size_t lines = 0;
  for (const char* p = bytes.data(); (p = static_cast<const char*>(
                                          std::memchr(p, '\n', bytes.data() + bytes.size() - p)));
       ++p)
    ++lines;
  const double rawTime = Seconds(t0);
  const double rawCpu = CpuSeconds() - rawCpu0;
  std::string().swap(bytes);
  std::printf("read bytes + count lines: %.3f s, %.0f MB/s; CPU time %.3f s (%zu lines)\n",
              rawTime, mb / rawTime, rawCpu, lines);

  // OpenTempFile in a fresh process, best and worst of the runs.
  double best = 1e30, bestCpu = 1e30, worst = 0, worstCpu = 0, before = 0, peak = 0;
  int entN = 0, lineN = 0, textN = 0;
  for (int run = 0; run < runs; ++run) {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string arg = file.string();
    std::vector<char*> av = {self.data(), const_cast<char*>("--read"), arg.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, self.c_str(), &fa, nullptr, av.data(), environ) != 0) return 1;
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    posix_spawn_file_actions_destroy(&fa);
    double t, c, b, p;
    if (std::sscanf(out.c_str(), "%lf %lf %lf %lf %d %d %d", &t, &c, &b, &p, &entN, &lineN,
                    &textN) != 7) {
      std::fprintf(stderr, "reader process failed: %s\n", out.c_str());
      return 1;
    }
    bestCpu = std::min(bestCpu, c);
    worstCpu = std::max(worstCpu, c);
    worst = std::max(worst, t);
    if (t < best) {
      best = t;
      before = b;
      peak = p;
    }
  }
  std::printf("OpenTempFile (%d runs): best %.3f s, %.0f MB/s, worst %.3f s; CPU time best %.3f s, "
              "%.0f MB/s, worst %.3f s\n",
              runs, best, mb / best, worst, bestCpu, mb / bestCpu, worstCpu);
  std::printf("  read %d entities (%d lines, %d texts)\n", entN, lineN, textN);
  std::printf("  peak memory %.1f MB (process start %.1f MB): %.2f x the file size\n", peak,
              before, peak / mb);
  std::printf("goals: 100 MB/s or more %s; peak at most 3x the file %s\n",
              mb / bestCpu >= 100 ? "met (CPU time)" : "MISSED", peak <= 3 * mb ? "met" : "MISSED");
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}
