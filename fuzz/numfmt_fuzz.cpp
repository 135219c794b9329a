// Feeds arbitrary number format codes and values to the number formats of
// workbooks: whatever the code, a text comes back, General when the code is
// not one shown here, and General never takes more than 12 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "workbook/NumberFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first eight bytes are the value, the ninth the date system, the rest
  // the format code.
  if (size < 9) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  const bool date1904 = (data[8] & 1) != 0;
  const std::string_view code(reinterpret_cast<const char*>(data + 9), size - 9);

  const String general = workbook::FormatGeneral(value);
  if (general.size() > 12) std::abort();
  const workbook::FormattedNumber shown = workbook::FormatNumber(value, code, date1904);
  if (!shown.Supported && shown.Text != general) std::abort();
  // Built-in codes take any value.
  const std::string_view builtin = workbook::BuiltinFormat(data[8] % 64);
  if (!builtin.empty()) workbook::FormatNumber(value, builtin, date1904);
  return 0;
}
