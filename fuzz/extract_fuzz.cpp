// Feeds arbitrary rules and texts to the table finder and checks what must
// hold for every table it reports, whatever the drawing holds. Coordinates
// come from a small grid most of the time, so that rules meet and tables form,
// and now and then from the raw bytes (NaN, infinities, huge values).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "table/FoundGrid.h"
#include "table/TableExport.h"
#include "table/TableFind.h"
#include "table/TableHtml.h"
#include "workbook/XlsxWrite.h"
#include "base/Utf.h"
#include "exchange/JwwGaibu.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool More() const { return p_ < end_; }
  std::uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  Double Coord() {
    const std::uint8_t b = Byte();
    if (b < 240) return (b % 24) * 2.5;  // a grid of 24 steps
    Double d = 0;
    std::uint8_t raw[8] = {};
    for (auto& r : raw) r = Byte();
    std::memcpy(&d, raw, sizeof d);
    return d;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  TJGdata g;
  while (in.More() && g.EntLineN + g.EntTextN < 4000) {
    const std::uint8_t kind = in.Byte();
    if (kind % 4 != 3) {
      TJwwEntLine l;
      l.x1 = in.Coord();
      l.y1 = in.Coord();
      // Mostly axis-parallel: keep one coordinate.
      l.x2 = kind % 4 == 0 ? l.x1 : in.Coord();
      l.y2 = kind % 4 == 1 ? l.y1 : in.Coord();
      g.EntLine.push_back(l);
      g.EntLineN++;
    } else {
      TJwwEntText t;
      t.cc = in.Byte() % 10;
      t.mw = t.mh = 1 + in.Byte() % 4;
      t.x1 = in.Coord();
      t.y1 = in.Coord();
      t.x2 = in.Byte() % 3 == 0 ? 0 : 10;
      t.y2 = in.Byte() % 3 == 0 ? 10 : 0;
      const std::uint8_t n = in.Byte() % 4;
      String st;
      for (std::uint8_t k = 0; k < n; ++k) {
        // Mostly ASCII; now and then half of a surrogate pair, a kana or a
        // full-width space.
        static const char16_t kWide[] = {u'\xD842', u'\xDFB7', u'\u3042', u'\u3000'};
        const std::uint8_t b = in.Byte();
        st += b < 224 ? static_cast<char16_t>(u' ' + b % 96) : kWide[b % 4];
      }
      t.st = g.KeepText(st);
      g.EntText.push_back(t);
      g.EntTextN++;
    }
  }

  TableSearch found = FindTableGrids(g);
  PlaceTableTexts(g, found, true);
  if (found.Tables.empty() != !found.WhyNone.empty()) std::abort();
  if (!found.Tables.empty() && found.Largest >= found.Tables.size()) std::abort();
  for (const FoundTable& t : found.Tables) {
    if (t.RowCount < 1 || t.ColCount < 1) std::abort();
    if (t.RowY.size() != static_cast<size_t>(t.RowCount) + 1) std::abort();
    if (t.ColX.size() != static_cast<size_t>(t.ColCount) + 1) std::abort();
    for (Integer r = 0; r < t.RowCount; ++r)
      if (!(t.RowY[static_cast<size_t>(r)] > t.RowY[static_cast<size_t>(r) + 1])) std::abort();
    // Columns may have no width (rules drawn on one another), rows always have.
    for (Integer c = 0; c < t.ColCount; ++c)
      if (!(t.ColX[static_cast<size_t>(c)] <= t.ColX[static_cast<size_t>(c) + 1])) std::abort();
    if (!(t.ColX.front() < t.ColX.back())) std::abort();
    // A span's first cell is its smallest and stands for itself.
    if (t.Span.size() != t.CellCount()) std::abort();
    for (size_t i = 0; i < t.Span.size(); ++i) {
      const Integer s = t.Span[i];
      if (s < 0 || static_cast<size_t>(s) > i || t.Span[static_cast<size_t>(s)] != s) std::abort();
    }
    // Texts only in first cells, in ascending order.
    if (t.TextCell.size() != t.TextEnd.size()) std::abort();
    for (size_t i = 0; i < t.TextCell.size(); ++i) {
      const Integer cell = t.TextCell[i];
      if (t.Span[static_cast<size_t>(cell)] != cell) std::abort();
      if (i > 0 && t.TextCell[i - 1] >= cell) std::abort();
    }
    // The CSV has one line per row.
    const String csv = TableToText(t, TableTextFormat::Csv);
    size_t lines = 0;
    for (size_t k = 0; k + 1 < csv.size(); ++k)
      if (csv[k] == u'\r' && csv[k + 1] == u'\n') ++lines;
    if (lines < static_cast<size_t>(t.RowCount)) std::abort();
    // Written straight into UTF-8, the same bytes.
    std::string utf8;
    AppendTableUtf8(utf8, t, TableTextFormat::Csv);
    if (utf8 != Utf16ToUtf8(csv)) std::abort();
    // Merged ranges: inside the table, none over another; one alignment and
    // one sheet cell for each cell with text; a workbook and an HTML table.
    if (t.TextAreas.size() != t.TextCell.size()) std::abort();
    const std::vector<CellSpan> spans = FoundSpans(t);
    std::vector<char> covered(t.CellCount(), 0);
    for (const CellSpan& s : spans) {
      if (s.Col < 0 || s.Row < 0 || s.Cols < 1 || s.Rows < 1 || s.Cols * s.Rows < 2) std::abort();
      if (s.Col + s.Cols > t.ColCount || s.Row + s.Rows > t.RowCount) std::abort();
      for (Integer r = s.Row; r < s.Row + s.Rows; ++r)
        for (Integer c = s.Col; c < s.Col + s.Cols; ++c)
          if (covered[static_cast<size_t>(r * t.ColCount + c)]++) std::abort();
    }
    if (FoundAlignments(t, spans).size() != t.TextCell.size()) std::abort();
    const workbook::Sheet sheet = FoundTableSheet(t);
    if (sheet.Cells.size() != t.TextCell.size() || sheet.Merges.size() != spans.size()) std::abort();
    if (t.CellCount() <= 4096 && workbook::XlsxBytes(sheet).empty()) std::abort();
    const std::string html = ClipboardHtml(sheet);
    if (std::strtoull(html.c_str() + html.find("EndHTML:") + 8, nullptr, 10) != html.size()) std::abort();
  }
  return 0;
}
