// The .ods reader: the input is the content part of an otherwise sound
// workbook (an input that starts as a ZIP is read as a whole workbook).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/workbook/ZipWriter.h"
#include "workbook/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  workbook::Sheet sheet;
  String error;
  if (bytes.substr(0, 2) == "PK") {
    workbook::ReadWorkbook(bytes, u"", sheet, error);
    return 0;
  }
  const std::string book = ziptest::Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                         {"content.xml", std::string(bytes)}});
  workbook::ReadWorkbook(book, u"", sheet, error);
  return 0;
}
