// Fuzz target for table text and settings files: arbitrary bytes are decoded
// like a table file, turned into the grid and laid out into a fresh exchange
// object (with line breaks, merged ranges and alignments added when the
// first byte asks), and read as a settings file.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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
  if (knob & 0x20) {
    // What a workbook adds: '|' in a cell becomes a line break, and the
    // bytes give merged ranges (not checked against each other or the grid)
    // and alignments.
    TableGrid extra;
    std::vector<String> cells;
    for (Integer r = 0; r < grid.RowCount; ++r) {
      cells.clear();
      for (Integer c = 0; c < grid.StoredCells(r); ++c) {
        cells.emplace_back(grid.Cell(c, r));
        for (char16_t& ch : cells.back())
          if (ch == u'|') ch = kCellLineBreak;
      }
      extra.SetRow(r, cells.data(), static_cast<Integer>(cells.size()));
    }
    for (size_t i = 0; i + 4 < size && i < 40; i += 4) {
      const Integer c = data[i + 1] % (grid.ColCount + 1), r = data[i + 2] % (grid.RowCount + 1);
      extra.Spans.push_back({c, r, data[i + 3] % 5, data[i + 4] % 5});
      extra.SetAlign(c, r, static_cast<HAlign>(data[i + 3] % 4), static_cast<VAlign>(data[i + 4] % 4));
    }
    grid = std::move(extra);
  }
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
