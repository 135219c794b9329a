// Draws a generated table of 100,000 rows × 20 columns (about 20 MB of CSV in
// Shift_JIS) into an exchange file, as `q362cli draw` does, and prints the
// time of each phase and the peak memory against the size of the table file.
//
//   table_bench [rows] [cols] [--keep DIR]
//
// --keep DIR leaves the table, the host file and the drawn exchange file in
// DIR (as table.csv, host.txt, JWC_TEMP.TXT) for comparing outputs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif

#include "app/TableImport.h"
#include "bench/TableFileGen.h"
#include "app/TableLayout.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/TextDecode.h"

namespace {

using Clock = std::chrono::steady_clock;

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

}  // namespace

int main(int argc, char** argv) {
  int rows = 100000, cols = 20, positional = 0;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else if (positional++ == 0) {
      rows = std::atoi(argv[i]);
    } else {
      cols = std::atoi(argv[i]);
    }
  }
  const auto dir = keep.empty() ? std::filesystem::temp_directory_path() / "q362_table_bench"
                                : std::filesystem::path(keep);
  std::filesystem::create_directories(dir);
  const auto tablePath = dir / "table.csv";
  const auto exchangePath = dir / "JWC_TEMP.TXT";
  const std::uintmax_t tableBytes = bench::WriteTable(tablePath, rows, cols);
  {
    std::ofstream host(exchangePath, std::ios::binary);
    host << "hcw 2 2.5 3 3.5 4 5 6 7 8 10\r\nhch 2 2.5 3 3.5 4 5 6 7 8 10\r\n"
            "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1\r\nhp1 0 0\r\nlg0\r\nly1\r\nlc2\r\nlt1\r\ncn3\r\n";
  }
  if (!keep.empty()) std::filesystem::copy_file(exchangePath, dir / "host.txt",
                                                std::filesystem::copy_options::overwrite_existing);
  const double baseMiB = PeakMiB();

  const std::clock_t cpu0 = std::clock();
  const auto t0 = Clock::now();
  TJGdata jg;
  jg.OpenTempFile(Utf8ToUtf16(exchangePath.string()));
  jg.S_Init();
  TableGrid grid;
  if (LoadTableFile(Utf8ToUtf16(tablePath.string()), grid) != TableFileStatus::Ok) {
    std::fprintf(stderr, "cannot read %s\n", tablePath.string().c_str());
    return 1;
  }
  const auto t1 = Clock::now();
  const double afterImportMiB = PeakMiB();
  AddTableEntities(jg, grid, {1, 1, 1.5, 1.5}, 1);
  grid.Clear();
  const auto t2 = Clock::now();
  const double afterLayoutMiB = PeakMiB();
  WriteTableOutput(jg);
  const auto t3 = Clock::now();
  const double afterOutputMiB = PeakMiB();
  const bool saved = jg.SaveTempFile(Utf8ToUtf16(exchangePath.string()));
  const auto t4 = Clock::now();
  const double peakMiB = PeakMiB();

  const double tableMiB = tableBytes / 1048576.0;
  std::printf("table: %d rows x %d columns, %.1f MiB\n", rows, cols, tableMiB);
  std::printf("entities: %d lines, %d texts; %d command lines; written %s (%.1f MiB)\n",
              jg.EntLineN, jg.EntTextN, jg.t_MemN, saved ? "ok" : "FAILED",
              std::filesystem::file_size(exchangePath) / 1048576.0);
  std::printf("import  %8.1f ms\n", Ms(t0, t1));
  std::printf("layout  %8.1f ms\n", Ms(t1, t2));
  std::printf("output  %8.1f ms\n", Ms(t2, t3));
  std::printf("write   %8.1f ms\n", Ms(t3, t4));
  std::printf("total   %8.1f ms wall, %.1f ms processor (goal under 1000 ms)\n", Ms(t0, t4),
              1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC);
  if (peakMiB >= 0) {
    std::printf("peak memory %.1f MiB, %.1fx the table file (goal under 10x)\n",
                peakMiB - baseMiB, (peakMiB - baseMiB) / tableMiB);
    std::printf("  peak after import %.1f MiB, layout %.1f MiB, output %.1f MiB\n",
                afterImportMiB - baseMiB, afterLayoutMiB - baseMiB,
                afterOutputMiB - baseMiB);
  }
  if (keep.empty()) std::filesystem::remove_all(dir);
  return saved ? 0 : 1;
}
