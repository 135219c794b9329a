// Feeds arbitrary bytes to the text decoding that every file reader uses and
// checks what must hold whatever the input; the ANSI code page conversion is
// run both through its lookup tables and through iconv, which must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/AnsiCodePage.h"
#include "util/TextDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TextEncoding encoding;
  const String text = DecodeByBom(bytes, &encoding);

  // The first byte chooses the line cut, as the table import uses one.
  const size_t maxLength = size > 0 ? data[0] % 8 : 0;
  const std::vector<String> lines = SplitTextLines(text, maxLength);
  size_t total = 0;
  for (const String& line : lines) {
    if (maxLength > 0 && line.size() > maxLength) std::abort();
    if (line.find_first_of(u"\r\n", 0, 3) != String::npos) std::abort();  // no break, no NUL
    total += line.size();
  }
  if (total > text.size()) std::abort();

  // Both ways of splitting agree.
  if (maxLength == 0) {
    size_t i = 0;
    ForEachTextLine(text, [&](std::u16string_view line) {
      if (i >= lines.size() || lines[i] != line) std::abort();
      ++i;
    });
    if (i != lines.size()) std::abort();
  }

  // UTF-8 round trip: what the decoder makes is encoded back and decoded to
  // the same text once lone surrogates are replaced.
  const std::string utf8 = Utf16ToUtf8(text);
  const String again = Utf8ToUtf16(utf8);
  if (Utf16ToUtf8(again) != utf8) std::abort();
  if (encoding == TextEncoding::Utf8Bom && Utf8ToUtf16(utf8) != text) std::abort();

  // The ANSI code page: the lookup tables and iconv itself agree both ways.
  using platform::posix::testing::AnsiPath;
  using platform::posix::testing::UseAnsiPath;
  const String asText(reinterpret_cast<const char16_t*>(data), size / 2);
  UseAnsiPath(AnsiPath::IconvOnly);
  const String decodedByIconv = platform::AnsiToUtf16(bytes);
  const std::string encodedByIconv = platform::Utf16ToAnsi(asText);
  UseAnsiPath(AnsiPath::TablesOnly);
  if (platform::AnsiToUtf16(bytes) != decodedByIconv) std::abort();
  if (platform::Utf16ToAnsi(asText) != encodedByIconv) std::abort();
  UseAnsiPath(AnsiPath::BySize);
  return 0;
}
