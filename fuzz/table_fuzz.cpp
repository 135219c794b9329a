// Fuzz target for table text and settings files: arbitrary bytes are decoded
// like a table file, turned into the grid and laid out into a fresh exchange
// object, and read as a settings file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/DatFile.h"
#include "table/TableImport.h"
#include "table/TableLayout.h"
#include "exchange/JwwGaibu.h"
#include "util/TextDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the margins and the right-align option.
  const std::uint8_t knob = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const String text = DecodeByBom(bytes);

  TableGrid grid;
  LoadTableText(text, grid);
  if (!grid.IsSingleCell()) {
    TJGdata jg;
    jg.S_Init();
    const Double m = static_cast<Double>(static_cast<int>(knob & 0x0F) - 4);
    DrawTable(jg, grid, TableMargins{m, m / 2, -m, m * 3}, (knob & 0x10) ? 1 : 0, nullptr);
  }

  TDatSettings settings;
  ApplyDatLines(SplitTextLines(text), settings);
  return 0;
}
