/*
 * Reads a number typed by a user and refuses text that is not a number from end to end. The text
 * is brought to ASCII forms, trimmed and checked by hand against the accepted form; from_chars
 * then tests the range, and StrToFloatSafe gives the value returned.
 */
#include "util/TypedNumber.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "util/MyFunc.h"

String HalfWidthNumberChars(std::u16string_view s) {
  String out(s);
  for (char16_t& c : out) {
    if (c >= u'\uFF10' && c <= u'\uFF19') {
      c = static_cast<char16_t>(u'0' + (c - u'\uFF10'));
    } else if (c == u'\uFF0E') {
      c = u'.';
    } else if (c == u'\uFF0D' || c == u'\u2212') {
      c = u'-';
    } else if (c == u'\uFF0B') {
      c = u'+';
    } else if (c == u'\uFF45' || c == u'\uFF25') {
      c = u'e';
    }
  }
  return out;
}

std::optional<Double> ParseTypedNumber(std::u16string_view s) {
  const String t = HalfWidthNumberChars(s);
  size_t b = 0, e = t.size();
  // The ideographic space U+3000 is listed here because HalfWidthNumberChars leaves it alone.
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; };
  while (b < e && blank(t[b])) ++b;
  while (e > b && blank(t[e - 1])) --e;
  const std::u16string_view v = std::u16string_view(t).substr(b, e - b);
  auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  size_t i = 0;
  if (i < v.size() && (v[i] == u'+' || v[i] == u'-')) ++i;
  // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "-" do not.
  size_t digits = 0;
  while (i < v.size() && digit(v[i])) ++i, ++digits;
  if (i < v.size() && v[i] == u'.') {
    ++i;
    while (i < v.size() && digit(v[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < v.size() && (v[i] == u'e' || v[i] == u'E')) {
    ++i;
    if (i < v.size() && (v[i] == u'+' || v[i] == u'-')) ++i;
    size_t exponent = 0;
    while (i < v.size() && digit(v[i])) ++i, ++exponent;
    if (exponent == 0) return std::nullopt;
  }
  if (i != v.size()) return std::nullopt;
  // The window's reading gives 0 for a number beyond the range of a Double;
  // typed as a number, that is no number at all.
  std::string ascii(v.begin(), v.end());
  // from_chars accepts no leading plus. The text is not empty here, since at least one digit was
  // found.
  if (ascii[0] == '+') ascii.erase(0, 1);
  double check = 0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), check);
  // "1e999" has the right form but ends here, as from_chars reports it out of range.
  if (ec != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  const Double value = StrToFloatSafe(v);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}
