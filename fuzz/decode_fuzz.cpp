// Feeds arbitrary bytes to the text decoding that every file reader uses and
// checks what must hold whatever the input; the ANSI code page decoder gives
// the same text however the bytes are cut into pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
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

  // The ANSI code page: pieces cut anywhere give what the whole gives, and
  // every code unit gives one or two bytes.
  const String whole = platform::AnsiToUtf16(bytes);
  if (whole.size() > size) std::abort();
  const size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  String pieces;
  platform::AnsiDecoder decoder;
  decoder.Decode(bytes.substr(0, cut), pieces);
  decoder.Decode(bytes.substr(cut, cut / 2), pieces);
  decoder.Decode(bytes.substr(cut + cut / 2 > size ? size : cut + cut / 2), pieces);
  decoder.Finish(pieces);
  if (pieces != whole) std::abort();
  const String asText(reinterpret_cast<const char16_t*>(data), size / 2);
  const std::string encoded = platform::Utf16ToAnsi(asText);
  if (encoded.size() < asText.size() || encoded.size() > 2 * asText.size()) std::abort();
  return 0;
}
