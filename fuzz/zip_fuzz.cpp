// The ZIP walk on any bytes: the central directory read, every entry
// inflated; it must refuse or read, never crash or run past a cap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "workbook/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  workbook::Zip zip;
  if (zip.Open(std::string_view(reinterpret_cast<const char*>(data), size)) !=
      workbook::ZipError::None) {
    return 0;
  }
  std::string out;
  for (const std::string_view name : zip.Names()) zip.Read(name, out);
  return 0;
}
