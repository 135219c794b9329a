// A generated table file for the benchmarks: an equipment list of numbers,
// codes, Japanese names and quoted amounts, in Shift_JIS like a spreadsheet's
// CSV, with CR LF line ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Platform.h"
#include "util/TextDecode.h"

namespace bench {

// Writes the table line by line so that generating it adds little memory.
inline std::uintmax_t WriteTable(const std::filesystem::path& path, int rows, int cols) {
  // Cells of an equipment list: numbers, codes, Japanese names, amounts.
  const std::string names[] = {"空調機", "換気扇", "照明器具", "給湯器", "揚水ポンプ",
                               "分電盤", "制御盤", "送風機"};
  std::ofstream out(path, std::ios::binary);
  unsigned x = 2463534242u;
  std::string line;
  for (int r = 0; r < rows; ++r) {
    line.clear();
    for (int c = 0; c < cols; ++c) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      if (c) line += ',';
      switch (c % 4) {
        case 0: line += std::to_string(x % 10000000); break;
        case 1: line += names[x % 8]; break;
        case 2: line += "PAC-"; line += std::to_string(1000 + x % 9000); line += 'A'; break;
        default: line += '"'; line += std::to_string(x % 9 + 1); line += ','; line += std::to_string(100 + x % 900); line += ",000\""; break;
      }
    }
    line += "\r\n";
    // The names are UTF-8 here; the file is Shift_JIS like a spreadsheet's CSV.
    out << platform::Utf16ToAnsi(Utf8ToUtf16(line));
  }
  out.close();
  return std::filesystem::file_size(path);
}

}  // namespace bench
