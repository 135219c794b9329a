#include "cli/ReadExchange.h"

#include <array>
#include <cstdlib>

#include "platform/Platform.h"
#include "util/Messages.h"
#include "util/TextDecode.h"

namespace cli {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number as the exchange file writes one: sign, digits, point, exponent.
bool IsNumberField(std::string_view f) {
  if (f.empty()) return false;
  bool digit = false;
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (IsDigit(c)) {
      digit = true;
    } else if (c == '-' || c == '+') {
      if (i != 0 && f[i - 1] != 'e' && f[i - 1] != 'E') return false;
    } else if (c != '.' && c != 'e' && c != 'E') {
      return false;
    }
  }
  return digit;
}

bool AllOf(std::string_view s, bool (*pred)(char)) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!pred(c)) return false;
  }
  return true;
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The command words of the exchange file, strictly: a real exchange file has
// many lines, and one of them is enough, so a word that is left out here only
// matters if every line of a file is such a word.
bool IsCommandWord(std::string_view w) {
  static constexpr std::array<std::string_view, 22> kWords = {
      "hq", "hk", "hs", "hzs", "hcw", "hch", "hcd", "hcc", "hn", "hrgb", "ci",
      "pt", "pl", "BL", "bz",  "sl",  "sc",  "se",  "so",  "sg", "msg",  "#"};
  for (std::string_view k : kWords) {
    if (w == k) return true;
  }
  auto after = [&](std::string_view prefix) -> std::optional<std::string_view> {
    if (w.size() <= prefix.size() || w.substr(0, prefix.size()) != prefix) return std::nullopt;
    return w.substr(prefix.size());
  };
  // Layer group and layer: one hexadecimal digit.
  for (std::string_view p : {"lg", "ly"}) {
    if (const auto rest = after(p); rest && rest->size() == 1 && IsHexDigit((*rest)[0])) return true;
  }
  // Colour, line type, width, point colour, text style: a number.
  for (std::string_view p : {"lc", "lt", "lw", "pn", "cc"}) {
    if (const auto rest = after(p); rest && AllOf(*rest, IsDigit)) return true;
  }
  // Font: a number, or the font's name in a quote.
  if (const auto rest = after("cn"); rest && (AllOf(*rest, IsDigit) || (*rest)[0] == '"'))
    return true;
  // Picked points: their number, then what was picked ("hp1", "hp2ln").
  for (std::string_view p : {"hp", "hhp"}) {
    if (const auto rest = after(p); rest && IsDigit((*rest)[0])) return true;
  }
  // Texts: "ch" and the other two-letter text codes; the flags z1 to z5.
  if (w.size() == 2 && w[0] == 'c' && w[1] >= 'a' && w[1] <= 'z') return true;
  return w.size() == 2 && w[0] == 'z' && w[1] >= '1' && w[1] <= '5';
}

}  // namespace

bool IsExchangeLine(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  size_t end = i;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  const std::string_view first = line.substr(i, end - i);
  // No command word holds a comma; the first cell of a CSV row often does.
  if (first.empty() || first.find(',') != std::string_view::npos) return false;
  // The first field of a command line is ASCII; a word of a table cell that
  // happens to look the same is rare enough, and only stops the refusal.
  if (IsCommandWord(first)) return true;
  // A line: four numbers and nothing else.
  int numbers = 0;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) break;
    size_t stop = at;
    while (stop < line.size() && !IsBlank(line[stop])) ++stop;
    if (!IsNumberField(line.substr(at, stop - at))) return false;
    ++numbers;
    at = stop;
  }
  return numbers == 4;
}

bool LooksLikeExchangeFile(const String& path) {
  bool empty = true;
  bool found = false;
  bool first = true;
  bool skipped = false;
  int utf16 = 0;        // 0 bytes, 1 UTF-16 LE, 2 UTF-16 BE (by the byte-order mark)
  std::string partial;  // a line that a piece boundary cut
  std::string narrow;   // a UTF-16 piece with every unit as one byte
  platform::FileError error;
  const bool read = platform::ReadFileInPieces(
      path, platform::kNoSizeLimit, &error,
      [&](bool rereadable) {
        // A pipe or a device gives its bytes once: they are left to the real read.
        skipped = !rereadable;
        empty = true;
        found = false;
        first = true;
        utf16 = 0;
        partial.clear();
      },
      [&](std::string_view piece) {
        if (skipped) return false;
        if (!piece.empty()) empty = false;
        if (first) {
          first = false;
          auto starts = [&](std::string_view mark) { return piece.substr(0, mark.size()) == mark; };
          if (starts("\xEF\xBB\xBF")) piece.remove_prefix(3);
          if (starts("\xFF\xFE")) utf16 = 1;
          if (starts("\xFE\xFF")) utf16 = 2;
          if (utf16) piece.remove_prefix(2);
        }
        if (utf16) {
          // Command lines are ASCII: a unit beyond it stands as one byte that
          // is no part of any command. Pieces are of even length.
          narrow.clear();
          for (size_t i = 0; i + 1 < piece.size(); i += 2) {
            const unsigned lo = static_cast<unsigned char>(piece[utf16 == 1 ? i : i + 1]);
            const unsigned hi = static_cast<unsigned char>(piece[utf16 == 1 ? i + 1 : i]);
            narrow += hi == 0 && lo < 0x80 ? static_cast<char>(lo) : '\x80';
          }
          piece = narrow;
        }
        size_t start = 0;
        while (start < piece.size()) {
          const size_t nl = piece.find_first_of("\r\n", start);
          if (nl == std::string_view::npos) {
            partial.append(piece.substr(start));
            // A line without end as long as a whole piece is no command line.
            if (partial.size() > platform::kReadPieceBytes) partial.clear();
            return true;
          }
          std::string_view line = piece.substr(start, nl - start);
          if (!partial.empty()) {
            partial.append(line);
            line = partial;
          }
          if (IsExchangeLine(line)) {
            found = true;
            return false;  // stops the read
          }
          partial.clear();
          start = nl + 1;
        }
        return true;
      });
  if (!found && !partial.empty()) found = IsExchangeLine(partial);
  // A file that cannot be read here is left to the real read, which says why.
  return !read || skipped || empty || found;
}

std::string FolderMessage(const std::string& arg) {
  return msg::Utf8("cli.err.folder", {Utf8ToUtf16(arg)});
}

std::optional<ExchangeProblem> ReadExchange(const std::string& arg, const String& path,
                                            TJGdata& jg, MissingExchange missing, bool tableToo) {
  const String name = Utf8ToUtf16(arg);
  if (platform::IsDirectory(path)) return ExchangeProblem{2, FolderMessage(arg)};
  const bool exists = platform::FileExists(path);
  if (!exists && missing != MissingExchange::EmptyDrawing) {
    return ExchangeProblem{2, msg::Utf8(missing == MissingExchange::RefuseUnlessNew
                                            ? "cli.err.exchange-missing-new"
                                            : "cli.err.exchange-missing",
                                        {name})};
  }
  if (exists && !LooksLikeExchangeFile(path)) {
    return ExchangeProblem{
        2, msg::Utf8(tableToo ? "cli.err.not-exchange-table" : "cli.err.not-exchange", {name})};
  }
  platform::FileError error;
  if (!jg.OpenTempFile(path, &error)) {
    if (error.kind == platform::FileError::Kind::NotFound) {
      // Gone between the look and the read.
      if (missing == MissingExchange::EmptyDrawing) return std::nullopt;
      return ExchangeProblem{2, msg::Utf8("cli.err.exchange-missing", {name})};
    }
    return ExchangeProblem{
        1, msg::Utf8("cli.err.read", {msg::Text("cli.what.exchange"), name,
                                      Utf8ToUtf16(error.Text())})};
  }
  return std::nullopt;
}

}  // namespace cli
