/*
 * Delivers an XML document held in memory as a stream of events, one per call of Next(), with
 * namespaces resolved. The constructor brings the input to checked UTF-8; Next() then moves pos_
 * forward and hands over to ParseStartTag, ParseEndTag or ReadTextRun. The stacks open_ and
 * bindings_ follow depth_, and an element's entries are popped one call after its End event,
 * because that event still refers to them. Names, values and text are views into the document or
 * into reused buffers, so a caller has to use or copy them before the next call. The first error
 * is kept and ends the stream.
 */
#include "workbook/Xml.h"

#include <cstring>

#include "base/Utf.h"

namespace workbook::xml {
namespace {

constexpr std::string_view kXmlNs = "http://www.w3.org/XML/1998/namespace";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Every byte from 0x80 on is accepted, so names in other scripts pass without a check of the
// single characters.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// True when `s` is well-formed UTF-8 (no surrogates, no overlong forms).
bool IsUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    // Eight ASCII bytes at a time: most of a sheet is markup and digits.
    while (end - p >= 8) {
      std::uint64_t w;
      // memcpy because p need not be aligned for a 64-bit read. The mask tests the top bit of all
      // eight bytes at once, whatever the byte order.
      std::memcpy(&w, p, 8);
      if (w & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p == end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int n;
    std::uint32_t cp;
    // 0xC0 and 0xC1 could only begin overlong forms, and lead bytes above 0xF4 only values beyond
    // U+10FFFF, so they fall through to the refusal.
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // n continuation bytes must follow the lead byte; with n = 2 and two bytes left the sequence
    // is cut off.
    if (end - p <= n) return false;
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (p[i] & 0x3F);
    }
    // The lead byte does not rule out everything: E0 80 80 decodes to 0, an overlong form, and ED
    // A0 80 to 0xD800, a surrogate.
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    p += n + 1;
  }
  return true;
}

// The characters XML allows in a document.
bool IsXmlChar(std::uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Expects a code point that has passed IsXmlChar. U+20AC takes the third branch and gives E2 82
// AC.
void AppendCodePoint(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 bytes to UTF-8; false on a broken surrogate pair or an odd length.
bool Utf16Bytes(std::string_view bytes, bool bigEndian, std::string& out) {
  if (bytes.size() % 2 != 0) return false;
  // The units are put together byte by byte, so the result does not depend on the machine's own
  // byte order.
  String units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  for (size_t i = 0; i < units.size(); ++i) {
    if (IsHighSurrogate(units[i]) && IsSurrogatePairAt(units, i)) {
      // Steps over the low half, which would otherwise be taken for a lone surrogate in the next
      // round.
      ++i;
    } else if (IsSurrogate(units[i])) {
      return false;
    }
  }
  out = Utf16ToUtf8(units);
  return true;
}

}  // namespace

// Picks the encoding from the first bytes: a byte order mark, or a "<" with a zero byte beside it
// for UTF-16 without a mark; anything else must be UTF-8. UTF-16 is converted into owned_, while
// UTF-8 is read in place, so the caller's bytes must outlive the reader. A failure shows up at the
// first Next().
Reader::Reader(std::string_view doc) {
  auto starts = [&](std::string_view p) { return doc.substr(0, p.size()) == p; };
  bool ok = true;
  if (starts("\xFF\xFE")) {
    ok = Utf16Bytes(doc.substr(2), false, owned_);
    doc_ = owned_;
  } else if (starts("\xFE\xFF")) {
    ok = Utf16Bytes(doc.substr(2), true, owned_);
    doc_ = owned_;
  } else if (starts(std::string_view("<\0", 2))) {
    // The length is given explicitly above because the zero byte would end an ordinary literal.
    // There is no mark to skip here, so the whole input is converted.
    ok = Utf16Bytes(doc, false, owned_);
    doc_ = owned_;
  } else if (starts(std::string_view("\0<", 2))) {
    ok = Utf16Bytes(doc, true, owned_);
    doc_ = owned_;
  } else {
    doc_ = starts("\xEF\xBB\xBF") ? doc.substr(3) : doc;
    ok = IsUtf8(doc_);
  }
  if (!ok) Fail(Error::Encoding);
}

Event Reader::Fail(Error e) {
  // A later, more general failure does not replace the first one or its position, so an Entity
  // error is still an Entity error when Next() returns.
  if (error_ == Error::None) {
    error_ = e;
    errorAt_ = pos_;
  }
  return last_ = Event::Error;
}

Reader::Attribute Reader::Attr(size_t i) const {
  const RawAttr& a = attrs_[i];
  return {nsOf_[i], a.local,
          std::string_view(values_).substr(a.valueBegin, a.valueEnd - a.valueBegin)};
}

// An attribute without a prefix is found with an empty `ns`, even where a default namespace is in
// force.
std::optional<std::string_view> Reader::Attr(std::string_view ns, std::string_view local) const {
  for (size_t i = 0; i < attrs_.size(); ++i) {
    if (attrs_[i].local == local && nsOf_[i] == ns) return Attr(i).Value;
  }
  return std::nullopt;
}

std::optional<std::string_view> Reader::Resolve(std::string_view prefix) const {
  // Searched from the back, so that the innermost declaration of a prefix wins over those of outer
  // elements.
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    if (it->prefix == prefix) return std::string_view(it->uri);
  }
  // No prefix and no default declaration means no namespace, which is a valid answer; nullopt is
  // kept for a prefix nobody declared.
  if (prefix.empty()) return std::string_view();
  if (prefix == "xml") return kXmlNs;
  return std::nullopt;
}

// On failure pos_ stays where it was; on success it stands just behind the name.
bool Reader::ReadName(std::string_view& name) {
  const size_t begin = pos_;
  if (pos_ >= doc_.size() || !IsNameStart(static_cast<unsigned char>(doc_[pos_]))) return false;
  ++pos_;
  while (pos_ < doc_.size() && IsNameChar(static_cast<unsigned char>(doc_[pos_]))) ++pos_;
  name = doc_.substr(begin, pos_ - begin);
  return true;
}

namespace {
// Splits "p:local" into its prefix and local name; false for more than one
// colon or an empty part.
bool SplitQName(std::string_view q, std::string_view& prefix, std::string_view& local) {
  const size_t colon = q.find(':');
  if (colon == std::string_view::npos) {
    prefix = {};
    local = q;
    return true;
  }
  prefix = q.substr(0, colon);
  local = q.substr(colon + 1);
  return !prefix.empty() && !local.empty() && local.find(':') == std::string_view::npos;
}
}  // namespace

bool Reader::DecodeInto(std::string_view raw, std::string& out, bool attribute) {
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '&') {
      const size_t semi = raw.find(';', i + 1);
      // The longest name allowed between "&" and ";" is 11 characters, which keeps a stray "&"
      // from matching a distant semicolon.
      if (semi == std::string_view::npos || semi - i > 12) return false;
      const std::string_view name = raw.substr(i + 1, semi - i - 1);
      if (name == "lt") {
        out += '<';
      } else if (name == "gt") {
        out += '>';
      } else if (name == "amp") {
        out += '&';
      } else if (name == "quot") {
        out += '"';
      } else if (name == "apos") {
        out += '\'';
      } else if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        std::uint32_t cp = 0;
        for (char d : digits) {
          int v;
          if (d >= '0' && d <= '9') {
            v = d - '0';
          } else if (hex && d >= 'a' && d <= 'f') {
            v = d - 'a' + 10;
          } else if (hex && d >= 'A' && d <= 'F') {
            v = d - 'A' + 10;
          } else {
            return false;
          }
          cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
          // Tested after each digit, so cp stays far below the 32-bit limit however many digits
          // follow. "&#x41;" runs 4, then 4 * 16 + 1 = 65, the letter A.
          if (cp > 0x10FFFF) return false;
        }
        if (!IsXmlChar(cp)) return false;
        // A referenced character goes in as it is: "&#10;" in an attribute remains a line break,
        // while a raw one becomes a blank below.
        AppendCodePoint(cp, out);
      } else {
        return false;
      }
      i = semi;
    } else if (c == '\r') {
      // A line end is one "\n" (an attribute's is a blank), whatever the file used.
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      out += attribute ? ' ' : '\n';
    } else if (attribute && (c == '\n' || c == '\t')) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return true;
}

// Collects all attributes before it resolves a single prefix, since a declaration may stand behind
// the names that use it. False means failure; where no error has been recorded, Next() makes it
// Malformed.
bool Reader::ParseStartTag() {
  ++pos_;  // '<'
  std::string_view qname;
  if (!ReadName(qname)) return false;
  attrs_.clear();
  nsOf_.clear();
  values_.clear();
  bool empty = false;
  for (;;) {
    const size_t before = pos_;
    while (pos_ < doc_.size() && IsBlank(doc_[pos_])) ++pos_;
    if (pos_ >= doc_.size()) return false;
    if (doc_[pos_] == '>') {
      ++pos_;
      break;
    }
    if (doc_[pos_] == '/') {
      if (pos_ + 1 >= doc_.size() || doc_[pos_ + 1] != '>') return false;
      pos_ += 2;
      empty = true;
      break;
    }
    if (pos_ == before) return false;  // attributes are set apart by blanks
    RawAttr a;
    if (!ReadName(a.qname)) return false;
    while (pos_ < doc_.size() && IsBlank(doc_[pos_])) ++pos_;
    if (pos_ >= doc_.size() || doc_[pos_] != '=') return false;
    ++pos_;
    while (pos_ < doc_.size() && IsBlank(doc_[pos_])) ++pos_;
    if (pos_ >= doc_.size() || (doc_[pos_] != '"' && doc_[pos_] != '\'')) return false;
    const char quote = doc_[pos_++];
    const size_t end = doc_.find(quote, pos_);
    if (end == std::string_view::npos) return false;
    const std::string_view raw = doc_.substr(pos_, end - pos_);
    if (raw.find('<') != std::string_view::npos) return false;
    pos_ = end + 1;
    // Offsets instead of views, because values_ may move in memory while later attributes are
    // appended to it.
    a.valueBegin = values_.size();
    if (!DecodeInto(raw, values_, true)) {
      Fail(Error::Entity);
      return false;
    }
    a.valueEnd = values_.size();
    if (!SplitQName(a.qname, a.prefix, a.local)) return false;
    for (const RawAttr& b : attrs_) {
      if (b.qname == a.qname) return false;
    }
    attrs_.push_back(a);
  }
  // A start tag after the root has closed would be a second root. The depth limit bounds the
  // stacks for deeply nested input.
  if (rootClosed_ || depth_ + 1 > kMaxDepth) {
    Fail(rootClosed_ ? Error::Malformed : Error::TooDeep);
    return false;
  }
  ++depth_;
  rootSeen_ = true;
  // Namespace declarations first: they hold for the element's own name and
  // attributes.
  for (const RawAttr& a : attrs_) {
    const std::string_view value(values_.data() + a.valueBegin, a.valueEnd - a.valueBegin);
    if (a.qname == "xmlns") {
      // The depth marks the owner of the binding, so Next() can drop all of an element's
      // declarations together. An empty value is allowed here and puts unprefixed elements back
      // into no namespace.
      bindings_.push_back({std::string_view(), std::string(value), depth_});
    } else if (a.prefix == "xmlns") {
      if (value.empty()) return false;  // a prefix cannot be undeclared
      bindings_.push_back({a.local, std::string(value), depth_});
    }
  }
  std::string_view prefix;
  if (!SplitQName(qname, prefix, local_)) return false;
  const auto ns = Resolve(prefix);
  if (!ns) {
    Fail(Error::Namespace);
    return false;
  }
  // A view of a string held in bindings_. It is taken after this element's declarations have been
  // pushed, since growth of the vector could move the strings.
  ns_ = *ns;
  // Declarations are not attributes to the caller.
  std::erase_if(attrs_, [](const RawAttr& a) { return a.qname == "xmlns" || a.prefix == "xmlns"; });
  for (const RawAttr& a : attrs_) {
    // The default namespace applies to elements but not to attributes, so an attribute without a
    // prefix skips Resolve.
    const auto ans = a.prefix.empty() ? std::optional<std::string_view>(std::string_view())
                                      : Resolve(a.prefix);
    if (!ans) {
      Fail(Error::Namespace);
      return false;
    }
    nsOf_.push_back(*ans);
  }
  open_.push_back(qname);
  // "<a/>" is reported as Start now and as End by the next call, so callers see the same events as
  // for "<a></a>".
  if (empty) pendingEnd_ = true;
  return true;
}

bool Reader::ParseEndTag() {
  pos_ += 2;  // "</"
  std::string_view qname;
  if (!ReadName(qname)) return false;
  while (pos_ < doc_.size() && IsBlank(doc_[pos_])) ++pos_;
  if (pos_ >= doc_.size() || doc_[pos_] != '>') return false;
  ++pos_;
  // The names are compared as written, prefix included, so each end tag must close the element
  // opened last.
  if (open_.empty() || open_.back() != qname) return false;
  std::string_view prefix;
  SplitQName(qname, prefix, local_);
  ns_ = *Resolve(prefix);  // bound when the element started
  attrs_.clear();
  nsOf_.clear();
  return true;
}

// Reads character data and CDATA sections up to the next tag, comment or
// processing instruction. `any` says whether there was some.
bool Reader::ReadTextRun(bool& any) {
  // The common case, one stretch of text without "&" or CR, is returned as a view of the document
  // without a copy. As soon as a CDATA section, a reference or a second piece turns up, what was
  // read so far moves to textBuf_ and the rest is added there.
  textBuf_.clear();
  bool plain = true;  // text_ can stay a view of the document
  size_t plainBegin = pos_, plainEnd = pos_;
  any = false;
  while (pos_ < doc_.size()) {
    if (doc_[pos_] == '<') {
      if (doc_.compare(pos_, 9, "<![CDATA[") != 0) break;
      const size_t end = doc_.find("]]>", pos_ + 9);
      if (end == std::string_view::npos) return false;
      const std::string_view data = doc_.substr(pos_ + 9, end - pos_ - 9);
      if (plain) {
        textBuf_.assign(doc_.substr(plainBegin, plainEnd - plainBegin));
        plain = false;
      }
      // Line ends inside CDATA are made "\n" as well.
      for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\r') {
          if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
          textBuf_ += '\n';
        } else {
          textBuf_ += data[i];
        }
      }
      // Set even for an empty section, so "<![CDATA[]]>" gives a Text event with an empty text.
      any = true;
      pos_ = end + 3;
      continue;
    }
    size_t end = doc_.find('<', pos_);
    if (end == std::string_view::npos) end = doc_.size();
    const std::string_view raw = doc_.substr(pos_, end - pos_);
    const bool simple = raw.find_first_of("&\r") == std::string_view::npos;
    if (plain && simple && !any) {
      plainBegin = pos_;
      plainEnd = end;
    } else {
      if (plain) {
        textBuf_.assign(doc_.substr(plainBegin, plainEnd - plainBegin));
        plain = false;
      }
      if (!DecodeInto(raw, textBuf_, false)) {
        Fail(Error::Entity);
        return false;
      }
    }
    any = true;
    pos_ = end;
  }
  text_ = plain ? doc_.substr(plainBegin, plainEnd - plainBegin) : std::string_view(textBuf_);
  return true;
}

Event Reader::Next() {
  // Once the end or an error has been reported, further calls repeat it.
  if (last_ == Event::Error || last_ == Event::Eof) {
    if (error_ != Error::None) return Event::Error;
    if (last_ == Event::Eof && rootClosed_) return Event::Eof;
  }
  if (pendingEnd_) {
    pendingEnd_ = false;
    attrs_.clear();
    nsOf_.clear();
    // local_ and ns_ still hold the values of the start tag, so nothing has to be parsed for this
    // End event.
    popAfter_ = true;
    return last_ = Event::End;
  }
  if (popAfter_) {
    popAfter_ = false;
    while (!bindings_.empty() && bindings_.back().depth == depth_) bindings_.pop_back();
    open_.pop_back();
    --depth_;
    if (depth_ == 0) rootClosed_ = true;
  }
  while (pos_ < doc_.size()) {
    if (doc_[pos_] != '<' || doc_.compare(pos_, 9, "<![CDATA[") == 0) {
      const size_t at = pos_;
      bool any;
      // Leaves the specific error in place if the run already recorded one.
      if (!ReadTextRun(any)) return Fail(error_ == Error::None ? Error::Malformed : error_);
      if (depth_ == 0) {
        // Outside the root only blanks may stand.
        for (char c : text_) {
          if (!IsBlank(c)) {
            pos_ = at;
            return Fail(Error::Malformed);
          }
        }
        continue;
      }
      if (any) return last_ = Event::Text;
      continue;
    }
    if (doc_.compare(pos_, 4, "<!--") == 0) {
      const size_t end = doc_.find("-->", pos_ + 4);
      if (end == std::string_view::npos) return Fail(Error::Malformed);
      pos_ = end + 3;
      // A comment or processing instruction ends a text run: "a<!-- -->b" arrives as two Text
      // events, which a caller has to join as ReadText does. The XML declaration is skipped the
      // same way, so the encoding it names is not consulted.
      continue;
    }
    if (doc_.compare(pos_, 2, "<?") == 0) {
      const size_t end = doc_.find("?>", pos_ + 2);
      if (end == std::string_view::npos) return Fail(Error::Malformed);
      pos_ = end + 2;
      continue;
    }
    // With document types refused no entities can be defined, so DecodeInto needs to know just the
    // five built-in names and the numeric references.
    if (doc_.compare(pos_, 9, "<!DOCTYPE") == 0) return Fail(Error::Doctype);
    if (doc_.compare(pos_, 2, "</") == 0) {
      if (!ParseEndTag()) return Fail(Error::Malformed);
      popAfter_ = true;
      return last_ = Event::End;
    }
    if (!ParseStartTag()) return Fail(error_ == Error::None ? Error::Malformed : error_);
    return last_ = Event::Start;
  }
  // The input ended without a root element or with elements still open.
  if (!rootSeen_ || depth_ != 0) return Fail(Error::Malformed);
  return last_ = Event::Eof;
}

// To be called right after an element's Start event; it reads up to and including the matching
// End. For "<a><b/></a>" after the start of a, `nested` goes to 1 at b, back to 0 at its end, and
// the end of a finds 0 and returns true. Running into an error or the end of the document gives
// false.
bool Reader::SkipElement() {
  int nested = 0;
  for (;;) {
    switch (Next()) {
      case Event::Start:
        ++nested;
        break;
      case Event::End:
        if (nested-- == 0) return true;
        break;
      case Event::Text:
        break;
      default:
        return false;
    }
  }
}

// Called at the same point as SkipElement and counts in the same way, but joins the text it
// passes, that of nested elements included. An element without text gives an empty string; nullopt
// means failure.
std::optional<std::string> Reader::ReadText() {
  std::string out;
  int nested = 0;
  for (;;) {
    switch (Next()) {
      case Event::Start:
        ++nested;
        break;
      case Event::End:
        if (nested-- == 0) return out;
        break;
      case Event::Text:
        out += text_;
        break;
      default:
        return std::nullopt;
    }
  }
}

}  // namespace workbook::xml
