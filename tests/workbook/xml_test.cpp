/*
 * Runs the pull parser over small in-memory documents and checks which events it reports, in what
 * order, and which error ends a refused one. Most cases go through a helper that drains the reader
 * into one compact string, so a whole event sequence is compared at once. The remaining tests
 * drive the reader by hand, because the nesting limit and the element-consuming calls depend on
 * where the reader stands after each step.
 */
#include <gtest/gtest.h>

#include <string>

#include "workbook/Xml.h"

namespace {

using workbook::xml::Error;
using workbook::xml::Event;
using workbook::xml::Reader;

// The events of a document in a short form: (ns}local a=v ... ) for an
// element, "text" for text, and !N for error N.
std::string Trace(std::string_view doc) {
  Reader r(doc);
  std::string out;
  // Ends only at Eof or Error; a document the reader refuses midway keeps the events already seen,
  // so "<a/><b/>" gives "(a )" and then the error.
  for (;;) {
    switch (r.Next()) {
      case Event::Start:
        out += "(";
        if (!r.Ns().empty()) out += std::string(r.Ns()) + "}";
        out += r.Local();
        for (size_t i = 0; i < r.AttrCount(); ++i) {
          const auto a = r.Attr(i);
          out += " ";
          if (!a.Ns.empty()) out += std::string(a.Ns) + "}";
          out += std::string(a.Local) + "=" + std::string(a.Value);
        }
        // Written after the attributes even when there are none, so expected strings need it:
        // "<a/>" reports a start and an end and gives "(a )".
        out += " ";
        break;
      case Event::End:
        out += ")";
        break;
      case Event::Text:
        out += "\"" + std::string(r.Text()) + "\"";
        break;
      case Event::Eof:
        return out;
      case Event::Error:
        return out + "!" + std::to_string(static_cast<int>(r.GetError()));
    }
  }
}

std::string Err(Error e) { return "!" + std::to_string(static_cast<int>(e)); }

// UTF-16 cases contain zero bytes, so their views carry an explicit length; a plain literal would
// stop at the first zero. The expected string also fixes when an error appears: a bad entity comes
// after "(a ", while bad encoding is reported before any event.
TEST(XmlReader, EventsOfDocuments) {
  struct Case {
    std::string_view doc;
    std::string want;
  } cases[] = {
      // elements, attributes, empty elements
      {"<a/>", "(a )"},
      {"<?xml version=\"1.0\"?>\r\n<a x='1' y=\"2\"><b/></a>\n", "(a x=1 y=2 (b ))"},
      // entities, character references, line ends, CDATA joined with text
      {"<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x3042;&#x1F600;</a>",
       "(a \"<>&\"'A\xE3\x81\x82\xF0\x9F\x98\x80\")"},
      {"<a>x\r\ny\rz</a>", "(a \"x\ny\nz\")"},
      {"<a>1<![CDATA[<&>]]>2</a>", "(a \"1<&>2\")"},
      {"<a v='a&#10;b\tc&amp;'/>", "(a v=a\nb c& )"},
      // comments and processing instructions are skipped
      {"<!-- c --><a><!-- <b> -->t<?pi x?></a><!-- end -->", "(a \"t\")"},
      // namespaces: by URI, never by prefix; unprefixed attributes have none
      {"<x:a xmlns:x='u' x:k='1' k='2'><a xmlns='v'><x:b/></a></x:a>",
       "(u}a u}k=1 k=2 (v}a (u}b )))"},
      {"<a xml:space='preserve'> </a>", "(a http://www.w3.org/XML/1998/namespace}space=preserve \" \")"},
      // UTF-16 by byte-order mark and without one
      {std::string_view("\xFF\xFE<\0a\0/\0>\0", 10), "(a )"},
      {std::string_view("\xFE\xFF\0<\0a\0>\x30\x42\0<\0/\0a\0>", 18), "(a \"\xE3\x81\x82\")"},
      {std::string_view("<\0a\0/\0>\0", 8), "(a )"},
      // refused
      {"<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", Err(Error::Doctype)},
      {"<a>&e;</a>", "(a " + Err(Error::Entity)},
      {"<a>&#0;</a>", "(a " + Err(Error::Entity)},
      {"<a>&#xD800;</a>", "(a " + Err(Error::Entity)},
      {"<a>&amp</a>", "(a " + Err(Error::Entity)},
      {"<p:a/>", Err(Error::Namespace)},
      {"<a></b>", "(a " + Err(Error::Malformed)},
      {"<a>", "(a " + Err(Error::Malformed)},
      {"<a/><b/>", "(a )" + Err(Error::Malformed)},
      {"text<a/>", Err(Error::Malformed)},
      {"", Err(Error::Malformed)},
      {"<a x='1' x='2'/>", Err(Error::Malformed)},
      {"<a x='<'/>", Err(Error::Malformed)},
      {"<a x='1'y='2'/>", Err(Error::Malformed)},
      {"<a>\xC3</a>", Err(Error::Encoding)},
      {"<a>\xED\xA0\x80</a>", Err(Error::Encoding)},
      {"<a>\xC0\xAF</a>", Err(Error::Encoding)},
      {std::string_view("\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0", 18), Err(Error::Encoding)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trace(c.doc), c.want) << "document: " << c.doc;
  }
}

// Tests both sides of the limit: exactly kMaxDepth open elements still reach Eof, one more ends in
// TooDeep.
TEST(XmlReader, NestingIsCapped) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
  };
  auto lastEvent = [](const std::string& doc, Error& error) {
    Reader r(doc);
    Event e;
    // The error is read only after the loop, when the reader has stopped at Eof or Error.
    while ((e = r.Next()) != Event::Eof && e != Event::Error) {
    }
    error = r.GetError();
    return e;
  };
  Error error;
  EXPECT_EQ(lastEvent(nested(workbook::xml::kMaxDepth), error), Event::Eof);
  EXPECT_EQ(lastEvent(nested(workbook::xml::kMaxDepth + 1), error), Event::Error);
  EXPECT_EQ(error, Error::TooDeep);
}

TEST(XmlReader, ReadTextAndSkip) {
  Reader r("<r><si><t>a</t><r><t>b</t></r></si><skip><x>y</x></skip><t>c</t></r>");
  ASSERT_EQ(r.Next(), Event::Start);  // r
  ASSERT_EQ(r.Next(), Event::Start);  // si
  // Joins the text of nested elements and consumes everything through the closing si tag, so the
  // next event is the start of skip.
  EXPECT_EQ(r.ReadText(), "ab");
  ASSERT_EQ(r.Next(), Event::Start);  // skip
  EXPECT_TRUE(r.SkipElement());
  ASSERT_EQ(r.Next(), Event::Start);
  EXPECT_EQ(r.Local(), "t");
  EXPECT_EQ(r.ReadText(), "c");
  // Closes the outer r, since ReadText has already taken the end of t.
  EXPECT_EQ(r.Next(), Event::End);
  EXPECT_EQ(r.Next(), Event::Eof);
  // Asking again after the end must keep giving Eof.
  EXPECT_EQ(r.Next(), Event::Eof);
}

}  // namespace
