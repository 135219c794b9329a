// Workbook import of a large sheet: 10,000 rows of 20 cells (five shared
// strings, fifteen numbers in four formats), deflated as a spreadsheet saves
// it. Each run is a child process (this program again) that reads the file
// into the table; the floor is a child that copies the same file.
//   workbook_bench [--runs N]
// Goals: under 0.5 s, peak memory under 10 x the inflated sheet XML.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Utf.h"
#include "bench/ChildRun.h"
#include "platform/Platform.h"
#include "table/WorkbookImport.h"
#include "tests/workbook/ZipWriter.h"

namespace {

// Compresses in one call: the output buffer gets zlib's upper bound for this input, so a single
// Z_FINISH has room for the whole stream, and the string is then cut to the bytes written.
std::string Deflate(const std::string& data) {
  z_stream z{};
  // Negative window bits give a raw deflate stream with no zlib header or checksum, the form a zip
  // entry holds.
  deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound depends on the level and window set above, so it has to follow deflateInit2.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// One letter only, so c must stay within 0 to 25; the 20 columns used here run from A to T.
std::string ColName(int c) { return std::string(1, static_cast<char>('A' + c)); }

// The workbook, and the size of its sheet XML.
std::string MakeBook(size_t& sheetBytes) {
  const int rows = 10000, cols = 20;
  std::string sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  // The count must match the seed % 5000 below, which picks the string index of a text cell.
  for (int i = 0; i < 5000; ++i) {
    sst += "<si><t>工程" + std::to_string(i) + " 基礎</t><phoneticPr fontId=\"1\"/></si>";
  }
  sst += "</sst>";
  std::string sheet =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  unsigned seed = 1;
  for (int r = 1; r <= rows; ++r) {
    sheet += "<row r=\"" + std::to_string(r) + "\">";
    for (int c = 0; c < cols; ++c) {
      const std::string ref = ColName(c) + std::to_string(r);
      // Unsigned arithmetic wraps, and the seed starts from a constant, so each call builds the
      // same cells and figures can be compared between runs.
      seed = seed * 1103515245u + 12345u;
      if (c < 5) {
        sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(seed % 5000) + "</v></c>";
      } else {
        // An index into the cellXfs list below, counted from 0. Column 5 gives style 2, column 6
        // style 3, column 7 style 4 and column 8 style 1, so the plain format at index 0 is not
        // used.
        const int style = 1 + c % 4;
        // Style 3 is the date format (numFmtId 14), so it gets whole day numbers from 40000 to
        // 59999; the others get 0 to 99999.99.
        const double v = style == 3 ? 40000 + seed % 20000 : (seed % 10000000) / 100.0;
        char num[32];
        // Fifteen significant digits hide binary rounding, and %g drops trailing zeros, so 12.50
        // is written as 12.5.
        std::snprintf(num, sizeof num, "%.15g", v);
        sheet += "<c r=\"" + ref + "\" s=\"" + std::to_string(style) + "\"><v>" + num + "</v></c>";
      }
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  // Taken before packing, because the memory goal is measured against the inflated XML.
  sheetBytes = sheet.size();
  const std::string styles =
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<numFmts><numFmt numFmtId=\"164\" formatCode=\"[$￥-411]#,##0\"/></numFmts><cellXfs>"
      "<xf numFmtId=\"0\"/><xf numFmtId=\"3\"/><xf numFmtId=\"10\"/><xf numFmtId=\"14\"/>"
      "<xf numFmtId=\"164\"><alignment horizontal=\"right\"/></xf></cellXfs></styleSheet>";
  // Ends in a slash so that a relationship type can be appended; the workbook's namespace below is
  // the same text with that slash cut off.
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  auto packed = [](const char* name, const std::string& data) {
    ziptest::Entry e{name, data};
    e.packed = Deflate(data);
    return e;
  };
  return ziptest::Zip({
      {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                          "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"" + rel.substr(0, rel.size() - 1) +
           "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
           "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
           rel + "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" +
           rel + "styles\" Target=\"styles.xml\"/></Relationships>"},
      packed("xl/worksheets/sheet1.xml", sheet),
      packed("xl/sharedStrings.xml", sst),
      packed("xl/styles.xml", styles),
  });
}

// The work of one measured process; the result becomes its exit code, which the parent checks
// before using the figures.
int Child(const std::string& mode, const std::string& path) {
  const String file = Utf8ToUtf16(path);
  if (mode == "--floor") {
    std::string bytes;
    return platform::ReadWholeFile(file, bytes) &&
                   platform::WriteFileAtomic(file + u".copy", bytes)
               ? 0
               : 1;
  }
  TableGrid grid;
  const WorkbookLoad load = LoadWorkbookFile(file, u"", grid);
  // The size must match what MakeBook wrote, so an import that stops early counts as a failure and
  // not as a fast run.
  if (!load.Ok || grid.RowCount != 10000 || grid.ColCount != 20) {
    std::fprintf(stderr, "import failed: %s\n", Utf16ToUtf8(load.Error).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A call such as --runs 5 also has three arguments, so the mode word is compared as well as the
  // count.
  if (argc == 3 && (std::string(argv[1]) == "--import" || std::string(argv[1]) == "--floor")) {
    return Child(argv[1], argv[2]);
  }
  if (argc == 3 && std::string(argv[1]) == "--make") {
    // The book is made in a child of its own: a spawned child starts with its
    // parent's peak memory, so a parent that had held the book would show
    // that peak in every run.
    size_t sheetBytes = 0;
    const std::string bytes = MakeBook(sheetBytes);
    // The parent redirects standard output to a file and reads this number back, so it has to come
    // first there.
    std::printf("%zu\n", sheetBytes);
    return platform::WriteFileAtomic(Utf8ToUtf16(argv[2]), bytes) ? 0 : 1;
  }
  int runs = 5;
  // The bound leaves room for a value, so a trailing --runs is ignored; a value that is not a
  // number becomes 0 and is raised to 1.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  namespace fs = std::filesystem;
  // The process id keeps benchmarks running at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("q362-workbook-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path book = dir / "book.xlsx";
  // Resolved here to a real path, since /proc/self/exe opened by the shell or a child would name
  // that process instead.
  const std::string self = fs::canonical("/proc/self/exe").string();
  size_t sheetBytes = 0;
  {
    const std::string sizeFile = (dir / "sheet-size").string();
    const std::string command = "'" + self + "' --make '" + book.string() + "' > '" + sizeFile + "'";
    // Waits for the command to end, so the book and the size file are complete before they are
    // read.
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "making the workbook failed\n");
      return 1;
    }
    std::FILE* f = std::fopen(sizeFile.c_str(), "r");
    if (!f || std::fscanf(f, "%zu", &sheetBytes) != 1) {
      std::fprintf(stderr, "making the workbook failed\n");
      return 1;
    }
    std::fclose(f);
  }
  std::printf("workbook: %.1f MB on disk, sheet XML %.1f MB inflated, 10,000 x 20 cells\n",
              fs::file_size(book) / 1e6, sheetBytes / 1e6);
  // The best values start huge and the worst at zero, so the first run replaces them.
  struct Figures {
    double best = 1e30, worst = 0, peakBest = 1e30, peakWorst = 0, cpuBest = 1e30;
  } import, floor;
  for (int run = 0; run < runs; ++run) {
    // Import and floor take turns within each run, so a change in machine load touches both; the
    // pointers let the loop update the records declared above.
    for (auto [mode, fig] : {std::pair{"--import", &import}, std::pair{"--floor", &floor}}) {
      const bench::ChildRun r = bench::RunChild({self, mode, book.string()});
      if (r.rc != 0) {
        std::fprintf(stderr, "%s run failed\n", mode);
        return 1;
      }
      fig->best = std::min(fig->best, r.seconds);
      fig->worst = std::max(fig->worst, r.seconds);
      fig->peakBest = std::min(fig->peakBest, r.peakMB);
      fig->peakWorst = std::max(fig->peakWorst, r.peakMB);
      fig->cpuBest = std::min(fig->cpuBest, r.cpuSeconds);
    }
  }
  // Processor time too: wall time on a busy machine says more about the machine.
  std::printf("import      : %.3f s best, %.3f s worst (cpu %.3f s); peak %.1f-%.1f MB"
              " (goal < 0.5 s, < %.1f MB)\n",
              import.best, import.worst, import.cpuBest, import.peakBest, import.peakWorst,
              10 * sheetBytes / 1048576.0);
  std::printf("floor (copy): %.3f s best, %.3f s worst (cpu %.3f s); peak %.1f-%.1f MB\n", floor.best,
              floor.worst, floor.cpuBest, floor.peakBest, floor.peakWorst);
  // Also removes the copies that the floor runs wrote beside the book.
  fs::remove_all(dir);
  return 0;
}
