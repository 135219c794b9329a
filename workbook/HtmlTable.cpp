/*
 * Turns an HTML table in clipboard bytes into a Sheet in one forward pass. HtmlPart cuts the HTML
 * out of the clipboard data, then Reader walks it: ReadTag parses a tag, OnTag moves the table,
 * row and cell state, and CellText gathers the text in between. Style sheets met on the way fill a
 * class map that later rows and cells consult for alignment, so a sheet counts only for what
 * follows it. A finished cell goes to the SpanGrid with its spans and alignment. Reading stops
 * after the first table that has a cell, or once the grid reports a broken cap.
 */
#include "workbook/HtmlTable.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/Utf.h"
#include "workbook/SpanGrid.h"

namespace workbook {
namespace {

constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
constexpr bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string LowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// The prefix must already be lower case; only s is folded.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(s[i]) != prefix[i]) return false;
  return true;
}

// The HTML part of the clipboard bytes: from StartHTML to EndHTML when the
// header gives usable offsets, else from the first tag on. Bytes without a
// header are taken as HTML.
std::string_view HtmlPart(std::string_view bytes) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  // -1 stands for an offset that is absent or unreadable, and usable() below turns it down.
  long long start = -1, end = -1, fragStart = -1, fragEnd = -1;
  size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] != '<') {
    size_t eol = bytes.find_first_of("\r\n", pos);
    if (eol == std::string_view::npos) eol = bytes.size();
    const std::string_view line = bytes.substr(pos, eol - pos);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      const std::string key = LowerCopy(line.substr(0, colon));
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
      long long n = -1;
      // Parsing stops at the first character that is not a digit, and leading zeros do no harm:
      // "0000000105" gives 105.
      if (std::from_chars(value.data(), value.data() + value.size(), n).ec != std::errc()) n = -1;
      if (key == "starthtml") start = n;
      if (key == "endhtml") end = n;
      if (key == "startfragment") fragStart = n;
      if (key == "endfragment") fragEnd = n;
    }
    pos = eol;
    while (pos < bytes.size() && (bytes[pos] == '\r' || bytes[pos] == '\n')) ++pos;
  }
  // Offsets come from the clipboard text, so they are checked against the real size before substr
  // sees them. An empty range counts as unusable too.
  const auto usable = [&](long long a, long long b) {
    return a >= 0 && b > a && static_cast<unsigned long long>(b) <= bytes.size();
  };
  if (usable(start, end)) return bytes.substr(start, end - start);
  if (usable(fragStart, fragEnd)) return bytes.substr(fragStart, fragEnd - fragStart);
  return bytes.substr(std::min(pos, bytes.size()));
}

// Named character references a table cell is likely to hold; any other
// stays as it is written.
const std::unordered_map<std::string_view, char32_t>& NamedEntities() {
  // Built on first use. The keys are views of string literals, which live as long as the program.
  // Lookup is case-sensitive, so "AMP" is not found.
  static const std::unordered_map<std::string_view, char32_t> names = {
      {"amp", U'&'},         {"lt", U'<'},         {"gt", U'>'},          {"quot", U'"'},
      {"apos", U'\''},       {"nbsp", U'\u00A0'},  {"yen", U'\u00A5'},    {"copy", U'\u00A9'},
      {"reg", U'\u00AE'},    {"deg", U'\u00B0'},   {"plusmn", U'\u00B1'}, {"micro", U'\u00B5'},
      {"middot", U'\u00B7'}, {"times", U'\u00D7'}, {"divide", U'\u00F7'}, {"sect", U'\u00A7'},
      {"para", U'\u00B6'},   {"ndash", U'\u2013'}, {"mdash", U'\u2014'},  {"hellip", U'\u2026'},
      {"laquo", U'\u00AB'},  {"raquo", U'\u00BB'}, {"euro", U'\u20AC'},
  };
  return names;
}

// Decodes the character reference at s[i] == '&'; returns how many bytes it
// took (0: not a reference, the '&' is text) and the character.
size_t DecodeReference(std::string_view s, size_t i, char32_t& ch) {
  size_t j = i + 1;
  if (j < s.size() && s[j] == '#') {
    ++j;
    int base = 10;
    if (j < s.size() && (s[j] == 'x' || s[j] == 'X')) {
      base = 16;
      ++j;
    }
    const size_t digits = j;
    std::uint32_t v = 0;
    // Eight digits at most keep v within 32 bits, since eight hexadecimal digits fill them
    // exactly.
    while (j < s.size() && j - digits < 8) {
      int d;
      if (IsDigit(s[j]))
        d = s[j] - '0';
      else if (base == 16 && Lower(s[j]) >= 'a' && Lower(s[j]) <= 'f')
        d = Lower(s[j]) - 'a' + 10;
      else
        break;
      v = v * base + d;
      ++j;
    }
    if (j == digits) return 0;
    bool tooLong = false;
    // Further digits are still consumed, so that an overlong number becomes one U+FFFD instead of
    // leaving its tail in the text.
    while (j < s.size() && (IsDigit(s[j]) || (base == 16 && IsAlpha(s[j]) && Lower(s[j]) <= 'f'))) {
      tooLong = true;
      ++j;
    }
    // The semicolon is optional after a number, while a name further down needs it. With x3042 as
    // the number, ampersand, hash and semicolon included, 8 bytes are taken.
    if (j < s.size() && s[j] == ';') ++j;
    const bool valid = !tooLong && v != 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
    ch = valid ? v : U'\uFFFD';
    return j - i;
  }
  size_t k = j;
  while (k < s.size() && k - j < 10 && (IsAlpha(s[k]) || IsDigit(s[k]))) ++k;
  if (k == j || k >= s.size() || s[k] != ';') return 0;
  const auto& names = NamedEntities();
  auto it = names.find(s.substr(j, k - j));
  if (it == names.end()) return 0;
  ch = it->second;
  return k + 1 - i;
}

void AppendChar(String& out, char32_t ch) {
  if (ch < 0x10000) {
    out.push_back(static_cast<char16_t>(ch));
  } else {
    // Splits the character into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits
    // give D83D and whose lower ten bits give DE00.
    ch -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (ch >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
  }
}

// An attribute value with its references decoded, as UTF-8.
std::string DecodeValue(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    char32_t ch;
    const size_t n = raw[i] == '&' ? DecodeReference(raw, i, ch) : 0;
    if (n == 0) {
      out.push_back(raw[i]);
      continue;
    }
    String u;
    AppendChar(u, ch);
    out += Utf16ToUtf8(u);
    // One less than the reference's length, because the loop adds the last step itself.
    i += n - 1;
  }
  return out;
}

struct Tag {
  std::string name;  // lower case
  bool end = false;
  std::vector<std::pair<std::string, std::string>> attrs;  // names lower case
  // The first attribute of that name wins when it is repeated. The pointer refers into attrs, so
  // it lasts only as long as the tag stays unchanged.
  const std::string* Attr(std::string_view key) const {
    for (const auto& [k, v] : attrs)
      if (k == key) return &v;
    return nullptr;
  }
};

// Reads the tag at html[i] == '<' into `tag`; returns the position after it,
// or i when it is no tag (the '<' is text).
size_t ReadTag(std::string_view html, size_t i, Tag& tag) {
  size_t j = i + 1;
  // Clears what an earlier or abandoned read left, so a caller may reuse the same Tag.
  tag = Tag{};
  if (j < html.size() && html[j] == '/') {
    tag.end = true;
    ++j;
  }
  // Only a letter can start a name, which keeps the sign in "a < b" as text.
  if (j >= html.size() || !IsAlpha(html[j])) return i;
  const size_t nameStart = j;
  while (j < html.size() && !IsBlank(html[j]) && html[j] != '>' && html[j] != '/') ++j;
  tag.name = LowerCopy(html.substr(nameStart, j - nameStart));
  for (;;) {
    while (j < html.size() && (IsBlank(html[j]) || html[j] == '/')) ++j;
    // A tag cut off by the end of the input takes everything that is left.
    if (j >= html.size()) return html.size();
    if (html[j] == '>') return j + 1;
    const size_t keyStart = j;
    while (j < html.size() && !IsBlank(html[j]) && html[j] != '>' && html[j] != '=' &&
           !(html[j] == '/' && j > keyStart))
      ++j;
    // Without this step the loop would stay on the same character for ever.
    if (j == keyStart) ++j;  // a stray '=' or quote
    std::string key = LowerCopy(html.substr(keyStart, j - keyStart));
    while (j < html.size() && IsBlank(html[j])) ++j;
    std::string value;
    if (j < html.size() && html[j] == '=') {
      ++j;
      while (j < html.size() && IsBlank(html[j])) ++j;
      if (j < html.size() && (html[j] == '"' || html[j] == '\'')) {
        const char quote = html[j++];
        const size_t close = html.find(quote, j);
        // A quote that is never closed makes the value run to the end of the input, and the tag
        // with it.
        const size_t stop = close == std::string_view::npos ? html.size() : close;
        value = DecodeValue(html.substr(j, stop - j));
        j = close == std::string_view::npos ? html.size() : close + 1;
      } else {
        const size_t vs = j;
        while (j < html.size() && !IsBlank(html[j]) && html[j] != '>') ++j;
        value = DecodeValue(html.substr(vs, j - vs));
      }
    }
    // Attributes past the 64th are parsed but not kept, since the end of the tag still has to be
    // found. An end tag keeps none at all.
    if (!tag.end && tag.attrs.size() < 64) tag.attrs.emplace_back(std::move(key), std::move(value));
  }
}

// The value of one property in a style text ("a:b; c:d"), lower case,
// blanks trimmed; empty when it is not there.
std::string StyleProperty(std::string_view style, std::string_view property) {
  std::string found;
  size_t pos = 0;
  while (pos < style.size()) {
    size_t semi = style.find(';', pos);
    if (semi == std::string_view::npos) semi = style.size();
    std::string_view decl = style.substr(pos, semi - pos);
    pos = semi + 1;
    const size_t colon = decl.find(':');
    // A piece without a colon is no declaration, which also covers the empty piece between two
    // semicolons.
    if (colon == std::string_view::npos) continue;
    std::string_view key = decl.substr(0, colon), value = decl.substr(colon + 1);
    while (!key.empty() && IsBlank(key.front())) key.remove_prefix(1);
    while (!key.empty() && IsBlank(key.back())) key.remove_suffix(1);
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
    if (LowerCopy(key) == property) found = LowerCopy(value);  // the last one counts
  }
  return found;
}

// Expects lower case, which the callers provide. An unknown word gives None, the same as no
// statement at all.
HAlign ToHAlign(std::string_view v) {
  if (v == "left") return HAlign::Left;
  if (v == "center" || v == "centeracross") return HAlign::Center;
  if (v == "right") return HAlign::Right;
  return HAlign::None;
}
VAlign ToVAlign(std::string_view v) {
  if (v == "top") return VAlign::Top;
  if (v == "middle" || v == "center") return VAlign::Center;
  if (v == "bottom") return VAlign::Bottom;
  return VAlign::None;
}

// Alignment in layers, where None means "not stated". Laying an Align with only v set over one
// that has h centred keeps the centring and replaces v alone.
struct Align {
  HAlign h = HAlign::None;
  VAlign v = VAlign::None;
  void Over(const Align& a) {
    if (a.h != HAlign::None) h = a.h;
    if (a.v != VAlign::None) v = a.v;
  }
};

Align FromStyle(std::string_view style) {
  return Align{ToHAlign(StyleProperty(style, "text-align")),
               ToVAlign(StyleProperty(style, "vertical-align"))};
}

// Alignment by class from a style sheet (".xl65 {text-align:center;}"), as
// spreadsheets write it; other selectors do not matter to a table.
void ReadStyleSheet(std::string_view css, std::unordered_map<std::string, Align>& classes) {
  size_t pos = 0;
  while (pos < css.size()) {
    const size_t open = css.find('{', pos);
    if (open == std::string_view::npos) return;
    size_t close = css.find('}', open);
    // A rule cut off before its closing brace still counts, up to the end of the text.
    if (close == std::string_view::npos) close = css.size();
    std::string_view selector = css.substr(pos, open - pos);
    // The end brace of an enclosing block, such as a media rule, is still in front of the next
    // selector and has to go first.
    const size_t lastClose = selector.rfind('}');
    if (lastClose != std::string_view::npos) selector.remove_prefix(lastClose + 1);
    const Align a = FromStyle(css.substr(open + 1, close - open - 1));
    // Each class named in the selector receives the alignment, so "td.a, .b" sets both a and b.
    // Element names and combinators are not looked at.
    for (size_t dot = selector.find('.'); dot != std::string_view::npos;
         dot = selector.find('.', dot + 1)) {
      size_t e = dot + 1;
      while (e < selector.size() && (IsAlpha(selector[e]) || IsDigit(selector[e]) ||
                                     selector[e] == '-' || selector[e] == '_'))
        ++e;
      // Names are stored in lower case, as ClassAlign looks them up. Laying the rule over the
      // entry lets later rules add to earlier ones and win where both state a value.
      if (e > dot + 1) classes[LowerCopy(selector.substr(dot + 1, e - dot - 1))].Over(a);
    }
    pos = close + 1;
  }
}

// Gives a span of at least 1: a missing attribute, "0" and "abc" all give 1, and "3x" gives 3. The
// limit is applied at each digit, so a long run of digits cannot keep growing the number.
Integer SpanValue(const std::string* v) {
  if (!v) return 1;
  std::string_view s = *v;
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  Integer n = 0;
  size_t i = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i)
    n = std::min<Integer>(n * 10 + (s[i] - '0'), kMaxSheetRows);
  return i == 0 || n < 1 ? 1 : n;
}

bool HiddenByStyle(const Tag& tag) {
  const std::string* style = tag.Attr("style");
  return style && StyleProperty(*style, "display") == "none";
}

// A cell's text as a browser lays it out: runs of blanks are one blank,
// blanks at a line's ends go, <br> and blocks break lines.
class CellText {
 public:
  void Text(std::string_view run) {
    size_t i = 0;
    while (i < run.size()) {
      const char c = run[i];
      if (IsBlank(c)) {
        space_ = true;
        ++i;
        continue;
      }
      char32_t ch = 0;
      size_t n = c == '&' ? DecodeReference(run, i, ch) : 0;
      if (n > 0) {
        i += n;
        // A line feed written as a reference is a wanted break, unlike a raw one in the source,
        // which is a blank.
        if (ch == U'\n') {
          Break();
          continue;
        }
        // Dropped so that a carriage return and line feed, both written as references, give one
        // break and not two.
        if (ch == U'\r') continue;
        // The character is then appended directly, so two no-break spaces give two blanks where
        // two raw blanks would give one.
        if (ch == U'\u00A0' || ch == U'\t') ch = U' ';  // kept, not folded
        Lead();
        AppendChar(text_, ch);
        continue;
      }
      // One UTF-8 character (or one broken byte).
      n = 1;
      // Gathers the continuation bytes, at most three, so that a whole character reaches the
      // converter at once.
      while (i + n < run.size() && (static_cast<unsigned char>(run[i + n]) & 0xC0) == 0x80 && n < 4)
        ++n;
      Lead();
      AppendUtf16(run.substr(i, n), text_);
      i += n;
    }
  }
  void Break() {
    // Written at once, not noted as a flag, so two breaks in a row leave an empty line. Clearing
    // the flags drops a blank that was pending before the break.
    text_.push_back(u'\n');
    space_ = block_ = false;
  }
  // A block (paragraph, division) starts or ends here.
  void Block() { block_ = true; }
  void Space() { space_ = true; }
  bool Empty() const { return text_.empty(); }
  // Hands over the text and leaves the object empty for the next cell, as one CellText serves the
  // whole table. Trailing blanks and breaks go, including those that came from references.
  String Take() {
    while (!text_.empty() && (text_.back() == u'\n' || text_.back() == u' ')) text_.pop_back();
    String out = std::move(text_);
    // A moved-from string holds an unspecified value, so it is emptied explicitly.
    text_.clear();
    space_ = block_ = false;
    return out;
  }

 private:
  // Settles what was pending before a visible character. A block edge outranks a blank: "a", a
  // blank, a block edge and "b" give two lines with no blank at the end of the first.
  void Lead() {
    if (!text_.empty() && text_.back() != u'\n') {
      if (block_)
        text_.push_back(u'\n');
      else if (space_)
        text_.push_back(u' ');
    }
    space_ = block_ = false;
  }
  String text_;
  bool space_ = false, block_ = false;
};

bool IsBlockTag(std::string_view name) {
  return name == "p" || name == "div" || name == "li" || name == "ul" || name == "ol" ||
         name == "h1" || name == "h2" || name == "h3" || name == "h4" || name == "h5" ||
         name == "h6" || name == "pre" || name == "blockquote" || name == "hr";
}

// Walks the HTML once and keeps where it is in a few flags. Text counts only while inCell_ is set
// and skipDepth_ is 0. End tags for cells and rows may be missing, so each new cell, row or table
// first closes what is still open.
class Reader {
 public:
  Reader(std::string_view html, size_t maxCells) : html_(html), grid_(maxCells) {}

  std::optional<Sheet> Read(String& error) {
    error.clear();
    size_t i = 0;
    while (i < html_.size() && !done_ && grid_.Broken() == SpanGrid::Cap::None) {
      const char c = html_[i];
      if (c != '<') {
        size_t next = html_.find('<', i);
        if (next == std::string_view::npos) next = html_.size();
        if (inCell_ && skipDepth_ == 0) cell_.Text(html_.substr(i, next - i));
        i = next;
        continue;
      }
      // Tested before the general declaration case, which would stop at the first closing bracket
      // inside the comment.
      if (html_.compare(i, 4, "<!--") == 0) {
        const size_t close = html_.find("-->", i + 4);
        i = close == std::string_view::npos ? html_.size() : close + 3;
        continue;
      }
      if (i + 1 < html_.size() && (html_[i + 1] == '!' || html_[i + 1] == '?')) {
        // Declarations, and the conditional markers "<![if ...]>" whose
        // content is meant for every reader.
        const size_t close = html_.find('>', i);
        i = close == std::string_view::npos ? html_.size() : close + 1;
        continue;
      }
      Tag tag;
      const size_t after = ReadTag(html_, i, tag);
      if (after == i) {
        if (inCell_ && skipDepth_ == 0) cell_.Text("<");
        // Moves on by one character, so the text after the stray bracket is read as usual.
        ++i;
        continue;
      }
      i = after;
      // The content of these elements is not markup: a bracket in a script must not be taken for a
      // tag. SkipRaw moves past it, so none of it reaches a cell.
      if (!tag.end && (tag.name == "style" || tag.name == "script" || tag.name == "title" ||
                       tag.name == "textarea")) {
        i = SkipRaw(tag.name, i);
        continue;
      }
      OnTag(tag);
    }
    // Stores a cell still open when the input ends early. After a table that was closed properly
    // this changes nothing.
    EndTable();
    // Nothing to show: the plain text may say more.
    return grid_.Finish(error);
  }

 private:
  // Passes over the text of a style sheet or script up to its end tag; a
  // style sheet's classes give alignment.
  size_t SkipRaw(const std::string& name, size_t i) {
    size_t close = i;
    for (;;) {
      close = html_.find("</", close);
      if (close == std::string_view::npos) {
        close = html_.size();
        break;
      }
      if (StartsWithNoCase(html_.substr(close + 2), name)) break;
      // Steps over this bracket and slash, or the search would find the same place again.
      close += 2;
    }
    if (name == "style") ReadStyleSheet(html_.substr(i, close - i), classes_);
    const size_t gt = html_.find('>', close);
    return gt == std::string_view::npos ? html_.size() : gt + 1;
  }

  // Routes a tag by the current state. Nested tables are tried first, so their rows and cells
  // never touch the grid; tags that shape the table come next, and what is left matters only
  // inside a cell.
  void OnTag(const Tag& tag) {
    const std::string& n = tag.name;
    if (nested_ > 0) {
      // A table inside a cell: its text joins the cell, a row to a line.
      if (n == "table")
        nested_ += tag.end ? -1 : 1;
      else if (n == "tr")
        cell_.Block();
      else if ((n == "td" || n == "th") && !tag.end)
        cell_.Space();
      else
        Inline(tag);
      return;
    }
    if (n == "table") {
      if (!tag.end) {
        // In a cell, a new table is nested and its content joins the cell's text. Outside a cell
        // it implies the end of the table still open, which may complete the reading; hence the
        // test of done_ that follows.
        if (inCell_)
          ++nested_;
        else if (inTable_)
          EndTable();
        if (!done_ && !inCell_) inTable_ = true;
      } else if (inTable_) {
        EndTable();
      }
      return;
    }
    if (n == "tr") {
      // Closes a cell whose end tag was left out, before the row state changes under it.
      EndCell();
      if (tag.end) {
        inRow_ = false;
        return;
      }
      // A row is accepted without a table tag around it, as in a fragment that starts at the rows.
      inTable_ = true;
      inRow_ = true;
      rowHidden_ = HiddenByStyle(tag);
      // The row's classes come first, then its attributes and its own style over them. The cells
      // of the row start from the result.
      rowAlign_ = ClassAlign(tag);
      rowAlign_.Over(AttrAlign(tag));
      grid_.BeginRow(rowHidden_);
      return;
    }
    if (n == "td" || n == "th") {
      EndCell();
      if (tag.end) return;
      // A cell outside a row opens one with default settings, so the hidden state and alignment of
      // an earlier row do not carry over.
      if (!inRow_) {
        inTable_ = true;
        inRow_ = true;
        rowHidden_ = false;
        rowAlign_ = Align{};
        grid_.BeginRow();
      }
      // Set before the hidden test, so a table whose cells are all hidden still counts as the one
      // to read.
      anyCell_ = true;
      if (rowHidden_ || HiddenByStyle(tag)) return;  // left out, as the sheet hides it
      inCell_ = true;
      // Column, spans and alignment are settled at the start tag and kept in fields, because the
      // text is complete only when EndCell passes them all to the grid.
      cellCol_ = grid_.FreeColumn(grid_.Cursor());
      cellCols_ = SpanValue(tag.Attr("colspan"));
      cellRows_ = SpanValue(tag.Attr("rowspan"));
      cellAlign_ = rowAlign_;
      cellAlign_.Over(ClassAlign(tag));
      cellAlign_.Over(AttrAlign(tag));
      return;
    }
    // Group tags end an open row at both their start and their end. A caption closes the cell
    // only, and its own text is dropped because no cell is open.
    if (n == "thead" || n == "tbody" || n == "tfoot" || n == "caption" || n == "colgroup") {
      EndCell();
      if (n != "caption") inRow_ = false;
      return;
    }
    if (inCell_) Inline(tag);
  }

  // Tags inside a cell: line breaks, blocks, and the reading of a ruby
  // (furigana), which the sheet does not show in the cell.
  void Inline(const Tag& tag) {
    const std::string& n = tag.name;
    if (n == "br" && !tag.end) {
      if (skipDepth_ == 0) cell_.Break();
    } else if (n == "rt" || n == "rp") {
      // Set to 0 or 1 and not counted, since the end tags of these elements may be left out.
      // Several readings in a row stay at 1, and the end of the ruby brings it back to 0.
      skipDepth_ = tag.end ? 0 : 1;
    } else if (n == "ruby" && tag.end) {
      skipDepth_ = 0;
    } else if (IsBlockTag(n)) {
      cell_.Block();
    }
  }

  // Looks up each name of the class attribute in turn; where two classes state the same direction,
  // the later name in the attribute wins.
  Align ClassAlign(const Tag& tag) const {
    Align a;
    const std::string* cls = tag.Attr("class");
    if (!cls || classes_.empty()) return a;
    std::string_view s = *cls;
    size_t pos = 0;
    while (pos < s.size()) {
      while (pos < s.size() && IsBlank(s[pos])) ++pos;
      size_t e = pos;
      while (e < s.size() && !IsBlank(s[e])) ++e;
      if (e > pos) {
        auto it = classes_.find(LowerCopy(s.substr(pos, e - pos)));
        if (it != classes_.end()) a.Over(it->second);
      }
      pos = e;
    }
    return a;
  }

  static Align AttrAlign(const Tag& tag) {
    Align a;
    if (const std::string* v = tag.Attr("align")) a.h = ToHAlign(LowerCopy(*v));
    if (const std::string* v = tag.Attr("valign")) a.v = ToVAlign(LowerCopy(*v));
    // The style comes last and so overrides align and valign, but only in the direction it states.
    if (const std::string* v = tag.Attr("style")) a.Over(FromStyle(*v));
    return a;
  }

  // Does nothing when no cell is open, so callers need not check first. Resetting skipDepth_ keeps
  // an unclosed ruby reading from silencing the next cell.
  void EndCell() {
    if (!inCell_) return;
    inCell_ = false;
    skipDepth_ = 0;
    grid_.Put(cellCol_, cellCols_, cellRows_, cell_.Take(), cellAlign_.h, cellAlign_.v);
  }

  void EndTable() {
    // The last cell must be stored before the table is closed, as its end tag may be missing.
    EndCell();
    inRow_ = false;
    inTable_ = false;
    // The first table with a cell is the one; one without any (a frame
    // around the page) is passed over.
    if (anyCell_) done_ = true;
  }

  // A view only: the clipboard bytes must outlive the Reader.
  std::string_view html_;
  SpanGrid grid_;
  std::unordered_map<std::string, Align> classes_;
  bool inTable_ = false, inRow_ = false, inCell_ = false, done_ = false, anyCell_ = false;
  bool rowHidden_ = false;
  // How many tables deep the position is inside the current cell; at 0, rows and cells belong to
  // the grid.
  int nested_ = 0;
  int skipDepth_ = 0;
  Align rowAlign_, cellAlign_;
  Integer cellCol_ = 0, cellCols_ = 1, cellRows_ = 1;
  CellText cell_;
};

}  // namespace

std::optional<Sheet> ReadHtmlTableCapped(std::string_view clipboardBytes, String& error,
                                         size_t maxCells) {
  // Both the cut-out part and the Reader refer to the caller's bytes, which therefore have to stay
  // in place until Read returns.
  Reader reader(HtmlPart(clipboardBytes), maxCells);
  return reader.Read(error);
}

std::optional<Sheet> ReadHtmlTable(std::string_view clipboardBytes, String& error) {
  return ReadHtmlTableCapped(clipboardBytes, error, kMaxClipboardCells);
}

}  // namespace workbook
