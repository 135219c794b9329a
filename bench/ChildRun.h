// A q362cli run as a child process, as a script would run it, measured by
// the kernel (wait4): wall time, processor time, peak resident memory, page
// faults. For the end-to-end benchmarks on POSIX systems.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct ChildRun {
  int rc = -1;
  double seconds = 0;
  double peakMB = 0;
  double cpuSeconds = 0;  // user + system: what the run costs without other load
  long minorFaults = 0;   // fresh pages handed out by the kernel
};

inline double CpuSeconds(const rusage& ru) {
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
         ru.ru_stime.tv_usec / 1e6;
}

inline ChildRun RunChild(const std::vector<std::string>& argv) {
  std::vector<char*> av;
  for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  ChildRun r;
  const auto t0 = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, av[0], nullptr, nullptr, av.data(), environ) != 0) return r;
  int st = 0;
  rusage ru{};
  wait4(pid, &st, 0, &ru);
  r.seconds = Seconds(t0);
  r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.peakMB = ru.ru_maxrss / 1024.0;  // kilobytes on Linux
  r.cpuSeconds = CpuSeconds(ru);
  r.minorFaults = ru.ru_minflt;
  return r;
}

}  // namespace bench
