// 0-based text accessors, the half-width character class and the small file
// and keyboard wrappers. The number texts live in NumberText.cpp.
#include "util/MyFunc.h"

#include <cstdint>

#include "base/Utf.h"
#include "platform/Platform.h"

Integer StrLen(const String& s) { return static_cast<Integer>(s.size()); }

String CharAt(const String& s, Integer i) {
  // Callers stay inside the text; outside it gives an empty text.
  if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return String();
  return String(1, s[static_cast<std::size_t>(i)]);
}

Integer StrPos0(const String& sub, const String& s) {
  if (sub.empty() || s.empty()) return -1;
  const std::size_t at = s.find(sub);
  return at == String::npos ? -1 : static_cast<Integer>(at);
}

String SubStrFrom(const String& s, Integer i) {
  if (i < 0) i = 0;
  if (static_cast<std::size_t>(i) >= s.size()) return String();
  return s.substr(static_cast<std::size_t>(i));
}

String SubStr(const String& s, Integer i, Integer n) {
  if (i < 0) i = 0;
  if (n < 0 || static_cast<std::size_t>(i) >= s.size()) return String();
  return s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n));
}

Boolean IsHankaku(char16_t ch) {
  return (ch >= u' ' && ch <= u'~') || (ch >= u'\uFF61' && ch <= u'\uFF9F');
}

Boolean IsHankaku(const String& ch) {
  // Compared as whole texts against the bounds, code unit by code unit: a
  // longer text counts when it sorts between them.
  if (ch.size() == 1) return IsHankaku(ch[0]);
  static const String lowAscii = u" ", highAscii = u"~";
  static const String lowKana = u"\uFF61", highKana = u"\uFF9F";
  return (ch.compare(lowAscii) >= 0 && ch.compare(highAscii) <= 0) ||
         (ch.compare(lowKana) >= 0 && ch.compare(highKana) <= 0);
}

Integer SurrogateKind(const String& ch) {
  if (ch.empty()) return 0;
  const char16_t u = ch[0];
  if (IsHighSurrogate(u)) return 1;
  if (IsLowSurrogate(u)) return 2;
  return 0;
}

Boolean FileExistsSafe(const String& name) {
  if (name.empty()) return false;
  return platform::FileExists(name);
}

Boolean DeleteFileSafe(const String& name) {
  if (name.empty()) return false;
  return platform::DeleteFile(name);
}

Boolean EscPressed() { return platform::EscKeyDown(); }

Integer MakeRGB(Integer r, Integer g, Integer b) {
  // Integer arithmetic without range checks; wraps instead of overflowing.
  const std::uint32_t v = static_cast<std::uint32_t>(r) + static_cast<std::uint32_t>(g) * 256u +
                          static_cast<std::uint32_t>(b) * 65536u;
  return static_cast<Integer>(v);
}
