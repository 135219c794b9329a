// The .xlsx reader: the input is cut at NUL bytes into the sheet, the shared
// strings, the styles and the workbook part of an otherwise sound workbook
// (so the fuzzer works on the XML, not on the ZIP around it); an input that
// starts as a ZIP is also read as a whole workbook.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  std::vector<std::string> parts(4);
  size_t at = 0;
  for (size_t i = 0; i < parts.size() && at <= bytes.size(); ++i) {
    size_t end = bytes.find('\0', at);
    if (end == std::string_view::npos) end = bytes.size();
    parts[i] = std::string(bytes.substr(at, end - at));
    at = end + 1;
  }
  if (parts[3].empty()) {
    parts[3] =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>";
  }
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string book = ziptest::Zip({
      {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                          "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", parts[3]},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
           "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
           rel + "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" +
           rel + "styles\" Target=\"styles.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", parts[0]},
      {"xl/sharedStrings.xml", parts[1].empty() ? "<sst/>" : parts[1]},
      {"xl/styles.xml", parts[2].empty() ? "<styleSheet/>" : parts[2]},
  });
  workbook::ReadWorkbook(book, u"", sheet, error);
  return 0;
}
