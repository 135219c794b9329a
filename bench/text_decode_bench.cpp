// Figures for the text layer on 60 MB inputs: each step is run a few times
// and the best time is printed, wall clock and processor time (the latter
// is steadier on a busy machine), with the speed in MB/s of input.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "util/TextDecode.h"

namespace {

constexpr size_t kSize = 60u << 20;

template <class Fn>
void Measure(const char* what, size_t inputBytes, Fn&& fn) {
  double best = 1e9, bestCpu = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t startCpu = std::clock();
    fn();
    const double cpu = static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (s < best) best = s;
    if (cpu < bestCpu) bestCpu = cpu;
  }
  std::printf("%-36s wall %7.1f ms %6.0f MB/s   cpu %7.1f ms %6.0f MB/s\n", what, best * 1e3,
              inputBytes / 1e6 / best, bestCpu * 1e3, inputBytes / 1e6 / bestCpu);
}

// A table as users paste it: numbers and Japanese names, CSV lines.
String MakeTable(bool japanese) {
  String text;
  text.reserve(kSize);
  for (int row = 0; text.size() * 2 < kSize; ++row) {
    text += std::u16string(japanese ? u"東京都千代田区,第" : u"Tokyo Chiyoda,no ");
    for (char c : std::to_string(row)) text += static_cast<char16_t>(c);
    text += japanese ? u"号室,12.5,表ソ①ｱ\r\n" : u",12.5,abc\r\n";
  }
  return text;
}

}  // namespace

int main() {
  for (bool japanese : {false, true}) {
    const String text = MakeTable(japanese);
    std::printf("--- %s table, %zu UTF-16 code units\n", japanese ? "Japanese" : "ASCII",
                text.size());
    const std::string ansi = platform::Utf16ToAnsi(text);
    const std::string utf8 = "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    std::string utf16le = "\xFF\xFE";
    utf16le.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    String out;
    std::string bytes;
    // The floor: a plain copy of the same bytes, on the same machine and run.
    Measure("copy of the ANSI bytes (floor)", ansi.size(), [&] { bytes = ansi; });
    Measure("DecodeByBom ANSI (CP932)", ansi.size(), [&] { out = DecodeByBom(ansi); });
    if (out != text) std::printf("  MISMATCH\n");
    Measure("DecodeByBom UTF-8", utf8.size(), [&] { out = DecodeByBom(utf8); });
    if (out != text) std::printf("  MISMATCH\n");
    Measure("DecodeByBom UTF-16 LE", utf16le.size(), [&] { out = DecodeByBom(utf16le); });
    if (out != text) std::printf("  MISMATCH\n");
    std::vector<String> lines;
    Measure("SplitTextLines", text.size() * 2, [&] { lines = SplitTextLines(text, 4096); });
    std::printf("  %zu lines\n", lines.size());
    Measure("Utf16ToAnsi (CP932)", text.size() * 2, [&] { bytes = platform::Utf16ToAnsi(text); });
    Measure("Utf16ToUtf8", text.size() * 2, [&] { bytes = Utf16ToUtf8(text); });

    const auto path = (std::filesystem::temp_directory_path() / "q362-bench-text.txt").u16string();
    Measure("WriteFileAtomic (flushed to disk)", ansi.size(),
            [&] { platform::WriteFileAtomic(path, ansi); });
    Measure("ReadWholeFile", ansi.size(), [&] { platform::ReadWholeFile(path, bytes); });
    platform::DeleteFile(path);
  }
  return 0;
}
