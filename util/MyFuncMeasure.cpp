// Measuring cell texts in character cells, cleaning and classifying them,
// splitting a line of table text into cells, and small geometry helpers.
#include <cmath>
#include <new>

#include "util/MyFunc.h"

#include "base/Utf.h"

namespace {


// A high surrogate followed by a low one is one full-width character.
bool IsPairAt(std::u16string_view s, std::size_t i) { return IsSurrogatePairAt(s, i); }

// Blanks of a line of table text: every character from U+0001 to the space.
bool IsBlank(char16_t c) { return c >= 0x0001 && c <= 0x0020; }

// What a text shows: anything but spaces, full-width spaces and control
// characters.
bool IsVisible(char16_t c) { return c > u' ' && c != u'\u3000'; }

}  // namespace

Integer HalfWidthCount(std::u16string_view s) {
  Integer count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsHankaku(s[i])) {
      count += 1;
    } else {
      if (IsPairAt(s, i)) ++i;
      count += 2;
    }
  }
  return count;
}

Double TextLength(std::u16string_view s, Double w, Double d) {
  // Each step is added on its own so the sum is the same on every platform.
  Double len = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsHankaku(s[i])) {
      len = len + w / 2;
      len = len + d / 2;
    } else {
      if (IsPairAt(s, i)) ++i;
      len = len + w;
      len = len + d;
    }
  }
  return len;
}

String SpaceString(Integer n) {
  if (n <= 0) return String();
  return String(static_cast<std::size_t>(n), u' ');
}

String RemoveSpaces(const String& s) {
  String out;
  out.reserve(s.size());
  for (char16_t c : s) {
    if (IsVisible(c)) out.push_back(c);
  }
  return out;
}

namespace {
bool IsNumberDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'\uFF10' && c <= u'\uFF19');
}
bool IsNumberMark(char16_t c) {
  return c == u'.' || c == u'-' || c == u',' || c == u'\uFF0E' || c == u'\uFF0D' ||
         c == u'\uFF0C';
}
}  // namespace

Boolean HasVisibleChars(std::u16string_view s) {
  for (char16_t c : s) {
    if (IsVisible(c)) return true;
  }
  return false;
}

Boolean IsNumberText(std::u16string_view s) {
  bool anyDigit = false;
  for (char16_t c : s) {
    const bool digit = IsNumberDigit(c);
    if (!digit && !IsNumberMark(c)) return false;
    anyDigit = anyDigit || digit;
  }
  // Without a digit ExtractNumber gives the empty text.
  return anyDigit || s.empty();
}

String ExtractNumber(const String& s) {
  String out;
  bool anyDigit = false;
  for (char16_t c : s) {
    const bool digit = IsNumberDigit(c);
    const bool mark = IsNumberMark(c);
    if (digit || mark) out.push_back(c);
    anyDigit = anyDigit || digit;
  }
  if (!anyDigit) return String();
  return out;
}

Integer SplitCommaText(std::u16string_view s, String* cells, Integer capacity) {
  if (cells == nullptr || capacity <= 0) return 0;
  try {
    // The line ends at its last character or at a U+0000.
    std::size_t end = s.find(u'\0');
    if (end == std::u16string_view::npos) end = s.size();
    Integer stored = 0;
    // Each field is built in the caller's cell itself, whose room is reused
    // from line to line. Storing it returns false once the cells are full.
    auto open = [&]() -> String& {
      String& cell = cells[stored];
      cell.clear();
      return cell;
    };
    auto store = [&] { return ++stored < capacity; };

    std::size_t i = 0;
    while (i < end && IsBlank(s[i])) ++i;
    while (i < end) {
      String& field = open();
      if (s[i] == u'"') {
        ++i;
        while (i < end) {
          // Everything up to the next quote in one piece.
          std::size_t stop = i;
          while (stop < end && s[stop] != u'"') ++stop;
          field.append(s, i, stop - i);
          i = stop;
          if (i == end) break;
          if (i + 1 < end && s[i + 1] == u'"') {  // a doubled quote stands for one
            field.push_back(u'"');
            i += 2;
            continue;
          }
          ++i;  // the closing quote
          break;
        }
      } else {
        const std::size_t start = i;
        while (i < end && s[i] != u',' && !IsBlank(s[i])) ++i;
        field.assign(s, start, i - start);
      }
      if (!store()) return stored;
      while (i < end && IsBlank(s[i])) ++i;
      if (i < end && s[i] == u',') {
        if (i + 1 == end) {  // a comma at the end: one more, empty field
          open();
          if (!store()) return stored;
        }
        ++i;
        while (i < end && IsBlank(s[i])) ++i;
      }
    }
    return stored;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

Double Distance2D(Double x1, Double y1, Double x2, Double y2) {
  const long double dx = static_cast<long double>(x2) - x1;
  const long double dy = static_cast<long double>(y2) - y1;
  return static_cast<Double>(std::sqrt(dx * dx + dy * dy));
}

Double RoundDigits(Integer digits, Integer mode, Double x) {
  Double m = 1.0;
  if (digits >= 1 && digits <= 14) {
    for (Integer i = 0; i < digits; ++i) m *= 10.0;  // exact up to 10^14
  }
  const Double a = std::fabs(x);
  Double r;
  if (mode == 0) {
    r = std::trunc(a * m) / m;
  } else if (mode == 1) {
    r = std::trunc(a * m + 0.9) / m;
  } else {
    r = std::trunc(a * m + 0.5) / m;
  }
  return x < 0 ? -r : r;
}
