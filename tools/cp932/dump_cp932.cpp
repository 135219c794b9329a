// Asks the system how it converts code page 932 with default flags (0) and
// writes what it answers as a compact listing, from which make_table.py
// generates the converter's table for systems without code page 932.
//
//   x86_64-w64-mingw32-g++ -O2 -static dump_cp932.cpp -o dump_cp932.exe
//   wine dump_cp932.exe cp932.txt
//
// Every byte alone, every byte pair and every UTF-16 code unit is converted
// on its own. The program stops with a message when an answer does not fit
// the model the listing describes (see the header it writes).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr UINT kCodePage = 932;
constexpr unsigned kNotTaken = 0x10000;  // the pair's second byte is read anew

[[noreturn]] void Fail(const char* what, unsigned code) {
  std::fprintf(stderr, "dump_cp932: %s (%04X)\n", what, code);
  std::exit(1);
}

std::vector<wchar_t> Decode(const unsigned char* bytes, int n) {
  wchar_t out[8];
  const int r = ::MultiByteToWideChar(kCodePage, 0, reinterpret_cast<const char*>(bytes), n,
                                      out, 8);
  return std::vector<wchar_t>(out, out + (r > 0 ? r : 0));
}

// Writes the values for consecutive codes from `first` on as items:
// "UUUU" one value, "UUUU*N" N equal values, "UUUU+N" N values counting up,
// "-" and "-*N" a pair whose second byte is not taken. At most 16 items a line.
// Code units are written with four digits, bytes with two or four.
void WriteItems(std::FILE* f, char kind, unsigned first, const std::vector<unsigned>& values) {
  const int codeDigits = kind == 's' ? 2 : 4;
  size_t i = 0;
  int items = 0;
  while (i < values.size()) {
    if (items % 16 == 0) std::fprintf(f, "%s%c %0*X", items ? "\n" : "", kind, codeDigits,
                                      first + static_cast<unsigned>(i));
    size_t same = 1, up = 1;
    while (i + same < values.size() && values[i + same] == values[i]) ++same;
    while (values[i] != kNotTaken && i + up < values.size() &&
           values[i + up] == values[i] + up)
      ++up;
    std::string item = values[i] == kNotTaken ? "-" : "";
    if (item.empty()) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%0*X", kind == 'e' && values[i] <= 0xFF ? 2 : 4, values[i]);
      item = buf;
    }
    size_t count = 1;
    if (same >= 3) {
      item += "*" + std::to_string(same);
      count = same;
    } else if (up >= 3) {
      item += "+" + std::to_string(up);
      count = up;
    }
    std::fprintf(f, " %s", item.c_str());
    i += count;
    ++items;
  }
  std::fprintf(f, "\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dump_cp932 OUTPUT\n");
    return 2;
  }

  // Each byte alone.
  unsigned single[256];
  for (unsigned b = 0; b < 256; ++b) {
    const unsigned char in[1] = {static_cast<unsigned char>(b)};
    const std::vector<wchar_t> out = Decode(in, 1);
    if (out.size() != 1) Fail("a byte alone does not give one code unit", b);
    single[b] = out[0];
    if (single[b] == 0xFFFF) Fail("a byte gives U+FFFF", b);
  }

  // Each byte pair: one code unit, or both bytes as they decode alone.
  std::vector<unsigned> pair(65536);
  bool lead[256] = {};
  for (unsigned code = 0; code < 65536; ++code) {
    const unsigned char in[2] = {static_cast<unsigned char>(code >> 8),
                                 static_cast<unsigned char>(code)};
    const std::vector<wchar_t> out = Decode(in, 2);
    if (out.size() == 2 && out[0] == single[in[0]] && out[1] == single[in[1]]) {
      pair[code] = kNotTaken;
    } else if (out.size() == 1 && out[0] != 0xFFFF) {
      pair[code] = out[0];
      lead[in[0]] = true;
    } else {
      Fail("a byte pair gives neither one code unit nor its two bytes alone", code);
    }
  }
  for (unsigned b = 0; b < 256; ++b) {
    if (lead[b] != (::IsDBCSLeadByteEx(kCodePage, static_cast<BYTE>(b)) != FALSE))
      Fail("pairs and lead bytes disagree", b);
  }

  // Each code unit alone.
  std::vector<unsigned> encoded(65536);
  for (unsigned u = 0; u < 65536; ++u) {
    const wchar_t in = static_cast<wchar_t>(u);
    char out[8];
    const int n = ::WideCharToMultiByte(kCodePage, 0, &in, 1, out, 8, nullptr, nullptr);
    if (n == 1) {
      encoded[u] = static_cast<unsigned char>(out[0]);
    } else if (n == 2 && lead[static_cast<unsigned char>(out[0])]) {
      encoded[u] = static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]);
    } else {
      Fail("a code unit gives neither one byte nor a pair", u);
    }
  }
  // The rule that most code units follow: the lowest code that decodes to
  // the unit (a byte that is not a first byte, or a pair whose second byte
  // is taken); '?' when none does. Only the exceptions are listed.
  std::vector<unsigned> byRule(65536, 0x3F);
  for (unsigned code = 65536; code-- > 0;) {
    if (code < 256 && !lead[code]) byRule[single[code]] = code;
    if (code >= 256 && lead[code >> 8] && pair[code] != kNotTaken) byRule[pair[code]] = code;
  }

  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) Fail("cannot write the output", 0);
  using WineVersion = const char*(CDECL*)();
  const auto wineVersion = reinterpret_cast<WineVersion>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
  std::fprintf(f,
               "# Code page 932 as the system converts it with flags 0, asked by dump_cp932.exe\n"
               "# (Windows %lu.%lu%s%s).\n"
               "#\n"
               "# Items stand for consecutive codes from the line's first code on: UUUU one\n"
               "# value, UUUU*N N equal values, UUUU+N N values counting up, - the pair's\n"
               "# second byte is not taken.\n"
               "#\n"
               "# s BB ...    each byte alone (a first byte alone ends the text this way)\n"
               "# p BBBB ...  the pairs of each first byte; not taken: the first byte gives\n"
               "#             its s value and the second byte is read anew\n"
               "# e UUUU ...  code units whose bytes are not the lowest code that decodes to\n"
               "#             them (a byte that is no first byte, or a taken pair); units\n"
               "#             that nothing decodes to and that are not listed give 3F\n",
               ::GetVersion() & 0xFF, (::GetVersion() >> 8) & 0xFF,
               wineVersion ? ", Wine " : "", wineVersion ? wineVersion() : "");
  WriteItems(f, 's', 0, std::vector<unsigned>(single, single + 256));
  for (unsigned b = 0; b < 256; ++b) {
    if (!lead[b]) continue;
    WriteItems(f, 'p', b << 8,
               std::vector<unsigned>(pair.begin() + (b << 8), pair.begin() + (b << 8) + 256));
  }
  for (unsigned u = 0; u < 65536;) {
    if (encoded[u] == byRule[u]) {
      ++u;
      continue;
    }
    unsigned end = u;
    while (end < 65536 && encoded[end] != byRule[end]) ++end;
    WriteItems(f, 'e', u, std::vector<unsigned>(encoded.begin() + u, encoded.begin() + end));
    u = end;
  }
  if (std::fclose(f) != 0) Fail("cannot write the output", 0);
  return 0;
}
