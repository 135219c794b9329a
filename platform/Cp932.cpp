#include "platform/Cp932.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Cp932Table.h"

namespace platform::cp932 {
namespace {

// Copies the bytes below 0x80, which stand for themselves, from s[i] on;
// returns where it stopped.
inline size_t CopyAscii(const unsigned char* s, size_t i, size_t n, char16_t*& d) {
  while (n - i >= 8) {
    std::uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & 0x8080808080808080ull) break;
    for (int k = 0; k < 8; ++k) d[k] = s[i + k];
    d += 8;
    i += 8;
  }
  while (i < n && s[i] < 0x80) *d++ = s[i++];
  return i;
}

// What a first byte gives with the byte after it: the pair's code unit, or
// the first byte alone when the pair does not take it (then `taken` is false).
inline char16_t Pair(unsigned char lead, unsigned char trail, bool& taken) {
  const char16_t u = kPair[kLeadRow[lead] - 1][trail];
  taken = u != kNotTaken;
  return taken ? u : kSingle[lead];
}

// Per code unit its code: one byte, or first byte << 8 | second byte. The
// lowest code that decodes to a unit, '?' where none does, then the
// exceptions that Windows makes.
const std::uint16_t* EncodeTable() {
  static const std::vector<std::uint16_t> table = [] {
    std::vector<std::uint16_t> t(0x10000, '?');
    for (int lead = 0xFF; lead >= 0; --lead) {
      if (kLeadRow[lead] == 0) continue;
      for (int trail = 0xFF; trail >= 0; --trail) {
        const char16_t u = kPair[kLeadRow[lead] - 1][trail];
        if (u != kNotTaken) t[u] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    for (int b = 0xFF; b >= 0; --b) {
      if (kLeadRow[b] == 0) t[kSingle[b]] = static_cast<std::uint16_t>(b);
    }
    for (size_t k = 0; k < kEncodeExceptionCount; ++k)
      t[kEncodeExceptions[k].unit] = kEncodeExceptions[k].code;
    return t;
  }();
  return table.data();
}

}  // namespace

void Decode(std::string_view bytes, String& out, std::string* carry) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  const size_t start = out.size();
  out.resize(start + n + 1);  // a code unit per byte at most, one for a carried byte
  char16_t* d = out.data() + start;
  size_t i = 0;
  if (carry && !carry->empty() && n > 0) {
    bool taken;
    *d++ = Pair(static_cast<unsigned char>((*carry)[0]), s[0], taken);
    if (taken) i = 1;
    carry->clear();
  }
  while (i < n) {
    i = CopyAscii(s, i, n, d);
    if (i == n) break;
    const unsigned char b = s[i];
    if (kLeadRow[b] == 0) {
      *d++ = kSingle[b];
      ++i;
    } else if (i + 1 < n) {
      bool taken;
      *d++ = Pair(b, s[i + 1], taken);
      i += taken ? 2 : 1;
    } else if (carry) {
      carry->assign(1, static_cast<char>(b));
      ++i;
    } else {
      *d++ = kSingle[b];
      ++i;
    }
  }
  out.resize(static_cast<size_t>(d - out.data()));
}

void Encode(std::u16string_view text, std::string& out) {
  const std::uint16_t* table = EncodeTable();
  const size_t start = out.size();
  out.resize(start + text.size() * 2);  // two bytes per code unit at most
  char* d = out.data() + start;
  for (const char16_t u : text) {
    if (u < 0x80) {
      *d++ = static_cast<char>(u);
      continue;
    }
    const std::uint16_t code = table[u];
    if (code > 0xFF) *d++ = static_cast<char>(code >> 8);
    *d++ = static_cast<char>(code & 0xFF);
  }
  out.resize(static_cast<size_t>(d - out.data()));
}

}  // namespace platform::cp932
