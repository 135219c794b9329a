// Fuzz target for the XML Spreadsheet that a spreadsheet puts on the
// clipboard: arbitrary bytes are read as its first worksheet, numbers shown
// in their formats, and turned into the grid.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "table/ClipboardImport.h"
#include "workbook/SpreadsheetMl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  String error;
  if (auto sheet = workbook::ReadSpreadsheetMl(bytes, error)) {
    TableGrid grid;
    std::vector<String> warnings;
    SheetToGrid(*sheet, grid, warnings);
  }
  return 0;
}
