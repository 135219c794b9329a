// The XML reader on any bytes: every event read, attributes looked up, the
// text of elements gathered; it must stop with Eof or Error, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "workbook/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view doc(reinterpret_cast<const char*>(data), size);
  workbook::xml::Reader r(doc);
  size_t sum = 0;
  for (int steps = 0;; ++steps) {
    const auto e = r.Next();
    if (e == workbook::xml::Event::Eof || e == workbook::xml::Event::Error) break;
    if (e == workbook::xml::Event::Start) {
      for (size_t i = 0; i < r.AttrCount(); ++i) sum += r.Attr(i).Value.size();
      sum += r.Attr("", "r").has_value();
      // Every third element read whole, as the readers do with a cell's text.
      if (steps % 3 == 0) {
        if (const auto text = r.ReadText()) sum += text->size();
      }
    } else if (e == workbook::xml::Event::Text) {
      sum += r.Text().size();
    }
  }
  return static_cast<int>(sum & 0);
}
