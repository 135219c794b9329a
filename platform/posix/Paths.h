// File names: the program holds them as UTF-16 texts, the system takes UTF-8.
#pragma once

#include <string>

#include "base/Types.h"

namespace platform::posix {

// The UTF-8 form of a file name; false for an empty name or one holding a NUL,
// which the system would silently cut short.
bool ToNativePath(const String& path, std::string& native);
// A file name the system handed out, back as UTF-16 (bad bytes: U+FFFD).
String FromNativePath(const std::string& native);

}  // namespace platform::posix
