// Small ZIP archives made in a test: entries stored as they are, or as a
// deflate stream of stored blocks, with fields a test may then break.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ziptest {

inline std::uint32_t Crc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : data) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

struct Entry {
  std::string name, data;
  bool deflate = false;
  std::uint16_t flags = 0;
  // Declared inflated size; by default the data's own.
  std::int64_t declaredSize = -1;
  // A deflate stream of the data made elsewhere, used as it is.
  std::string packed;
};

inline void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
inline void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A raw deflate stream of stored blocks holding `data`.
inline std::string StoredDeflate(std::string_view data) {
  std::string out;
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(data.size() - at, 65535);
    const bool last = at + n == data.size();
    out += static_cast<char>(last ? 1 : 0);
    Put16(out, static_cast<std::uint32_t>(n));
    Put16(out, static_cast<std::uint32_t>(~n & 0xFFFF));
    out.append(data.substr(at, n));
    at += n;
  } while (at < data.size());
  return out;
}

inline std::string Zip(const std::vector<Entry>& entries) {
  std::string out, dir;
  for (const Entry& e : entries) {
    const std::string packed =
        !e.packed.empty() ? e.packed : e.deflate ? StoredDeflate(e.data) : e.data;
    const std::uint32_t size =
        e.declaredSize >= 0 ? static_cast<std::uint32_t>(e.declaredSize)
                            : static_cast<std::uint32_t>(e.data.size());
    const std::uint32_t crc = Crc32(e.data);
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, e.flags);
    Put16(out, e.deflate || !e.packed.empty() ? 8 : 0);
    Put32(out, 0);  // time, date
    Put32(out, crc);
    Put32(out, static_cast<std::uint32_t>(packed.size()));
    Put32(out, size);
    Put16(out, static_cast<std::uint32_t>(e.name.size()));
    Put16(out, 0);
    out += e.name;
    out += packed;
    Put32(dir, 0x02014b50);
    Put16(dir, 20);
    Put16(dir, 20);
    Put16(dir, e.flags);
    Put16(dir, e.deflate || !e.packed.empty() ? 8 : 0);
    Put32(dir, 0);
    Put32(dir, crc);
    Put32(dir, static_cast<std::uint32_t>(packed.size()));
    Put32(dir, size);
    Put16(dir, static_cast<std::uint32_t>(e.name.size()));
    Put16(dir, 0);
    Put16(dir, 0);
    Put16(dir, 0);
    Put16(dir, 0);
    Put32(dir, 0);
    Put32(dir, offset);
    dir += e.name;
  }
  const std::uint32_t dirOffset = static_cast<std::uint32_t>(out.size());
  out += dir;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(dir.size()));
  Put32(out, dirOffset);
  Put16(out, 0);
  return out;
}

}  // namespace ziptest
