// Readable forms of texts, bytes and code units for failure messages.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "util/TextDecode.h"
#include "base/Types.h"

// A text as UTF-8, lone surrogates shown as U+FFFD.
inline std::string Printable(const String& text) { return Utf16ToUtf8(text); }

inline std::string Hex(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  return out;
}

inline std::string Units(const String& text) {
  std::string out;
  char buf[8];
  for (char16_t u : text) {
    std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(u));
    out += buf;
  }
  return out;
}
