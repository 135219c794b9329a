// The table of code page 932 that tools/cp932/make_table.py generates into
// Cp932Table.cpp from what Windows answered about every byte, byte pair and
// code unit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::cp932 {

// In kPair: the pair's second byte is not taken; the first byte decodes alone
// and the second is read anew.
constexpr char16_t kNotTaken = 0xFFFF;

// What each byte gives alone; a first byte gives this at the end of the text.
extern const char16_t kSingle[256];
// For a first byte of a pair, 1 + its row in kPair; 0 for every other byte.
extern const std::uint8_t kLeadRow[256];
// Per first byte, what it gives with each second byte.
extern const char16_t kPair[][256];

// Code units that are not encoded as the lowest code that decodes to them:
// best fits ('é' as 'e'), and the preferred one of two codes for a character.
struct EncodeException {
  char16_t unit;
  std::uint16_t code;  // one byte, or first byte << 8 | second byte
};
extern const EncodeException kEncodeExceptions[];
extern const std::size_t kEncodeExceptionCount;

}  // namespace platform::cp932
