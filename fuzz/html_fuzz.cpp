// Fuzz target for the HTML that spreadsheets and browsers put on the
// clipboard: arbitrary bytes are read as its table and turned into the grid.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "table/ClipboardImport.h"
#include "workbook/HtmlTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  String error;
  if (auto sheet = workbook::ReadHtmlTable(bytes, error)) {
    TableGrid grid;
    std::vector<String> warnings;
    SheetToGrid(*sheet, grid, warnings);
  }
  return 0;
}
