// The floor of every end-to-end benchmark: the same bytes read whole and
// written back atomically, in-process, with nothing parsed in between.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/ChildRun.h"
#include "platform/Platform.h"

namespace bench {

struct PlainCopy {
  bool ok = false;
  double best = 1e30;
  double worst = 0;
  long minorFaults = 0;  // of the last run
};

inline PlainCopy MeasurePlainCopy(const std::filesystem::path& from,
                                  const std::filesystem::path& to, int runs) {
  PlainCopy c;
  for (int run = 0; run < runs; ++run) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto t0 = Clock::now();
    {
      std::string bytes;
      if (!platform::ReadWholeFile(from.u16string(), bytes) ||
          !platform::WriteFileAtomic(to.u16string(), bytes)) {
        return c;
      }
    }
    const double s = Seconds(t0);
    getrusage(RUSAGE_SELF, &after);
    c.best = std::min(c.best, s);
    c.worst = std::max(c.worst, s);
    c.minorFaults = after.ru_minflt - before.ru_minflt;
  }
  c.ok = true;
  return c;
}

}  // namespace bench
