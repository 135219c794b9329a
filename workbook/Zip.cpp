#include "workbook/Zip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace workbook {
namespace {

std::uint32_t U16(std::string_view b, size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint32_t U32(std::string_view b, size_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}

constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kDirRecord = 0x02014b50;
constexpr std::uint32_t kLocalRecord = 0x04034b50;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The entry's deflate stream into `out`, which must come out exactly
// `declared` bytes long: inflating more than that is a damaged entry, so a
// lying header cannot make it grow past the cap. The buffer grows as the
// output comes, so a header that merely claims a large size costs nothing.
bool Inflate(std::string_view data, std::uint64_t declared, std::string& out) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  // One byte past the declared size tells a stream that goes on from one
  // that ends exactly there.
  const std::uint64_t limit = declared + 1;
  out.resize(static_cast<size_t>(std::min<std::uint64_t>(limit, kZipFirstBuffer)));
  size_t done = 0;
  int rc = Z_OK;
  for (;;) {
    if (done == out.size()) {
      if (out.size() == limit) break;  // full past the declared size: too much
      out.resize(static_cast<size_t>(std::min<std::uint64_t>(limit, std::uint64_t{out.size()} * 2)));
    }
    z.next_out = reinterpret_cast<Bytef*>(out.data() + done);
    z.avail_out = static_cast<uInt>(out.size() - done);
    rc = inflate(&z, Z_NO_FLUSH);
    done = out.size() - z.avail_out;
    if (rc != Z_OK) break;
    // No progress with room left and input used up: the stream is cut short.
    if (z.avail_in == 0 && z.avail_out != 0) break;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END || done != declared) return false;
  out.resize(done);
  return true;
}

}  // namespace

ZipError Zip::Open(std::string_view bytes) {
  bytes_ = bytes;
  entries_.clear();
  // The end record is the last thing in the file, followed by a comment of
  // at most 65535 bytes.
  // A truncated archive still starts with a local record.
  const ZipError noEnd = bytes.substr(0, 4) == "PK\x03\x04" ? ZipError::Damaged : ZipError::NotZip;
  if (bytes.size() < 22) return noEnd;
  size_t end = std::string_view::npos;
  const size_t lowest = bytes.size() > 22 + 65535 ? bytes.size() - 22 - 65535 : 0;
  for (size_t at = bytes.size() - 22 + 1; at-- > lowest;) {
    if (U32(bytes, at) == kEndRecord && at + 22 + U16(bytes, at + 20) == bytes.size()) {
      end = at;
      break;
    }
  }
  if (end == std::string_view::npos) return noEnd;
  if (end >= 20 && U32(bytes, end - 20) == kZip64Locator) return ZipError::Zip64;
  const std::uint32_t disk = U16(bytes, end + 4), dirDisk = U16(bytes, end + 6);
  const std::uint32_t count = U16(bytes, end + 10);
  const std::uint32_t dirSize = U32(bytes, end + 12), dirOffset = U32(bytes, end + 16);
  if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) return ZipError::Zip64;
  if (disk != 0 || dirDisk != 0) return ZipError::Damaged;  // a split archive
  if (count > kZipMaxEntries) return ZipError::TooManyEntries;
  if (dirOffset > end || dirSize > end - dirOffset) return ZipError::Damaged;
  size_t at = dirOffset;
  entries_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (at + 46 > end || U32(bytes, at) != kDirRecord) return ZipError::Damaged;
    Entry e;
    e.flags = static_cast<std::uint16_t>(U16(bytes, at + 8));
    e.method = static_cast<std::uint16_t>(U16(bytes, at + 10));
    e.crc = U32(bytes, at + 16);
    e.packed = U32(bytes, at + 20);
    e.size = U32(bytes, at + 24);
    const size_t nameLen = U16(bytes, at + 28), extraLen = U16(bytes, at + 30),
                 commentLen = U16(bytes, at + 32);
    e.localOffset = U32(bytes, at + 42);
    if (e.packed == 0xFFFFFFFF || e.size == 0xFFFFFFFF || e.localOffset == 0xFFFFFFFF) {
      return ZipError::Zip64;
    }
    if (at + 46 + nameLen + extraLen + commentLen > end) return ZipError::Damaged;
    e.name = bytes.substr(at + 46, nameLen);
    at += 46 + nameLen + extraLen + commentLen;
    entries_.push_back(e);
  }
  for (const Entry& e : entries_) {
    if (e.flags & 1) return ZipError::Encrypted;
  }
  return ZipError::None;
}

std::vector<std::string_view> Zip::Names() const {
  std::vector<std::string_view> names;
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

const Zip::Entry* Zip::Find(std::string_view name) const {
  for (const Entry& e : entries_) {
    if (e.name == name) return &e;
  }
  for (const Entry& e : entries_) {
    if (SameIgnoringCase(e.name, name)) return &e;
  }
  return nullptr;
}

ZipError Zip::Read(std::string_view name, std::string& out) const {
  out.clear();
  const Entry* e = Find(name);
  if (!e) return ZipError::Missing;
  if (e->flags & 1) return ZipError::Encrypted;
  if (e->method != 0 && e->method != 8) return ZipError::Method;
  if (e->size > kZipMaxEntryBytes) return ZipError::EntryTooLarge;
  const size_t local = e->localOffset;
  if (local > bytes_.size() || bytes_.size() - local < 30 || U32(bytes_, local) != kLocalRecord) {
    return ZipError::Damaged;
  }
  const size_t dataAt = local + 30 + U16(bytes_, local + 26) + U16(bytes_, local + 28);
  if (dataAt > bytes_.size() || bytes_.size() - dataAt < e->packed) return ZipError::Damaged;
  const std::string_view data = bytes_.substr(dataAt, e->packed);
  if (e->method == 0) {
    if (e->packed != e->size) return ZipError::Damaged;
    out.assign(data);
  } else {
    if (!Inflate(data, e->size, out)) {
      out.clear();
      return ZipError::Damaged;
    }
  }
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data()),
                          static_cast<uInt>(out.size()));
  if (crc != e->crc) {
    out.clear();
    return ZipError::Damaged;
  }
  return ZipError::None;
}

}  // namespace workbook
