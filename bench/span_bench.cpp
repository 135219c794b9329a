// Draws a table of 100,000 rows × 20 columns whose first row is a header of
// merged pairs of columns and whose second column holds two-line cells (a
// name and a code), as a workbook gives it, into an exchange file: the grid is
// built in memory, then drawn (rows given back as drawn) and written, as the
// window's OK does. Wall time of draw + write, best and worst of --runs runs
// (3 by default), and the peak memory over the table's size, the size of the
// same table as a UTF-8 CSV file; the floor is a plain copy of the drawn
// exchange file (read whole, written atomically) measured in the same run.
//
//   span_bench [rows] [cols] [--runs N]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "bench/PlainCopy.h"
#include "table/TableLayout.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/TextDecode.h"

namespace {

namespace fs = std::filesystem;

double PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// The table, row by row; `csv` (when given) gets the same cells as CSV.
TableGrid MakeTable(int rows, int cols, std::string* csv) {
  const String names[] = {u"空調機", u"換気扇", u"照明器具", u"給湯器", u"揚水ポンプ",
                          u"分電盤", u"制御盤", u"送風機"};
  TableGrid grid;
  std::vector<String> cells(static_cast<size_t>(cols));
  unsigned x = 2463534242u;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      String& cell = cells[static_cast<size_t>(c)];
      cell.clear();
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      if (r == 0) {
        if (c % 2 == 0) cell = u"区分" + Utf8ToUtf16(std::to_string(c / 2 + 1));
        continue;
      }
      switch (c % 4) {
        case 0: cell = Utf8ToUtf16(std::to_string(x % 10000000)); break;
        case 1:
          cell = names[x % 8] + u"\n" + Utf8ToUtf16("PAC-" + std::to_string(1000 + x % 9000));
          break;
        case 2: cell = Utf8ToUtf16("PAC-" + std::to_string(1000 + x % 9000) + "A"); break;
        default:
          cell = Utf8ToUtf16(std::to_string(x % 9 + 1) + "," + std::to_string(100 + x % 900) + ",000");
          break;
      }
    }
    grid.SetRow(r, cells.data(), cols);
    if (csv) {
      for (int c = 0; c < cols; ++c) {
        if (c) *csv += ',';
        *csv += '"' + Utf16ToUtf8(cells[static_cast<size_t>(c)]) + '"';
      }
      *csv += "\r\n";
    }
  }
  for (int c = 0; c + 1 < cols; c += 2) grid.Spans.push_back({c, 0, 2, 1});
  grid.SetAlign(0, 0, HAlign::Center, VAlign::Center);
  return grid;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 100000, cols = 20, runs = 3, positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (positional++ == 0) rows = std::atoi(argv[i]);
    else cols = std::atoi(argv[i]);
  }
  const fs::path dir = fs::temp_directory_path() / ("q362_span_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path exchange = dir / "JWC_TEMP.TXT", copy = dir / "copy.txt";
  const std::string host =
      "hcw 2 2.5 3 3.5 4 5 6 7 8 10\r\nhch 2 2.5 3 3.5 4 5 6 7 8 10\r\n"
      "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1\r\nhp1 0 0\r\nlg0\r\nly1\r\nlc2\r\nlt1\r\ncn3\r\n";
  const TableMargins m{1, 1, 1.5, 1.5};
  double best = 1e30, worst = 0, peak = 0;
  const double base = PeakMiB();
  for (int run = 0; run < runs; ++run) {
    std::ofstream(exchange, std::ios::binary) << host;
    TJGdata jg;
    jg.OpenTempFile(exchange.u16string());
    jg.S_Init();
    TableGrid grid = MakeTable(rows, cols, nullptr);
    const auto t0 = bench::Clock::now();
    const bool drawn = DrawTable(jg, std::move(grid), m, 1);
    const bool saved = drawn && jg.SaveTempFile(exchange.u16string());
    const double s = bench::Seconds(t0);
    if (!saved) {
      std::fprintf(stderr, "draw or write failed\n");
      return 1;
    }
    if (run == 0) std::printf("drawn: %d command lines\n", jg.t_MemN);
    best = std::min(best, s);
    worst = std::max(worst, s);
    peak = std::max(peak, PeakMiB() - base);
  }
  // Measured after the runs, so that building it does not raise the peak first.
  double tableMiB = 0;
  {
    std::string csv;
    MakeTable(rows, cols, &csv);
    tableMiB = static_cast<double>(csv.size()) / 1048576.0;
  }
  std::printf("table: %d rows x %d columns, merged header row, two-line column; "
              "%.1f MiB as UTF-8 CSV\n", rows, cols, tableMiB);
  const double drawnMiB = static_cast<double>(fs::file_size(exchange)) / 1048576.0;
  const bench::PlainCopy floor = bench::MeasurePlainCopy(exchange, copy, runs);
  if (!floor.ok) {
    std::fprintf(stderr, "plain copy failed\n");
    return 1;
  }
  std::printf("plain copy of the drawn exchange file (floor, %.1f MiB): best %.3f s, worst %.3f s\n",
              drawnMiB, floor.best, floor.worst);
  std::printf("draw + write (%d runs): best %.3f s, worst %.3f s; %.1fx the floor\n", runs, best,
              worst, best / floor.best);
  std::printf("peak memory %.1f MiB = %.1fx the table (grid, lists and output buffer)\n", peak,
              peak / tableMiB);
  std::printf("goals: under 1 s %s; peak under 10x the table %s\n", best < 1.0 ? "met" : "MISSED",
              peak < 10 * tableMiB ? "met" : "MISSED");
  fs::remove_all(dir);
  return 0;
}
