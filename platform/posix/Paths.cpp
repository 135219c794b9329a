/*
 * Converts file names between UTF-16 and UTF-8, refusing some only towards the system.
 */
#include "platform/posix/Paths.h"

#include "base/Utf.h"

namespace platform::posix {

bool ToNativePath(const String& path, std::string& native) {
  // Cleared first, so a refused name leaves an empty string, which ShowMessageBox prints
  // unchecked.
  native.clear();
  if (path.empty() || path.find(u'\0') != String::npos) return false;
  native = Utf16ToUtf8(path);
  return true;
}

String FromNativePath(const std::string& native) { return Utf8ToUtf16(native); }

}  // namespace platform::posix
