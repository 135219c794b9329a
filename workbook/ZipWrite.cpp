#include "workbook/ZipWrite.h"

#include <zlib.h>

#include <limits>

namespace workbook {

namespace {

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Raw deflate of `data` (no zlib header, as ZIP keeps it); false when zlib
// fails or the result is not smaller than the data.
bool Deflate(std::string_view data, std::string& out) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END && out.size() < data.size();
}

// Every member carries the same time stamp (1 January 1980, the first a ZIP
// can say), so that the same sheet always gives the same bytes.
constexpr std::uint32_t kDosTime = 0, kDosDate = (0 << 9) | (1 << 5) | 1;

}  // namespace

bool ZipWriter::Add(std::string_view name, std::string_view data) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // One call of zlib takes at most 4 GiB; the archive holds no more anyway.
  if (count_ == 0xFFFF || data.size() >= kMax || name.size() > 0xFFFF) return false;
  std::string packed;
  const bool deflated = Deflate(data, packed);
  const std::string_view body = deflated ? std::string_view(packed) : data;
  const std::uint64_t offset = local_.size();
  if (offset + 30 + name.size() + body.size() > kMax ||
      central_.size() + 46 + name.size() > kMax) {
    return false;
  }
  const auto crc = static_cast<std::uint32_t>(
      crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
  const std::uint32_t method = deflated ? 8 : 0;

  Put32(local_, 0x04034B50);
  Put16(local_, 20);  // version needed: deflate
  Put16(local_, 0);   // flags
  Put16(local_, method);
  Put16(local_, kDosTime);
  Put16(local_, kDosDate);
  Put32(local_, crc);
  Put32(local_, static_cast<std::uint32_t>(body.size()));
  Put32(local_, static_cast<std::uint32_t>(data.size()));
  Put16(local_, static_cast<std::uint32_t>(name.size()));
  Put16(local_, 0);  // no extra field
  local_ += name;
  local_ += body;

  Put32(central_, 0x02014B50);
  Put16(central_, 20);  // made by: MS-DOS attributes, version 2.0
  Put16(central_, 20);
  Put16(central_, 0);
  Put16(central_, method);
  Put16(central_, kDosTime);
  Put16(central_, kDosDate);
  Put32(central_, crc);
  Put32(central_, static_cast<std::uint32_t>(body.size()));
  Put32(central_, static_cast<std::uint32_t>(data.size()));
  Put16(central_, static_cast<std::uint32_t>(name.size()));
  Put16(central_, 0);  // extra field
  Put16(central_, 0);  // comment
  Put16(central_, 0);  // disk
  Put16(central_, 0);  // internal attributes
  Put32(central_, 0);  // external attributes
  Put32(central_, static_cast<std::uint32_t>(offset));
  central_ += name;
  ++count_;
  return true;
}

std::string ZipWriter::Finish() {
  std::string out = std::move(local_);
  const auto at = static_cast<std::uint32_t>(out.size());
  out += central_;
  Put32(out, 0x06054B50);
  Put16(out, 0);  // this disk
  Put16(out, 0);  // the disk the directory starts on
  Put16(out, count_);
  Put16(out, count_);
  Put32(out, static_cast<std::uint32_t>(central_.size()));
  Put32(out, at);
  Put16(out, 0);  // no comment
  local_.clear();
  central_.clear();
  count_ = 0;
  return out;
}

}  // namespace workbook
