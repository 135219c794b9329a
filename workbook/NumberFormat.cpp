/*
 * Turns a number into the text a spreadsheet shows for it under a format code, or under General
 * when the code cannot be used. FormatNumber takes the parsed code from a small per-thread cache;
 * on a miss the code is split at its semicolons, and each part is read into tokens, classified
 * and, for a plain number, laid out. One section is then chosen by sign or condition, and its
 * tokens are walked in order to write the text. Rounding to decimal places works on strings of
 * decimal digits, not on doubles. When a section cannot show the value, the result is General text
 * with the supported flag off.
 */
#include "workbook/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Utf.h"
#include "workbook/SerialDate.h"

namespace workbook {
namespace {

// ---- the value as decimal digits -------------------------------------------
// A sheet keeps 15 significant digits of a value and rounds what it shows from
// those, in decimal, half away from zero: 1.005 with two decimals is 1.01 and
// 0.75 with one is 0.8, whatever the binary value underneath.
struct Decimal {
  // Zero must stay the empty string, because IsZero looks at nothing else. RoundTo relies on the
  // trimmed trailing zeros too: it returns early when there are no more digits than it has to
  // keep.
  std::string Digits;  // no leading or trailing zeros; empty for zero
  int Point = 0;       // the value is 0.Digits times ten to the power Point
};

// Prints the value with 14 decimals in scientific form, which gives the 15 significant digits, and
// takes that text apart. 1234.5 prints as 1.23450000000000e+03 and becomes Digits 12345 with Point
// 4. The value must be finite, since the text of an infinity has no exponent to find; the callers
// check this or cap the value first.
Decimal ToDecimal(double magnitude) {
  Decimal d;
  // Written as a negated comparison so that NaN takes this way out as well as zero and negative
  // values.
  if (!(magnitude > 0)) return d;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
  const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));  // d.ddddde+XX
  const size_t e = text.find('e');
  d.Digits.push_back(text[0]);
  d.Digits.append(text.substr(2, e - 2));
  int exponent = 0;
  // from_chars accepts a minus sign but no plus sign, so a plus is stepped over and a minus is
  // left for it to read.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  // The printed form has one digit before the point and Decimal has none, so the exponent is one
  // higher: 5e+00 is 0.5 times ten to the power 1.
  d.Point = exponent + 1;
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

bool IsZero(const Decimal& d) { return d.Digits.empty(); }

// Keeps `decimals` digits after the point, half away from zero.
void RoundTo(Decimal& d, int decimals) {
  if (IsZero(d)) return;
  // How many of the stored digits survive. 1.005 is 1005 with Point 1, so two decimals keep 3
  // digits; the fourth, a 5, rounds 100 up to 101, which is 1.01.
  const long keep = static_cast<long>(d.Point) + decimals;
  if (keep >= static_cast<long>(d.Digits.size())) return;
  // The first digit lies more than one place beyond the last decimal kept, so the value is below a
  // tenth of that place and can only round to zero. With keep at exactly 0 the first digit still
  // decides: 0.006 with two decimals becomes 0.01.
  if (keep < 0) {
    d = Decimal{};
    return;
  }
  const bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<size_t>(keep));
  if (up) {
    size_t i = d.Digits.size();
    while (i > 0 && d.Digits[i - 1] == '9') d.Digits[--i] = '0';
    // Either the digits were all nines or none were kept. The carry becomes a new first digit and
    // the point moves with it: 9.96 with one decimal goes from 99 to 00, then to 100 with Point 2,
    // which is 10.0.
    if (i == 0) {
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Point;
    } else {
      ++d.Digits[i - 1];
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  // Reached when no digit was kept and the value rounded down. Point goes back to 0 so that this
  // zero equals the one ToDecimal makes.
  if (d.Digits.empty()) d.Point = 0;
}

// The digits before the point ("" for a value below 1).
std::string IntegerDigits(const Decimal& d) {
  if (IsZero(d) || d.Point <= 0) return {};
  std::string out = d.Digits.substr(0, static_cast<size_t>(d.Point));
  // Puts back the zeros that were trimmed from the end: 1200 is stored as 12 with Point 4, and the
  // resize makes it 1200 again.
  out.resize(static_cast<size_t>(d.Point), '0');
  return out;
}

// The first `count` digits after the point.
std::string FractionDigits(const Decimal& d, int count) {
  // Starts from zeros and copies in only the places that have a stored digit, so zeros right after
  // the point and beyond the last digit need no special case. 0.05 is 5 with Point -1 and gives 05
  // for two places. It cuts and does not round, so the value has to be rounded first.
  std::string out(static_cast<size_t>(count), '0');
  for (int i = 0; i < count; ++i) {
    const long at = static_cast<long>(d.Point) + i;
    if (at >= 0 && at < static_cast<long>(d.Digits.size())) out[static_cast<size_t>(i)] = d.Digits[static_cast<size_t>(at)];
  }
  return out;
}

void AppendAscii(String& out, std::string_view ascii) {
  for (char c : ascii) out.push_back(static_cast<char16_t>(c));
}

// The width is a minimum: a longer number is written in full. The zeros go in front of the whole
// text, so n must not be negative; the exponent, for one, is passed as its absolute value.
String PaddedNumber(std::int64_t n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  String out;
  AppendAscii(out, s);
  return out;
}

// ---- General -----------------------------------------------------------------
// As a standard column shows it: at most 11 characters besides the minus sign;
// plain digits from 1E-4 up to 11 integer digits, an exponent form otherwise.
constexpr int kGeneralWidth = 11;

// Tries the plain form first and falls through to the exponent form when the number is too small,
// too large or grows too wide by rounding. The sign is added by FormatGeneral and does not count
// towards the width.
std::string GeneralMagnitude(Decimal d) {
  int e = d.Point - 1;  // the power of ten of the first digit
  if (e == -5) {  // 0.0000999999 rounds up to 0.0001, shown plainly
    Decimal m = d;
    // With this argument RoundTo keeps exactly six significant digits, as many as the exponent
    // form below shows with a two-digit exponent. 0.00009999996 therefore turns into 0.0001 and
    // goes on as a plain number.
    RoundTo(m, 6 - d.Point);
    if (m.Point - 1 == -4) d = m, e = -4;
  }
  if (e >= -4 && e <= kGeneralWidth - 1) {
    Decimal fixed = d;
    // The decimals that fit beside the integer digits and the point: 1.23456789012 has one integer
    // digit, so 9 decimals remain and it shows as 1.23456789. Below 1 the leading 0 and the point
    // also leave 9.
    RoundTo(fixed, e >= 0 ? std::max(0, kGeneralWidth - (e + 1) - 1) : kGeneralWidth - 2);
    // Rounding can add an integer digit: 99999999999.6 becomes a 1 with eleven zeros, twelve
    // digits in all. It then leaves the plain form, and the loop below shows it as 1E+11.
    if (fixed.Point <= kGeneralWidth) {
      std::string out = IntegerDigits(fixed);
      if (out.empty()) out = "0";
      // The trailing zeros are already trimmed, so this count ends at the last digit that is not
      // zero. It is negative for a whole number such as 1200, hence the max.
      std::string frac = FractionDigits(fixed, std::max(0, static_cast<int>(fixed.Digits.size()) - fixed.Point));
      if (!frac.empty()) out += "." + frac;
      return out;
    }
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int power = d.Point - 1;
    const int expDigits = std::abs(power) >= 100 ? 3 : 2;
    // The 4 stands for the first digit, the point, the E and its sign. A two-digit exponent leaves
    // 5 decimals, as in 1.23457E+15, and a three-digit one leaves 4.
    const int mantissaDecimals = kGeneralWidth - 4 - expDigits;  // d.dddddE+XX
    Decimal m = d;
    RoundTo(m, mantissaDecimals - power);
    if (m.Point - 1 != power) {  // 9.999996 went up to 10: once more from there
      d = m;
      continue;
    }
    std::string out(1, m.Digits[0]);
    if (m.Digits.size() > 1) out += "." + m.Digits.substr(1);
    out += power < 0 ? "E-" : "E+";
    std::string exp = std::to_string(std::abs(power));
    if (exp.size() < 2) exp.insert(0, "0");
    return out + exp;
  }
  return "0";  // not reached: a rounded-up mantissa is a single 1
}

// ---- format codes --------------------------------------------------------------
enum class Kind {
  Literal, Digit, Point, Comma, Percent, Exponent, General, Text,
  Year, Month, Minute, Day, Hour, Second, ElapsedHours, ElapsedMinutes, ElapsedSeconds,
  AmPm, FractionOfSecond, Era, EraYear, Weekday,
  Slash  // a bare slash: a fraction bar among digit places, a separator in a date
};

// One step of a section, written out by the Show functions in the order of the code. Which fields
// mean something depends on K, and the others keep their defaults.
struct Token {
  Kind K = Kind::Literal;
  String Text;       // Literal: the text; AmPm: the form as written
  char16_t Ch = 0;   // Digit: 0 # ?; Exponent: E or e
  char16_t Sign = 0; // Exponent: + or -
  int Count = 0;     // letters in a date or time code; digits of a second's fraction;
                     // Slash: a fixed denominator (0: digit places follow)
};

enum class SystemTag { None, LongDate, Time };

// Where a number section puts its digits (token positions; places 0 # ?).
struct NumberLayout {
  // Both hold the number of tokens when the section has no exponent or no point, so that comparing
  // a token position with them works without a separate flag.
  size_t ExponentAt = 0, PointAt = 0;
  std::vector<char16_t> IntPlaces, FracPlaces;
  int ExponentZeros = 0, Percents = 0, Scale = 0;
  bool Grouping = false, Engineering = false;
};

// Filled in stages: ParseSection sets the tokens and the bracket flags, Classify the kind, and
// LayOutNumber the Layout, which stays at its defaults for date, text, General and fraction
// sections.
struct Section {
  std::vector<Token> Tokens;
  // A refused section does not spoil the whole code: FormatNumber falls back to General only when
  // this is the section it would use.
  bool Unsupported = false;
  bool HasCondition = false;
  String ConditionOp;
  double ConditionValue = 0;
  bool IsDate = false;
  bool IsText = false;
  bool HasGeneral = false;
  // Set by a locale that contains gannen: the first year of an era is then written 元 instead of 1.
  bool Gannen = false;
  bool IsFraction = false;
  bool Japanese = false;  // [$-411]: month, weekday and AM/PM names in Japanese
  SystemTag System = SystemTag::None;
  NumberLayout Layout;
};

bool IsAsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char16_t Lower(char16_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c; }

// `at` must not lie beyond the end of `s`, or the unsigned subtraction wraps round. Only ASCII
// letters are folded; other characters have to match exactly.
bool StartsWithNoCase(std::u16string_view s, size_t at, std::u16string_view word) {
  if (s.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Lower(s[at + i]) != Lower(word[i])) return false;
  return true;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, 0, b);
}

// The length of the character at `at`: a surrogate pair is one character.
size_t CharLength(std::u16string_view s, size_t at) { return IsSurrogatePairAt(s, at) ? 2 : 1; }

void AddLiteral(Section& sec, std::u16string_view text) {
  // Neighbouring literals are joined into one token, so a run of plain characters costs a single
  // step when cells are written.
  if (!sec.Tokens.empty() && sec.Tokens.back().K == Kind::Literal) {
    sec.Tokens.back().Text.append(text);
    return;
  }
  Token t;
  t.Text = String(text);
  sec.Tokens.push_back(std::move(t));
}

void AddToken(Section& sec, Kind k, int count = 0, char16_t ch = 0) {
  Token t;
  t.K = k;
  t.Count = count;
  t.Ch = ch;
  sec.Tokens.push_back(std::move(t));
}

// Accepts the text only if it is a number from end to end, so 5x is refused, and so is +5, because
// from_chars takes no plus sign. Infinity and NaN, which from_chars can read, are refused as well.
// After a false return `out` may already have changed.
bool ParseAsciiNumber(std::u16string_view s, double& out) {
  std::string ascii;
  for (char16_t c : s) {
    if (c > 0x7F) return false;
    ascii.push_back(static_cast<char>(c));
  }
  if (ascii.empty()) return false;
  auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), out);
  return res.ec == std::errc() && res.ptr == ascii.data() + ascii.size() && std::isfinite(out);
}

bool IsColour(std::u16string_view s) {
  static constexpr std::u16string_view kNames[] = {
      u"Black", u"Blue", u"Cyan", u"Green", u"Magenta", u"Red", u"White", u"Yellow",
      u"黒", u"青", u"水", u"緑", u"紫", u"赤", u"白", u"黄"};
  for (auto name : kNames)
    if (EqualsNoCase(s, name)) return true;
  // The numbered colours: Color or 色 followed by one or two digits. Only the count of digits is
  // checked, because a colour is recognised to be skipped and never reaches the text.
  size_t prefix = StartsWithNoCase(s, 0, u"Color") ? 5 : (StartsWithNoCase(s, 0, u"色") ? 1 : 0);
  if (prefix == 0 || prefix == s.size() || s.size() - prefix > 2) return false;
  for (size_t i = prefix; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// What is inside [ ]: a colour, a condition, elapsed time, or a currency with
// its locale.
void ParseBracket(Section& sec, std::u16string_view in) {
  if (in.empty()) {
    sec.Unsupported = true;
    return;
  }
  if (in[0] == '$') {
    const std::u16string_view rest = in.substr(1);
    const size_t dash = rest.find(u'-');
    // The text before the dash is the currency sign, shown as a literal: [$€-407] gives €. With no
    // dash the whole rest is the sign, and with the dash first, as in [$-411], there is none to
    // add.
    if (dash != 0) AddLiteral(sec, rest.substr(0, dash));
    if (dash == std::u16string_view::npos) return;
    const std::u16string_view locale = rest.substr(dash + 1);
    if (EqualsNoCase(locale, u"x-sysdate")) {
      sec.System = SystemTag::LongDate;
      return;
    }
    if (EqualsNoCase(locale, u"x-systime")) {
      sec.System = SystemTag::Time;
      return;
    }
    if (locale.find(u"gannen") != std::u16string_view::npos) sec.Gannen = true;
    if (StartsWithNoCase(locale, 0, u"ja")) sec.Japanese = true;
    std::uint64_t id = 0;
    size_t hex = 0;
    for (; hex < locale.size() && hex < 9; ++hex) {
      const char16_t c = Lower(locale[hex]);
      const int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      if (v < 0) break;
      id = id * 16 + static_cast<std::uint64_t>(v);
    }
    if (hex == 0 || hex < locale.size()) return;  // a name such as ja-JP: the locale only
    // Above the language id sit the calendar, then the digits. A sheet kept
    // in the Japanese calendar is saved as [$-1030411]: plain digits (0x01)
    // and the Japanese era (0x03), which `g` and `e` show anyway, while the
    // year `y` stays the Western year as the sheet shows it. Other calendars
    // shift the year and other digits are kanji or the like: not shown here.
    const std::uint64_t digits = id >> 24, calendar = (id >> 16) & 0xFF;
    // [$-1030411] splits into digits 1, calendar 3 and language 0x411 and passes. Calendar 3 with
    // another language is refused, as is a calendar other than 0 and 3.
    if (digits > 1 || !(calendar == 0 || (calendar == 3 && (id & 0xFFFF) == 0x411))) {
      sec.Unsupported = true;
      return;
    }
    id &= 0xFFFF;
    if (id == 0x411) sec.Japanese = true;
    // These two ids are the numeric spelling of the names x-sysdate and x-systime handled above;
    // Classify replaces the tokens of such a section.
    if (id == 0xF800) sec.System = SystemTag::LongDate;
    if (id == 0xF400) sec.System = SystemTag::Time;
    return;
  }
  if (in[0] == '<' || in[0] == '>' || in[0] == '=') {
    size_t opLen = 1;
    if (in.size() > 1 && (in[1] == '=' || (in[0] == '<' && in[1] == '>'))) opLen = 2;
    // A second condition in the same section is refused. The test for it comes first, so that the
    // value already stored for the first one is not overwritten.
    if (sec.HasCondition || !ParseAsciiNumber(in.substr(opLen), sec.ConditionValue)) {
      sec.Unsupported = true;
      return;
    }
    sec.HasCondition = true;
    sec.ConditionOp = String(in.substr(0, opLen));
    return;
  }
  const char16_t first = Lower(in[0]);
  if (first == 'h' || first == 'm' || first == 's') {
    bool same = true;
    // A mixed run must not be refused here, because a colour can begin with the same letter:
    // Magenta starts with m, fails this test and goes on to IsColour.
    for (char16_t c : in) same = same && Lower(c) == first;
    if (same) {
      AddToken(sec,
               first == 'h' ? Kind::ElapsedHours
                            : (first == 'm' ? Kind::ElapsedMinutes : Kind::ElapsedSeconds),
               static_cast<int>(in.size()));
      return;
    }
  }
  if (IsColour(in)) return;
  sec.Unsupported = true;  // kanji numerals ([DBNum1]) and anything else unknown
}

// The run of the same letter (either case) at `at`.
int RunOf(std::u16string_view s, size_t at) {
  const char16_t c = Lower(s[at]);
  size_t i = at;
  while (i < s.size() && Lower(s[i]) == c) ++i;
  return static_cast<int>(i - at);
}

// Skips literals, so text between the seconds and the point does not hide the seconds from the
// caller. Literal as the result means that no code has come yet.
Kind LastCodeKind(const Section& sec) {
  for (auto it = sec.Tokens.rbegin(); it != sec.Tokens.rend(); ++it)
    if (it->K != Kind::Literal) return it->K;
  return Kind::Literal;
}

// Reads one section from left to right. In the switch, `continue` means the character has been
// dealt with, while `break` leads to the refusal check and then to the letters and plain
// characters below it. Reading stops at the first thing that is not supported, so such a section
// may hold only part of its tokens.
Section ParseSection(std::u16string_view s) {
  Section sec;
  size_t i = 0;
  while (i < s.size() && !sec.Unsupported) {
    const char16_t c = s[i];
    switch (c) {
      case '"': {
        const size_t end = s.find(u'"', i + 1);
        if (end == std::u16string_view::npos) {
          sec.Unsupported = true;
          break;
        }
        AddLiteral(sec, s.substr(i + 1, end - i - 1));
        i = end + 1;
        continue;
      }
      case '\\':
        // The next character is taken as it stands, both halves of a surrogate pair together. A
        // backslash at the very end has nothing to escape: it adds no text and is stepped over.
        if (i + 1 < s.size()) AddLiteral(sec, s.substr(i + 1, CharLength(s, i + 1)));
        i += 1 + (i + 1 < s.size() ? CharLength(s, i + 1) : 0);
        continue;
      case '_':  // the width of the next character: one blank
        if (i + 1 < s.size()) AddLiteral(sec, u" ");
        i += 1 + (i + 1 < s.size() ? CharLength(s, i + 1) : 0);
        continue;
      case '*':  // fill the column with the next character: nothing in a table cell
        i += 1 + (i + 1 < s.size() ? CharLength(s, i + 1) : 0);
        continue;
      case '[': {
        const size_t end = s.find(u']', i + 1);
        if (end == std::u16string_view::npos) {
          sec.Unsupported = true;
          break;
        }
        ParseBracket(sec, s.substr(i + 1, end - i - 1));
        i = end + 1;
        continue;
      }
      case '0': case '#': case '?':
        AddToken(sec, Kind::Digit, 0, c);
        ++i;
        continue;
      case '.': {
        const Kind last = LastCodeKind(sec);
        // A point after seconds and before a 0 starts a fraction of the second: ss.00 gives one
        // token with Count 2. Any other point is a decimal point, which Classify later turns into
        // plain text inside a date.
        if ((last == Kind::Second || last == Kind::ElapsedSeconds) && i + 1 < s.size() &&
            s[i + 1] == '0') {
          int zeros = 0;
          ++i;
          while (i < s.size() && s[i] == '0') ++zeros, ++i;
          // At most milliseconds are supported, which keeps the units that ShowDate counts within
          // 15 digits.
          if (zeros > 3) sec.Unsupported = true;
          AddToken(sec, Kind::FractionOfSecond, zeros);
          continue;
        }
        AddToken(sec, Kind::Point);
        ++i;
        continue;
      }
      case ',': AddToken(sec, Kind::Comma); ++i; continue;
      case '%': AddToken(sec, Kind::Percent); ++i; continue;
      case '@': AddToken(sec, Kind::Text); ++i; continue;
      default: break;
    }
    if (sec.Unsupported) break;
    // This has to come before the letters, where the G alone would be read as an era code.
    if (s.substr(i, 4) == u"G/標準") {  // General as a Japanese sheet names it
      AddToken(sec, Kind::General);
      i += 4;
      continue;
    }
    if (!IsAsciiLetter(c)) {
      if (c == '/') {  // with a fixed denominator such as /8 or /100
        Token t;
        t.K = Kind::Slash;
        size_t j = i + 1;
        // A denominator starts with 1 to 9 and has at most six digits. For # ?/8 the token gets
        // Count 8; before a 0, # or ? the Count stays 0 and the places that follow form the
        // denominator.
        if (j < s.size() && s[j] >= '1' && s[j] <= '9')
          while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j - i <= 6)
            t.Count = t.Count * 10 + (s[j++] - '0');
        // The slash keeps its own text, so that Classify can make it a literal by changing only
        // the kind.
        t.Text = String(s.substr(i, j - i));
        sec.Tokens.push_back(std::move(t));
        i = j;
        continue;
      }
      AddLiteral(sec, s.substr(i, CharLength(s, i)));
      i += CharLength(s, i);
      continue;
    }
    const char16_t l = Lower(c);
    // An e is an exponent only with a sign right after it; otherwise it falls through to the era
    // year. The longer words General, AM/PM and A/P are also tried before the single letters,
    // since g and a are codes of their own.
    if (l == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      Token t;
      t.K = Kind::Exponent;
      t.Ch = c;
      t.Sign = s[i + 1];
      sec.Tokens.push_back(std::move(t));
      i += 2;
      continue;
    }
    if (StartsWithNoCase(s, i, u"General")) {
      AddToken(sec, Kind::General);
      i += 7;
      continue;
    }
    if (StartsWithNoCase(s, i, u"AM/PM")) {
      Token t;
      t.K = Kind::AmPm;
      // Stored in capitals however it was typed, because ShowDate tells the two forms apart by
      // comparing with this text. A/P below keeps its case, so a/p shows a small a or p.
      t.Text = u"AM/PM";
      sec.Tokens.push_back(std::move(t));
      i += 5;
      continue;
    }
    if (StartsWithNoCase(s, i, u"A/P")) {
      Token t;
      t.K = Kind::AmPm;
      t.Text = String(s.substr(i, 3));
      sec.Tokens.push_back(std::move(t));
      i += 3;
      continue;
    }
    const int run = RunOf(s, i);
    Kind k;
    switch (l) {
      case 'y': k = Kind::Year; break;
      // A month for now; Classify looks at the neighbours and turns it into minutes where they
      // call for it.
      case 'm': k = Kind::Month; break;
      case 'd': k = Kind::Day; break;
      case 'h': k = Kind::Hour; break;
      case 's': k = Kind::Second; break;
      case 'g': k = Kind::Era; break;
      case 'e': k = Kind::EraYear; break;
      case 'a':
        k = Kind::Weekday;
        if (run < 3) sec.Unsupported = true;
        break;
      default:
        sec.Unsupported = true;  // Buddhist years, unquoted letters
        k = Kind::Literal;
        break;
    }
    AddToken(sec, k, run);
    i += static_cast<size_t>(run);
  }
  return sec;
}

// Literals, points, commas, percent signs and slashes do not count as date codes, so they neither
// make a section a date nor stand between an m and the hours or seconds beside it.
bool IsDateKind(Kind k) {
  switch (k) {
    case Kind::Year: case Kind::Month: case Kind::Minute: case Kind::Day: case Kind::Hour:
    case Kind::Second: case Kind::ElapsedHours: case Kind::ElapsedMinutes:
    case Kind::ElapsedSeconds: case Kind::AmPm: case Kind::FractionOfSecond: case Kind::Era:
    case Kind::EraYear: case Kind::Weekday:
      return true;
    default:
      return false;
  }
}

// Settles what kind of section it is, and whether each m is a month or minutes
// (minutes right after hours or right before seconds).
void Classify(Section& sec) {
  if (sec.System != SystemTag::None) {
    // The system's own long date or time, as a Japanese system writes them.
    Section own = ParseSection(sec.System == SystemTag::LongDate
                                   ? std::u16string_view(u"yyyy\"年\"m\"月\"d\"日\"")
                                   : std::u16string_view(u"h:mm:ss"));
    // The system tag overrides whatever else the section spells out. The new tokens are only
    // parsed at this point, so the mm in h:mm:ss still has to pass through the steps below to
    // become minutes.
    sec.Tokens = std::move(own.Tokens);
  }
  bool digits = false, dates = false, text = false, general = false, exponent = false;
  for (const Token& t : sec.Tokens) {
    digits = digits || t.K == Kind::Digit;
    exponent = exponent || t.K == Kind::Exponent;
    dates = dates || IsDateKind(t.K);
    text = text || t.K == Kind::Text;
    general = general || t.K == Kind::General;
  }
  // Set before a mixture is refused below, because Compile counts the number sections by IsText
  // even when the section is unsupported.
  sec.IsDate = dates;
  sec.IsText = text;
  sec.HasGeneral = general;
  // Date codes, digit places, General and @ exclude one another: yyyy 0 is refused. A point,
  // comma, percent sign or slash is allowed in a date and becomes plain text.
  if ((dates && (digits || exponent || general)) || (general && (digits || exponent)) ||
      (text && (digits || exponent || dates || general))) {
    sec.Unsupported = true;
    return;
  }
  if (dates) {
    for (size_t i = 0; i < sec.Tokens.size(); ++i) {
      Token& t = sec.Tokens[i];
      if (t.K == Kind::Slash) {
        t.K = Kind::Literal;  // its text as written
        continue;
      }
      const char16_t plain = t.K == Kind::Point     ? u'.'
                             : t.K == Kind::Comma   ? u','
                             : t.K == Kind::Percent ? u'%'
                                                    : 0;
      if (plain != 0) {
        t.K = Kind::Literal;
        t.Text.assign(1, plain);
      }
      // Three letters or more are a month name and are never minutes.
      if (t.K != Kind::Month || t.Count > 2) continue;
      Kind before = Kind::Literal, after = Kind::Literal;
      for (size_t j = i; j-- > 0;)
        if (IsDateKind(sec.Tokens[j].K)) { before = sec.Tokens[j].K; break; }
      for (size_t j = i + 1; j < sec.Tokens.size(); ++j)
        if (IsDateKind(sec.Tokens[j].K)) { after = sec.Tokens[j].K; break; }
      // In yyyy/m/d h:mm the first m has a year before it and a day after it and stays a month,
      // while mm follows the hour and becomes minutes. In mm:ss the seconds behind it decide.
      if (before == Kind::Hour || before == Kind::ElapsedHours || after == Kind::Second ||
          after == Kind::ElapsedSeconds)
        t.K = Kind::Minute;
    }
    return;
  }
  // A bare slash is a fraction bar among digit places, a literal elsewhere.
  int slashes = 0;
  for (Token& t : sec.Tokens) {
    if (t.K != Kind::Slash) continue;
    if (!digits) t.K = Kind::Literal;
    ++slashes;
  }
  if (digits && slashes > 0) {
    sec.IsFraction = true;
    // ShowFraction has no steps for a point, an exponent or a percent sign, nor for a second
    // slash, so sections with these are refused here.
    for (const Token& t : sec.Tokens)
      if (t.K == Kind::Point || t.K == Kind::Exponent || t.K == Kind::Percent) sec.Unsupported = true;
    if (slashes > 1) sec.Unsupported = true;
  }
}

// Cuts the code at the semicolons that stand outside quotes, brackets and escapes, so it must skip
// the same constructs that ParseSection reads. 0;;0 gives three parts, the middle one empty, and
// an empty section shows nothing. Even an empty code gives one part, which FormatNumber relies on
// when it looks at the first section.
std::vector<std::u16string_view> SplitSections(std::u16string_view code) {
  std::vector<std::u16string_view> parts;
  size_t start = 0, i = 0;
  while (i < code.size()) {
    const char16_t c = code[i];
    if (c == '"') {
      const size_t end = code.find(u'"', i + 1);
      // An unclosed quote or bracket takes the rest of the code into this part, where ParseSection
      // then refuses it.
      i = end == std::u16string_view::npos ? code.size() : end + 1;
    } else if (c == '\\' || c == '_' || c == '*') {
      i += 2;
    } else if (c == '[') {
      const size_t end = code.find(u']', i + 1);
      i = end == std::u16string_view::npos ? code.size() : end + 1;
    } else if (c == ';') {
      parts.push_back(code.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  parts.push_back(code.substr(std::min(start, code.size())));
  return parts;
}

// ---- numbers ---------------------------------------------------------------------
struct Shown {
  String Text;
  // False means that the section cannot show this value; FormatNumber then drops Text and uses
  // General.
  bool Ok = true;
};

// Where a number section puts its digits, found once when the code is read.
void LayOutNumber(Section& sec) {
  NumberLayout& lay = sec.Layout;
  const auto& toks = sec.Tokens;
  // The number of tokens stands for absent. With no point, each digit place lies before PointAt
  // and counts as an integer place.
  lay.ExponentAt = lay.PointAt = toks.size();
  for (size_t i = 0; i < toks.size(); ++i)
    if (toks[i].K == Kind::Exponent) { lay.ExponentAt = i; break; }
  for (size_t i = 0; i < lay.ExponentAt; ++i)
    if (toks[i].K == Kind::Point) { lay.PointAt = i; break; }
  size_t firstInt = toks.size(), lastInt = 0, lastFrac = 0;
  for (size_t i = 0; i < toks.size(); ++i) {
    if (toks[i].K == Kind::Percent) ++lay.Percents;
    if (toks[i].K != Kind::Digit) continue;
    if (i > lay.ExponentAt) {
      // Only the zeros set the least width of the exponent: E+00 pads it to two digits. A # or ?
      // there adds no width.
      if (toks[i].Ch == '0') ++lay.ExponentZeros;
    } else if (i < lay.PointAt) {
      lay.IntPlaces.push_back(toks[i].Ch);
      if (firstInt == toks.size()) firstInt = i;
      lastInt = i;
    } else {
      lay.FracPlaces.push_back(toks[i].Ch);
      lastFrac = i;
    }
  }
  // Commas between integer places group by thousands; commas after the last
  // place of the integer or the decimals divide by a thousand each.
  for (size_t i = 0; i < lay.ExponentAt; ++i) {
    if (toks[i].K != Kind::Comma) continue;
    // #,##0 has its comma between places and groups. 0,, has two commas after the last place, so
    // Scale is 2 and 1234567 shows as 1.
    if (!lay.IntPlaces.empty() && i > firstInt && i < lastInt) lay.Grouping = true;
    else if ((!lay.IntPlaces.empty() && i > lastInt && i < lay.PointAt) ||
             (!lay.FracPlaces.empty() && i > lastFrac))
      ++lay.Scale;
  }
  // ##0.0E+0: the exponent a multiple of the integer places; 00.0E+0: as
  // many integer digits as places.
  for (char16_t p : lay.IntPlaces) lay.Engineering = lay.Engineering || p != '0';
  lay.Engineering = lay.Engineering && lay.IntPlaces.size() > 1;
}

// Appends the integer digits `digits` for the place `placeIndex` of `places`
// (0 # ?), the extra digits before the first place, grouped by thousands when
// asked.
void FillIntegerPlace(String& out, const std::string& digits, const std::vector<char16_t>& places,
                      size_t placeIndex, bool grouping) {
  // With #,##0 and the digits 1234567, four places meet seven digits: the first place writes the
  // three extra digits and its own, 1,234, and the other three places write 567. When there are
  // fewer digits than places, a 0 place writes a zero, a ? place a blank and a # place nothing.
  const size_t count = places.size(), len = digits.size();
  auto emit = [&](char d, size_t fromRight) {
    out.push_back(static_cast<char16_t>(d));
    // The comma follows a digit that has a multiple of three digits to its right. The last digit
    // has none to its right and is excluded, or the number would end in a comma.
    if (grouping && fromRight > 0 && fromRight % 3 == 0) out.push_back(u',');
  };
  const size_t fromRight = count - 1 - placeIndex;
  if (placeIndex == 0 && len > count)
    for (size_t k = 0; k < len - count; ++k) emit(digits[k], len - 1 - k);
  if (fromRight < len) {
    emit(digits[len - 1 - fromRight], fromRight);
  } else if (places[placeIndex] == '0') {
    emit('0', fromRight);
  } else if (places[placeIndex] == '?') {
    out.push_back(u' ');
  }
}

// How many decimal places show their digit: trailing zeros in # places are
// left out, in ? places they become blanks.
size_t ShownDecimals(const std::string& digits, const std::vector<char16_t>& places) {
  // Needs one digit for each place. For 0.0## and 1.5 the digits are 500: the two zeros in #
  // places are dropped and one decimal remains. A 0 place or a digit other than zero ends the
  // search, so 050 in three # places keeps its first zero.
  size_t last = places.size();
  while (last > 0 && digits[last - 1] == '0' && places[last - 1] != '0') --last;
  return last;
}

Shown ShowNumber(const Section& sec, double magnitude) {
  const auto& toks = sec.Tokens;
  const NumberLayout& lay = sec.Layout;
  const size_t exponentAt = lay.ExponentAt, pointAt = lay.PointAt;
  const auto& intPlaces = lay.IntPlaces;
  const auto& fracPlaces = lay.FracPlaces;
  const bool grouping = lay.Grouping, engineering = lay.Engineering;
  const int expZeros = lay.ExponentZeros, percents = lay.Percents, scale = lay.Scale;
  Decimal d = ToDecimal(magnitude);
  // Percent signs and scaling commas only move the decimal point, which adds no binary error. This
  // has to come before rounding: 0.125 under 0% becomes 12.5 and then 13%.
  if (!IsZero(d)) d.Point += 2 * percents - 3 * scale;

  const int nFrac = static_cast<int>(fracPlaces.size());
  const int nInt = static_cast<int>(intPlaces.size());
  int exponent = 0;
  // Zero has no first digit to place, so it skips this and keeps the exponent 0, which shows as
  // 0.00E+00.
  if (exponentAt < toks.size() && !IsZero(d)) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int power = d.Point - 1;
      if (engineering) {
        // Rounds the power down to a multiple of the integer places, for negative powers too.
        // Under ##0.0E+0, 12345 has power 4 and gets exponent 3, shown as 12.3E+3; 0.5 has power
        // -1 and gets exponent -3, shown as 500.0E-3.
        exponent = (power >= 0 ? power / nInt : -((-power + nInt - 1) / nInt)) * nInt;
      } else {
        exponent = power - (nInt - 1);
      }
      Decimal m = d;
      m.Point -= exponent;
      RoundTo(m, nFrac);
      // Under 0.00E+00, 9.996 rounds to 10.00, one digit too many for the single place. The
      // rounded value goes round again with its exponent put back and comes out as 1.00E+01.
      if (!IsZero(m) && m.Point > nInt && attempt == 0) {
        d = m;  // rounded up to the next power of ten: place it once more
        d.Point += exponent;
        continue;
      }
      d = m;
      break;
    }
  } else {
    RoundTo(d, nFrac);
  }
  const std::string intDigits = IntegerDigits(d);
  const std::string fracDigits = FractionDigits(d, nFrac);
  const size_t shownDecimals = ShownDecimals(fracDigits, fracPlaces);

  Shown shown;
  size_t intIndex = 0, fracIndex = 0;
  bool exponentDone = false;
  for (size_t i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    switch (t.K) {
      case Kind::Literal: shown.Text += t.Text; break;
      case Kind::Percent: shown.Text += u'%'; break;
      case Kind::Point:
        if (i == pointAt) {
          // With no place before the point, the integer digits would otherwise be lost: .00 shows
          // 12.5 as 12.50 and 0.5 as .50.
          if (intPlaces.empty()) AppendAscii(shown.Text, intDigits);
          shown.Text += u'.';
        } else {
          shown.Text += u'.';  // a second point is a literal
        }
        break;
      case Kind::Digit:
        if (i > exponentAt) {
          // The first place after the E writes the whole exponent, and the further places write
          // nothing.
          if (!exponentDone) {
            shown.Text += PaddedNumber(std::abs(exponent), std::max(expZeros, 1));
            exponentDone = true;
          }
        } else if (i < pointAt) {
          FillIntegerPlace(shown.Text, intDigits, intPlaces, intIndex++, grouping);
        } else {
          if (fracIndex < shownDecimals) shown.Text += static_cast<char16_t>(fracDigits[fracIndex]);
          else if (fracPlaces[fracIndex] == '?') shown.Text += u' ';
          ++fracIndex;
        }
        break;
      case Kind::Exponent:
        shown.Text += t.Ch;
        // A negative exponent shows its minus whichever sign the code has; a plus appears only
        // when the code asks for it with E+.
        if (exponent < 0) shown.Text += u'-';
        else if (t.Sign == '+') shown.Text += u'+';
        break;
      default: break;  // commas: grouping and scaling, done above
    }
  }
  return shown;
}

// ---- fractions ---------------------------------------------------------------------
// # ?/? shows a whole number and the nearest fraction whose denominator fits
// its places (or the fixed one, # ?/8); ?/? alone shows an improper fraction.
// When the fraction comes to nothing, blanks stand in its place.
Shown ShowFraction(const Section& sec, double magnitude) {
  const auto& toks = sec.Tokens;
  Shown shown;
  // The search has no end check: it relies on Classify setting IsFraction only when there is a
  // slash among the tokens.
  size_t slashAt = 0;
  while (toks[slashAt].K != Kind::Slash) ++slashAt;
  // The digit places directly before the slash are the numerator. In # ?/? the blank ends that
  // run, so the # is left for the whole number.
  size_t numStart = slashAt;
  while (numStart > 0 && toks[numStart - 1].K == Kind::Digit) --numStart;
  size_t denEnd = slashAt + 1;
  if (toks[slashAt].Count == 0)
    while (denEnd < toks.size() && toks[denEnd].K == Kind::Digit) ++denEnd;
  std::vector<char16_t> intPlaces, numPlaces, denPlaces;
  size_t intEnd = 0;
  bool grouping = false;
  for (size_t i = 0; i < toks.size(); ++i) {
    if (toks[i].K != Kind::Digit) {
      if (toks[i].K == Kind::Comma && i < numStart && !intPlaces.empty()) grouping = true;
      continue;
    }
    if (i < numStart) {
      intPlaces.push_back(toks[i].Ch);
      intEnd = i + 1;
    } else if (i < slashAt) {
      numPlaces.push_back(toks[i].Ch);
    } else if (i < denEnd) {
      denPlaces.push_back(toks[i].Ch);
    } else {
      shown.Ok = false;  // digit places after the fraction
      return shown;
    }
  }
  const std::int64_t fixed = toks[slashAt].Count;
  // At most four denominator places are accepted, which holds the search below to 9999 steps for a
  // cell.
  if (numPlaces.empty() || (fixed == 0 && (denPlaces.empty() || denPlaces.size() > 4))) {
    shown.Ok = false;
    return shown;
  }
  std::int64_t maxDen = 1;
  for (size_t i = 0; i < denPlaces.size(); ++i) maxDen *= 10;
  --maxDen;
  const bool mixed = !intPlaces.empty();
  const double whole = mixed ? std::floor(magnitude) : 0;
  const double part = magnitude - whole;
  // Keeps the numerator within the 15 digits that ToDecimal holds and well inside a 64-bit
  // integer.
  if (part * static_cast<double>(fixed > 0 ? fixed : maxDen) >= 1e15) {
    shown.Ok = false;
    return shown;
  }
  std::int64_t num = 0, den = 1;
  if (fixed > 0) {
    // Rounded in decimal like the other numbers, half away from zero: 2.0625 under # ?/8 leaves
    // 0.0625, times 8 is 0.5, which rounds to 1 and shows 2 1/8.
    Decimal n = ToDecimal(part * static_cast<double>(fixed));
    RoundTo(n, 0);
    for (char c : IntegerDigits(n)) num = num * 10 + (c - '0');
    den = fixed;
  } else {
    // Larger than the error of any first candidate, so denominator 1 is always taken and the
    // search has a result to improve on.
    double best = part + 1;
    for (std::int64_t d = 1; d <= maxDen; ++d) {
      const double n = std::floor(part * static_cast<double>(d) + 0.5);
      const double err = std::fabs(part - n / static_cast<double>(d));
      // Only a smaller error replaces the best, so of equal fractions the one with the smaller
      // denominator stays: 0.5 gives 1/2 and not 2/4.
      if (err < best) best = err, num = static_cast<std::int64_t>(n), den = d;
    }
  }
  Decimal wholeDigits = ToDecimal(whole);
  if (mixed && num == den) {  // 1.999 is 2
    wholeDigits = ToDecimal(whole + 1);
    num = 0;
  }
  // Empty when the whole part is 0, so that # ?/? shows 0.5 as a blank and 1/2, without a 0 in
  // front.
  std::string intDigits = IntegerDigits(wholeDigits);
  const bool blankFraction = mixed && num == 0;
  // Nothing else shows the value 0: its integer places show a 0.
  if (blankFraction && intDigits.empty()) intDigits = "0";
  const std::string numDigits = num == 0 && !blankFraction ? "0" : std::to_string(num);
  const std::string denDigits = std::to_string(den);

  size_t intIndex = 0, numIndex = 0, denIndex = 0;
  for (size_t i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    String piece;
    if (t.K == Kind::Literal) {
      piece = t.Text;
    } else if (t.K == Kind::Digit && i < numStart) {
      FillIntegerPlace(piece, intDigits, intPlaces, intIndex++, grouping);
    } else if (t.K == Kind::Digit && i < slashAt) {
      FillIntegerPlace(piece, numDigits, numPlaces, numIndex++, false);
    } else if (t.K == Kind::Slash) {
      piece = u"/";
      if (fixed > 0) AppendAscii(piece, denDigits);
    } else if (t.K == Kind::Digit) {  // the denominator, from the left
      if (denIndex + 1 == denPlaces.size() && denDigits.size() > denPlaces.size())
        AppendAscii(piece, std::string_view(denDigits).substr(denIndex));
      else if (denIndex < denDigits.size())
        piece.push_back(static_cast<char16_t>(denDigits[denIndex]));
      else if (denPlaces[denIndex] == '?')
        piece.push_back(u' ');
      else if (denPlaces[denIndex] == '0')
        piece.push_back(u'0');
      ++denIndex;
    }
    // Blanks of the same length replace everything after the whole number up to the end of the
    // denominator, so the width stays as it was: 3 under # ?/? is a 3 followed by four blanks.
    if (blankFraction && i >= intEnd && i < denEnd) piece.assign(piece.size(), u' ');
    shown.Text += piece;
  }
  return shown;
}

// ---- dates and times ---------------------------------------------------------------
constexpr std::u16string_view kMonths[] = {u"January", u"February", u"March", u"April",
                                           u"May", u"June", u"July", u"August",
                                           u"September", u"October", u"November", u"December"};
// Both lists of days start on Sunday and are indexed by date.Weekday, so they must keep the same
// order.
constexpr std::u16string_view kDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday",
                                         u"Thursday", u"Friday", u"Saturday"};
constexpr std::u16string_view kJaDays = u"日月火水木金土";
// The letters, the first characters and the names run in the same order, because ShowDate indexes
// all three with era.Era.
constexpr std::u16string_view kEraLetters = u"MTSHR";
constexpr std::u16string_view kEraFirst = u"明大昭平令";
constexpr std::u16string_view kEraNames[] = {u"明治", u"大正", u"昭和", u"平成", u"令和"};

// The last day a sheet shows (9999-12-31) in each system.
constexpr double kLastSerial1900 = 2958465;
// 1462 less than the limit above, the number of days between the starting points of the two date
// systems.
constexpr double kLastSerial1904 = 2957003;

Shown ShowDate(const Section& sec, double value, bool date1904) {
  Shown shown;
  // The negated comparison turns away negative values. The limit is one day beyond the last
  // serial, so that times on the last day are still shown.
  if (!(value >= 0) || value >= (date1904 ? kLastSerial1904 : kLastSerial1900) + 1) {
    shown.Ok = false;  // the sheet shows #### for these
    return shown;
  }
  int fracDigits = 0;
  bool twelveHours = false;
  for (const Token& t : sec.Tokens) {
    // The finest fraction in the section sets the unit for the whole value, so the fields shown
    // agree with one another.
    if (t.K == Kind::FractionOfSecond) fracDigits = std::max(fracDigits, t.Count);
    if (t.K == Kind::AmPm) twelveHours = true;
  }
  std::int64_t perSecond = 1;
  for (int i = 0; i < fracDigits; ++i) perSecond *= 10;
  const std::int64_t perDay = 86400 * perSecond;
  // Round the time to the smallest unit shown (a second, or its fraction).
  Decimal units = ToDecimal(value * static_cast<double>(perDay));
  // The value is rounded as a whole and only then split, so that a carry runs through to the day.
  // 0.999999 under h:mm:ss is 86399.9136 seconds, rounds to 86400 and shows 0:00:00 of the next
  // day, never 60 seconds.
  RoundTo(units, 0);
  std::int64_t total = 0;
  for (char c : IntegerDigits(units)) total = total * 10 + (c - '0');
  const std::int64_t day = total / perDay;
  const std::int64_t inDay = total % perDay;
  const std::int64_t sub = inDay % perSecond;
  const std::int64_t secs = inDay / perSecond;
  // Counts from serial 0 and not from midnight, for the elapsed codes: 1.5 under [h] is 36 hours.
  const std::int64_t totalSeconds = total / perSecond;
  const int hour = static_cast<int>(secs / 3600), minute = static_cast<int>(secs / 60 % 60),
            second = static_cast<int>(secs % 60);
  const CivilDate date = DateOfSerial(day, date1904);
  const EraYear era = JapaneseEra(date);

  for (const Token& t : sec.Tokens) {
    const int n = t.Count;
    switch (t.K) {
      case Kind::Literal: shown.Text += t.Text; break;
      case Kind::Year:
        // One or two letters show the last two digits of the year, three or more the full year.
        shown.Text += n <= 2 ? PaddedNumber(date.Year % 100, 2) : PaddedNumber(date.Year, 4);
        break;
      case Kind::Month:
        // For one or two letters the count is the least width: March is 3 under m and 03 under mm.
        // Longer runs give names; in Japanese the number with 月, except for five letters, which
        // show the first letter of the English name.
        if (n <= 2) shown.Text += PaddedNumber(date.Month, n);
        else if (sec.Japanese && n != 5) shown.Text += PaddedNumber(date.Month, 1) + u"月";
        else if (n == 3) shown.Text += kMonths[date.Month - 1].substr(0, 3);
        else if (n == 5) shown.Text += kMonths[date.Month - 1].substr(0, 1);
        else shown.Text += kMonths[date.Month - 1];
        break;
      case Kind::Minute: shown.Text += PaddedNumber(minute, std::min(n, 2)); break;
      case Kind::Day:
        if (n <= 2) shown.Text += PaddedNumber(date.Day, n);
        else if (sec.Japanese) {
          shown.Text += kJaDays[static_cast<size_t>(date.Weekday)];
          if (n >= 4) shown.Text += u"曜日";
        } else if (n == 3) shown.Text += kDays[date.Weekday].substr(0, 3);
        else shown.Text += kDays[date.Weekday];
        break;
      case Kind::Hour: {
        int h = hour;
        // Hours 0 and 12 both show as 12, and 13 shows as 1. An AM/PM code anywhere in the section
        // switches this on, even when it stands after the hour.
        if (twelveHours) h = (hour % 12 == 0) ? 12 : hour % 12;
        shown.Text += PaddedNumber(h, std::min(n, 2));
        break;
      }
      case Kind::Second: shown.Text += PaddedNumber(second, std::min(n, 2)); break;
      case Kind::ElapsedHours: shown.Text += PaddedNumber(totalSeconds / 3600, n); break;
      case Kind::ElapsedMinutes: shown.Text += PaddedNumber(totalSeconds / 60, n); break;
      case Kind::ElapsedSeconds: shown.Text += PaddedNumber(totalSeconds, n); break;
      case Kind::FractionOfSecond: {
        // Written at the finest width first and then cut to this token's own: 250 thousandths is
        // 250, of which a token with one digit takes the 2.
        String digits = PaddedNumber(sub, fracDigits);
        shown.Text += u'.';
        shown.Text += digits.substr(0, static_cast<size_t>(n));
        break;
      }
      case Kind::AmPm:
        if (t.Text == u"AM/PM") {
          if (sec.Japanese) shown.Text += hour < 12 ? u"午前" : u"午後";
          else shown.Text += hour < 12 ? u"AM" : u"PM";
        } else {
          // The text is A/P in the case it was written in, so position 0 is the morning letter and
          // position 2 the afternoon one.
          shown.Text += hour < 12 ? t.Text[0] : t.Text[2];
        }
        break;
      case Kind::Era:
        if (n == 1) shown.Text += kEraLetters[static_cast<size_t>(era.Era)];
        else if (n == 2) shown.Text += kEraFirst[static_cast<size_t>(era.Era)];
        else shown.Text += kEraNames[era.Era];
        break;
      case Kind::EraYear:
        if (sec.Gannen && era.Year == 1) shown.Text += u"元";
        else shown.Text += PaddedNumber(era.Year, std::min(n, 2));
        break;
      case Kind::Weekday:
        // The weekday from the a code is Japanese whatever the locale, unlike the one from ddd.
        shown.Text += kJaDays[static_cast<size_t>(date.Weekday)];
        if (n >= 4) shown.Text += u"曜日";
        break;
      default: break;
    }
  }
  return shown;
}

// Compares with the value as stored, before any rounding, so 99.6 still meets <100 even if the
// section would show it as 100.
bool ConditionHolds(const Section& sec, double v) {
  const double c = sec.ConditionValue;
  const std::u16string_view op = sec.ConditionOp;
  if (op == u"<") return v < c;
  if (op == u"<=") return v <= c;
  if (op == u">") return v > c;
  if (op == u">=") return v >= c;
  if (op == u"<>") return v != c;
  // Stands for the operator =, the remaining one that ParseBracket stores.
  return v == c;
}

// The common way out for a value that the code cannot show. `supported` is passed on to the
// caller, so it can tell this fallback from a text format, where General is the proper result.
FormattedNumber AsGeneral(double value, bool supported) {
  return {FormatGeneral(value), supported};
}

// A format code read once: its sections, and how many of them are for numbers
// (a text section last among several is for text cells only).
struct Compiled {
  std::vector<Section> Sections;
  size_t Numeric = 0;
  bool TooManySections = false;
};

Compiled Compile(std::string_view codeUtf8) {
  Compiled out;
  const String code = Utf8ToUtf16(codeUtf8);
  const auto parts = SplitSections(code);
  if (parts.size() > 4) {
    out.TooManySections = true;
    return out;
  }
  for (auto part : parts) {
    Section& sec = out.Sections.emplace_back(ParseSection(part));
    Classify(sec);
    // The other kinds do not use the layout: ShowDate and ShowFraction work from the tokens
    // themselves.
    if (!sec.IsDate && !sec.IsText && !sec.HasGeneral && !sec.IsFraction) LayOutNumber(sec);
  }
  out.Numeric = out.Sections.size();
  // A fourth section is for text whatever it contains, and so is a last section with @. A lone @
  // still counts as one, so Numeric never drops to 0, and FormatNumber deals with it by itself.
  if (out.Numeric == 4 || (out.Numeric > 1 && out.Sections.back().IsText)) --out.Numeric;
  return out;
}

// A sheet uses a handful of formats for thousands of cells: the last few codes
// read are kept, per thread, so each is read once.
const Compiled& CompiledFormat(std::string_view codeUtf8) {
  struct Entry {
    std::string Code;
    Compiled Format;
  };
  constexpr size_t kKept = 16;
  // Being per thread, the cache needs no lock. The reference handed out points into this vector,
  // and a later call on the same thread may move or replace the entry, so it must not be held
  // across calls.
  thread_local std::vector<Entry> kept;
  thread_local size_t next = 0;
  for (const Entry& e : kept)
    if (e.Code == codeUtf8) return e.Format;
  Entry entry{std::string(codeUtf8), Compile(codeUtf8)};
  if (kept.size() < kKept) {
    kept.push_back(std::move(entry));
    return kept.back().Format;
  }
  // Once the 16 places are full they are overwritten in turn, the oldest entry first, however
  // often it has been used.
  Entry& slot = kept[next];
  next = (next + 1) % kKept;
  slot = std::move(entry);
  return slot.Format;
}

}  // namespace

String FormatGeneral(double value) {
  if (!std::isfinite(value)) return u"#NUM!";
  String out;
  // Negative zero compares equal to 0 and so shows without a minus.
  if (value == 0) return u"0";
  if (value < 0) out += u'-';
  AppendAscii(out, GeneralMagnitude(ToDecimal(std::fabs(value))));
  return out;
}

FormattedNumber FormatNumber(double value, std::string_view formatCodeUtf8, bool date1904) {
  if (!std::isfinite(value)) return AsGeneral(value, false);
  const Compiled& format = CompiledFormat(formatCodeUtf8);
  if (format.TooManySections) return AsGeneral(value, false);
  const std::vector<Section>& sections = format.Sections;
  const size_t numeric = format.Numeric;
  // Numeric is still 1 when a number section comes first and a text section follows, so the kind
  // of the first section has to be checked as well.
  if (numeric == 1 && sections[0].IsText)  // @ alone: a number stays General
    return AsGeneral(value, !sections[0].Unsupported);

  size_t chosen = 0;
  // A condition in either of the first two sections replaces the choice by sign; a condition in
  // the third is not looked at.
  const bool conditional = sections[0].HasCondition || (numeric > 1 && sections[1].HasCondition);
  if (conditional) {
    // When only the second section has a condition, the first keeps its usual meaning and takes
    // the positive values.
    if (sections[0].HasCondition ? ConditionHolds(sections[0], value) : value > 0) {
      chosen = 0;
    } else if (numeric == 2 && !sections[1].HasCondition) {
      chosen = 1;
    } else if (numeric >= 2 &&
               (sections[1].HasCondition ? ConditionHolds(sections[1], value) : value < 0)) {
      chosen = 1;
    } else if (numeric == 3) {
      chosen = 2;
    } else {
      return AsGeneral(value, false);  // no section takes it: the sheet shows ####
    }
  } else if (value < 0 && numeric >= 2) {
    chosen = 1;
  } else if (value == 0 && numeric >= 3) {
    chosen = 2;
  }
  const Section& sec = sections[chosen];
  if (sec.Unsupported || sec.IsText) return AsGeneral(value, false);
  // The second section is the negative look of its own: it shows no minus.
  const bool minus = value < 0 && chosen != 1;
  const double magnitude = std::fabs(value);

  Shown shown;
  if (sec.IsDate) {
    // Gets the signed value, unlike the others, so that a negative date is refused instead of
    // shown as its positive twin.
    shown = ShowDate(sec, value, date1904);
  } else if (sec.HasGeneral) {
    // Classify keeps digit places out of a General section, so whatever stands beside General is
    // copied through as plain characters.
    for (const Token& t : sec.Tokens) {
      if (t.K == Kind::Literal) shown.Text += t.Text;
      else if (t.K == Kind::General) shown.Text += FormatGeneral(magnitude);
      else if (t.K == Kind::Percent) shown.Text += u'%';
      else if (t.K == Kind::Point) shown.Text += u'.';
      else if (t.K == Kind::Comma) shown.Text += u',';
    }
  } else if (sec.IsFraction) {
    shown = ShowFraction(sec, magnitude);
  } else {
    shown = ShowNumber(sec, magnitude);
  }
  if (!shown.Ok) return AsGeneral(value, false);
  // The minus goes before the whole text, literals included: -5 under "¥"0 shows as -¥5.
  if (minus && !sec.IsDate) shown.Text.insert(shown.Text.begin(), u'-');
  return {std::move(shown.Text), true};
}

std::string_view BuiltinFormat(int id) {
  // The views point at string literals and stay valid for the life of the program. The literals
  // must be compiled as UTF-8, because Compile decodes the code from UTF-8. An id that is not
  // listed gives an empty view.
  switch (id) {
    case 0: return "General";
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    // The second section spells out its own minus, since FormatNumber adds none there: -1234 shows
    // as ¥-1,234.
    case 5: return "\"¥\"#,##0;\"¥\"\\-#,##0";
    case 6: return "\"¥\"#,##0;[Red]\"¥\"\\-#,##0";
    case 7: return "\"¥\"#,##0.00;\"¥\"\\-#,##0.00";
    case 8: return "\"¥\"#,##0.00;[Red]\"¥\"\\-#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ?\?/?\?";
    case 14: return "yyyy/m/d";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "yyyy/m/d h:mm";
    // The points come out as plain text, because Classify turns the point tokens of a date section
    // into literals.
    case 27: return "[$-411]ge.m.d";
    case 28: return "[$-411]ggge\"年\"m\"月\"d\"日\"";
    case 29: return "[$-411]ggge\"年\"m\"月\"d\"日\"";
    case 30: return "m/d/yy";
    case 31: return "yyyy\"年\"m\"月\"d\"日\"";
    case 32: return "h\"時\"mm\"分\"";
    case 33: return "h\"時\"mm\"分\"ss\"秒\"";
    case 34: return "yyyy\"年\"m\"月\"";
    case 35: return "m\"月\"d\"日\"";
    case 36: return "[$-411]ge.m.d";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00 ;(#,##0.00)";
    case 40: return "#,##0.00 ;[Red](#,##0.00)";
    case 41: return "_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ";
    case 42: return "_ \"¥\"* #,##0_ ;_ \"¥\"* \\-#,##0_ ;_ \"¥\"* \"-\"_ ;_ @_ ";
    // In the zero section _ and its blank give one blank, the fill after * is dropped, the dash is
    // a literal, and the two ? places of an empty integer give two blanks, so the dash lines up
    // with the decimals above it.
    case 43: return "_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * \"-\"??_ ;_ @_ ";
    case 44: return "_ \"¥\"* #,##0.00_ ;_ \"¥\"* \\-#,##0.00_ ;_ \"¥\"* \"-\"??_ ;_ @_ ";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    // Three places with # among them switch on the exponents in steps of three.
    case 48: return "##0.0E+0";
    case 49: return "@";
    case 50: return "[$-411]ge.m.d";
    case 51: return "[$-411]ggge\"年\"m\"月\"d\"日\"";
    case 52: return "yyyy\"年\"m\"月\"";
    case 53: return "m\"月\"d\"日\"";
    case 54: return "[$-411]ggge\"年\"m\"月\"d\"日\"";
    case 55: return "yyyy\"年\"m\"月\"";
    case 56: return "m\"月\"d\"日\"";
    case 57: return "[$-411]ge.m.d";
    case 58: return "[$-411]ggge\"年\"m\"月\"d\"日\"";
    default: return {};
  }
}

}  // namespace workbook
