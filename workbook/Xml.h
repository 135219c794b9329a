// A small strict XML reader for what workbooks and a spreadsheet's clipboard
// hold: elements, attributes, text (the five named entities, character
// references, CDATA), namespaces. Comments and processing instructions are
// skipped; a document type declaration is refused, so no entity is ever
// defined or expanded. UTF-8, or UTF-16 by its byte-order mark or its first
// "<". It reads one event at a time (nothing is built), so a large sheet costs
// its bytes and not a tree of them. Names are matched by namespace URI and
// local name, never by prefix: "x:row" and "row" in the same namespace are one
// element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace workbook::xml {

// Nesting deeper than this is refused: no workbook comes near it, and a
// reader that follows the tree must not run out of stack on a crafted file.
constexpr int kMaxDepth = 256;

enum class Error : std::uint8_t {
  None,
  Malformed,  // not well-formed XML (unclosed tag, stray '<', wrong end tag, ...)
  Encoding,   // bytes that are not UTF-8 / UTF-16
  Doctype,    // a document type declaration
  TooDeep,    // nesting deeper than kMaxDepth
  Entity,     // an unknown entity or a character reference to no character
  Namespace,  // a prefix that is bound to no namespace
};

enum class Event : std::uint8_t { Start, End, Text, Eof, Error };

class Reader {
 public:
  // Reads `doc`, which must outlive the reader (UTF-16 input is converted
  // into a buffer of the reader's own).
  explicit Reader(std::string_view doc);
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The next event. An empty element gives Start then End. Text gives the
  // characters between two tags (entities decoded, CDATA joined, line ends
  // as "\n"), blank runs included. After Eof or Error, Next keeps giving it.
  Event Next();

  // Of the current Start or End: the namespace URI (empty for none) and the
  // local name.
  std::string_view Ns() const { return ns_; }
  std::string_view Local() const { return local_; }
  bool Is(std::string_view ns, std::string_view local) const {
    return local_ == local && ns_ == ns;
  }
  // The depth of the current element: 1 for the root (Start and End alike).
  int Depth() const { return depth_; }

  // Of the current Start: its attributes (values decoded).
  struct Attribute {
    std::string_view Ns, Local, Value;
  };
  size_t AttrCount() const { return attrs_.size(); }
  Attribute Attr(size_t i) const;
  // The value of the attribute with this namespace URI (empty: no namespace,
  // the usual case for unprefixed attributes) and local name.
  std::optional<std::string_view> Attr(std::string_view ns, std::string_view local) const;

  // Of the current Text.
  std::string_view Text() const { return text_; }

  // Skips the rest of the current element (after its Start), up to and with
  // its End. False when the document ends or breaks first.
  bool SkipElement();
  // Reads the text content of the current element (after its Start) up to
  // its End, child elements' text included. nullopt when the document breaks.
  std::optional<std::string> ReadText();

  Error GetError() const { return error_; }
  // Byte offset (in the UTF-8 form of the document) where reading stopped.
  size_t ErrorOffset() const { return errorAt_; }

 private:
  struct RawAttr {
    std::string_view qname, prefix, local;
    size_t valueBegin, valueEnd;  // in values_
  };
  struct Binding {
    std::string_view prefix;
    std::string uri;
    int depth;
  };

  Event Fail(Error e);
  bool ParseStartTag();
  bool ParseEndTag();
  bool ReadTextRun(bool& any);
  bool DecodeInto(std::string_view raw, std::string& out, bool attribute);
  std::optional<std::string_view> Resolve(std::string_view prefix) const;
  bool ReadName(std::string_view& name);

  std::string owned_;  // the document converted from UTF-16
  std::string_view doc_;
  size_t pos_ = 0;
  int depth_ = 0;
  bool pendingEnd_ = false;
  bool rootSeen_ = false;
  bool rootClosed_ = false;
  Event last_ = Event::Eof;
  Error error_ = Error::None;
  size_t errorAt_ = 0;

  std::string_view ns_, local_;
  std::string_view text_;
  std::string textBuf_;
  std::string values_;
  std::vector<RawAttr> attrs_;
  std::vector<std::string_view> nsOf_;  // resolved namespace of attrs_[i]
  std::vector<std::string_view> open_;  // qnames of the open elements
  std::deque<Binding> bindings_;  // a deque: views of its URIs stay valid
  bool popAfter_ = false;          // the End given last is still open
};

}  // namespace workbook::xml
