#include "util/TextDecode.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/Platform.h"

namespace {

String DecodeUtf16(std::string_view bytes, bool bigEndian) {
  String out(bytes.size() / 2, u'\0');  // an odd last byte is dropped
  const size_t n = out.size();
  const bool sameOrder = bigEndian == (std::endian::native == std::endian::big);
  if (sameOrder) {
    std::memcpy(out.data(), bytes.data(), n * 2);
  } else {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < n; ++i) {
      out[i] = static_cast<char16_t>(s[2 * i] << 8 | s[2 * i + 1]);
    }
  }
  return out;
}

}  // namespace

String DecodeByBom(std::string_view bytes, TextEncoding* encoding) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  TextEncoding found = TextEncoding::Ansi;
  String text;
  if (starts("\xEF\xBB\xBF")) {
    found = TextEncoding::Utf8Bom;
    text = Utf8ToUtf16(bytes.substr(3));
  } else if (starts("\xFF\xFE")) {
    found = TextEncoding::Utf16LE;
    text = DecodeUtf16(bytes.substr(2), false);
  } else if (starts("\xFE\xFF")) {
    found = TextEncoding::Utf16BE;
    text = DecodeUtf16(bytes.substr(2), true);
  } else {
    text = platform::AnsiToUtf16(bytes);
  }
  if (encoding) *encoding = found;
  return text;
}

std::vector<String> SplitTextLines(const String& text, size_t maxLineLength) {
  std::vector<String> lines;
  ForEachTextLine(text, [&](std::u16string_view line) {
    if (maxLineLength > 0 && line.size() > maxLineLength) line = line.substr(0, maxLineLength);
    lines.emplace_back(line);
  });
  return lines;
}
