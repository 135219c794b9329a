// Imports a generated table of 100,000 rows × 20 columns into the main window
// (clipboard, then file through the open dialog), presses OK and prints the
// time of each step and the peak memory. The window runs on the in-memory
// toolkit, so the figures are the window's own work: reading, splitting,
// filling the grid, laying out and writing the exchange file.
//
//   window_bench [rows] [cols]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#if defined(__unix__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "app/Unit1.h"
#include "platform/Platform.h"
#include "ui/headless/Headless.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

using Clock = std::chrono::steady_clock;

double PeakMiB() {
#if defined(__unix__)
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
#else
  return -1;
#endif
}

// Resident memory now (the peak is PeakMiB), from /proc on Linux.
double CurrentMiB() {
#if defined(__linux__)
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (statm >> pages >> resident) return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
#endif
  return -1;
}

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int cols = argc > 2 ? std::atoi(argv[2]) : 20;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "q362-window-bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "JWC_TEMP.TXT", std::ios::binary)
      << "hcw 2 2.5 3 3.5 4 5 6 7 8 10\r\nhch 2 2.5 3 3.5 4 5 6 7 8 10\r\n"
         "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1\r\ncn3\r\nhp1 100 200\r\n";

  String text;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (c) text += u',';
      text += (c % 3 == 0) ? u"部材" + IntToText(r) : IntToText(r * 7 + c);
    }
    text += u"\r\n";
  }
  const fs::path table = dir / "table.csv";
  std::ofstream(table, std::ios::binary) << "\xEF\xBB\xBF" << Utf16ToUtf8(text);
  std::printf("table: %d rows x %d columns, %.1f MB as UTF-8\n", rows, cols,
              fs::file_size(table) / 1e6);

  TForm1 form((dir / "q362.exe").u16string());
  auto t = Clock::now();
  form.Show();
  std::printf("show:            %8.1f ms\n", Ms(t));

  platform::testing::SetClipboard(text);
  t = Clock::now();
  form.Button4Click(nullptr);
  std::printf("clipboard import: %7.1f ms  (%d x %d cells)\n", Ms(t),
              form.StringGrid1.ColCount(), form.StringGrid1.RowCount());
  platform::testing::SetClipboard(std::nullopt);
  text.clear();
  text.shrink_to_fit();

  ui::headless::SetDialogAnswer(
      [&](const ui::TOpenDialog&) { return std::optional<String>(table.u16string()); });
  t = Clock::now();
  form.Button3Click(nullptr);
  std::printf("file import:     %8.1f ms  (%d x %d cells)\n", Ms(t),
              form.StringGrid1.ColCount(), form.StringGrid1.RowCount());

  const double tableMiB = fs::file_size(table) / 1048576.0;
  std::printf("peak memory before OK: %.1f MiB (the clipboard import); resident at OK %.1f MiB\n",
              PeakMiB(), CurrentMiB());
  t = Clock::now();
  form.Button1Click(nullptr);
  std::printf("OK (layout+write): %6.1f ms, exchange file %.1f MB\n", Ms(t),
              fs::file_size(dir / "JWC_TEMP.TXT") / 1e6);
  std::printf("peak memory:     %8.1f MiB = %.1fx the table file (%.1f MiB)\n", PeakMiB(),
              PeakMiB() / tableMiB, tableMiB);
  fs::remove_all(dir);
  return 0;
}
