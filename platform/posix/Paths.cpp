#include "platform/posix/Paths.h"

namespace platform::posix {

bool ToNativePath(const String& path, std::string& native) {
  native.clear();
  if (path.empty()) return false;
  native.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    char32_t c = path[i];
    if (c == 0) return false;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < path.size() && path[i + 1] >= 0xDC00 &&
        path[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (path[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      native += static_cast<char>(c);
    } else if (c < 0x800) {
      native += static_cast<char>(0xC0 | (c >> 6));
      native += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      native += static_cast<char>(0xE0 | (c >> 12));
      native += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      native += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      native += static_cast<char>(0xF0 | (c >> 18));
      native += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      native += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      native += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

String FromNativePath(const std::string& native) {
  String out;
  out.reserve(native.size());
  const auto* s = reinterpret_cast<const unsigned char*>(native.data());
  const size_t n = native.size();
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    int len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    char32_t c = len == 4 ? b & 0x07 : len == 3 ? b & 0x0F : b & 0x1F;
    bool ok = len != 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (ok && ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
               (c >= 0xD800 && c <= 0xDFFF))) {
      ok = false;
    }
    if (!ok) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += len;
  }
  return out;
}

}  // namespace platform::posix
