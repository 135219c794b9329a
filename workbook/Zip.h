// The ZIP container of a workbook: its central directory, and entries stored
// or deflated (zlib inflates them). Encrypted entries and ZIP64 archives are
// refused, and so is an archive that breaks a cap: too many entries, or an
// entry that would inflate to more than a workbook part ever needs (a zip
// bomb is refused before anything is inflated, by its declared size, and an
// entry that inflates past what it declared is damaged).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace workbook {

constexpr size_t kZipMaxEntries = 10000;
constexpr std::uint64_t kZipMaxEntryBytes = std::uint64_t{256} << 20;
// What inflating an entry sets aside at first, at most; the buffer then
// doubles as the entry's data comes.
constexpr std::uint64_t kZipFirstBuffer = std::uint64_t{1} << 20;

enum class ZipError : std::uint8_t {
  None,
  NotZip,          // no end of central directory record: not a ZIP at all
  Damaged,         // a record out of the file, a bad checksum, a broken deflate stream
  Encrypted,       // an entry with a password
  Zip64,           // a ZIP64 archive
  Method,          // compressed by another method than stored or deflated
  TooManyEntries,  // more than kZipMaxEntries
  EntryTooLarge,   // an entry larger than kZipMaxEntryBytes inflated
  Missing,         // no entry of that name
};

class Zip {
 public:
  // Reads the central directory of `bytes`, which must outlive the Zip.
  ZipError Open(std::string_view bytes);
  // The names of the entries, in the order of the central directory.
  std::vector<std::string_view> Names() const;
  // True when an entry has this name (ASCII case ignored, as part names are).
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The inflated bytes of the entry `name` into `out`.
  ZipError Read(std::string_view name, std::string& out) const;

 private:
  struct Entry {
    std::string_view name;
    std::uint16_t flags, method;
    std::uint32_t crc, packed, size, localOffset;
  };
  const Entry* Find(std::string_view name) const;
  std::string_view bytes_;
  std::vector<Entry> entries_;
};

}  // namespace workbook
