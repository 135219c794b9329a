// Keeps the code page 932 table honest: under Windows (here Wine) every code
// unit, every byte and every byte pair goes through the system's conversion
// and through the table, and both must give the same. Random texts check that
// the table's rules for what follows a first byte hold in running text too.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/Cp932.h"
#include "platform/Platform.h"
#include "tests/support/Text.h"

namespace {

constexpr UINT kCodePage = 932;

String SystemDecode(std::string_view bytes, UINT codePage = kCodePage) {
  String out(bytes.size() + 1, u'\0');
  const int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                      reinterpret_cast<wchar_t*>(out.data()),
                                      static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string SystemEncode(std::u16string_view text, UINT codePage = kCodePage) {
  std::string out(text.size() * 2 + 1, '\0');
  const int n = ::WideCharToMultiByte(codePage, 0, reinterpret_cast<const wchar_t*>(text.data()),
                                      static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

String TableDecode(std::string_view bytes) {
  String out;
  platform::cp932::Decode(bytes, out);
  return out;
}

std::string TableEncode(std::u16string_view text) {
  std::string out;
  platform::cp932::Encode(text, out);
  return out;
}

TEST(Cp932Table, EveryCodeUnitEncodesAsTheSystemEncodesIt) {
  int differences = 0;
  for (unsigned u = 0; u < 0x10000 && differences < 20; ++u) {
    const char16_t unit = static_cast<char16_t>(u);
    const std::u16string_view text(&unit, 1);
    const std::string want = SystemEncode(text);
    if (TableEncode(text) != want) {
      ++differences;
      ADD_FAILURE() << "U+" << Units(String(text)) << ": table " << Hex(TableEncode(text))
                    << ", system " << Hex(want);
    }
  }
}

TEST(Cp932Table, EveryByteAndBytePairDecodesAsTheSystemDecodesIt) {
  int differences = 0;
  for (unsigned code = 0; code < 0x10100 && differences < 20; ++code) {
    // 0..FF one byte, then every pair
    std::string bytes;
    if (code < 0x100) {
      bytes = std::string(1, static_cast<char>(code));
    } else {
      bytes = {static_cast<char>((code - 0x100) >> 8), static_cast<char>(code - 0x100)};
    }
    const String want = SystemDecode(bytes);
    if (TableDecode(bytes) != want) {
      ++differences;
      ADD_FAILURE() << Hex(bytes) << ": table " << Units(TableDecode(bytes)) << ", system "
                    << Units(want);
    }
  }
}

// Random texts of mostly the bytes that matter: first bytes, line feeds, NUL,
// CR; and code units of every kind, surrogates included.
TEST(Cp932Table, RandomTextsConvertAsTheSystemConvertsThem) {
  std::mt19937 random(932);
  const unsigned char interesting[] = {0x00, 0x0A, 0x0D, 0x20, 0x40, 0x5C, 0x7F, 0x80,
                                       0x81, 0x82, 0x9F, 0xA0, 0xA4, 0xDF, 0xE0, 0xEA,
                                       0xED, 0xF0, 0xFA, 0xFC, 0xFD, 0xFF};
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(random() % 40, '\0');
    for (char& b : bytes) {
      b = static_cast<char>(random() % 3 ? interesting[random() % sizeof interesting]
                                         : random() % 256);
    }
    ASSERT_EQ(Units(TableDecode(bytes)), Units(SystemDecode(bytes))) << Hex(bytes);

    String text(random() % 40, u'\0');
    for (char16_t& u : text) {
      const unsigned kind = random() % 4;
      u = static_cast<char16_t>(kind == 0   ? 0xD800 + random() % 0x800
                                : kind == 1 ? random() % 0x100
                                            : random() % 0x10000);
    }
    ASSERT_EQ(Hex(TableEncode(text)), Hex(SystemEncode(text))) << Units(text);
  }
}

// The program's own conversion on Windows (the system's ANSI code page, in
// pieces) agrees with the table when that code page is 932.
TEST(Cp932Table, TheAnsiCodePageOfThisSystemAgrees) {
  if (::GetACP() != kCodePage) GTEST_SKIP() << "the ANSI code page here is " << ::GetACP();
  std::mt19937 random(1);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 3000, '\0');
    for (char& b : bytes) b = static_cast<char>(random() % 4 ? 0x80 + random() % 0x80 : '\n');
    String pieces;
    platform::AnsiDecoder decoder;
    for (size_t pos = 0; pos < bytes.size();) {
      const size_t n = random() % 64;
      decoder.Decode(std::string_view(bytes).substr(pos, n), pieces);
      pos += std::min(n, bytes.size() - pos);
    }
    decoder.Finish(pieces);
    ASSERT_TRUE(pieces == TableDecode(bytes)) << Hex(bytes);
    ASSERT_TRUE(platform::AnsiToUtf16(bytes) == pieces);
    const String text = SystemDecode(bytes) + u"\U0001F600\xDC00";
    ASSERT_EQ(platform::Utf16ToAnsi(text), TableEncode(text));
  }
}

}  // namespace
