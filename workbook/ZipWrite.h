// A ZIP archive made in memory, its members deflated: the container of a
// workbook that is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace workbook {

class ZipWriter {
 public:
  // Adds a member named `name` (ASCII, '/' between folders) holding `data`,
  // deflated (or stored, when deflating does not make it smaller). False,
  // with nothing added, when the archive would grow past what a ZIP file
  // without its 64-bit extension can hold (4 GiB, 65,535 members).
  bool Add(std::string_view name, std::string_view data);
  // The whole archive; the writer starts empty again.
  std::string Finish();

 private:
  std::string local_;    // the members, each after its local header
  std::string central_;  // the central directory's entries
  std::uint16_t count_ = 0;
};

}  // namespace workbook
