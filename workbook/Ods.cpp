/*
 * Reads one sheet out of an OpenDocument spreadsheet in a single forward pass over content.xml.
 * Styles are remembered as they go by and looked up when a table or cell names them, so a style
 * counts only if it comes before its use. The first table that fits the request is fed to a
 * SheetBuilder, which makes the Sheet. All the steps share one Reader: a step starts on an
 * element's Start event and, on success, has used up everything to its matching End. Failures
 * return false up the chain, with the message in `error`.
 */
#include "workbook/Ods.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Utf.h"
#include "util/Messages.h"
#include "workbook/ReadSupport.h"
#include "workbook/SheetBuild.h"
#include "workbook/Xml.h"

namespace workbook {
namespace {

using xml::Event;
using xml::Reader;

constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kFo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";

String U(std::string_view s) { return Utf8ToUtf16(s); }

// A repeat count: 1 when absent or not a count, and never more than `cap`.
long long Count(const Reader& r, std::string_view ns, std::string_view local, long long cap) {
  // The whole attribute must be a number: "3x", "0", "-2" and a value too big for long long all
  // give 1. Only a count that parses is cut to `cap`.
  const auto v = r.Attr(ns, local);
  if (!v) return 1;
  long long n = 0;
  const auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  if (ec != std::errc() || p != v->data() + v->size() || n < 1) return 1;
  return std::min(n, cap);
}

bool Collapsed(const Reader& r) {
  const auto v = r.Attr(kTable, "visibility").value_or("visible");
  return v == "collapse" || v == "filter";
}

// None on both sides is also what a cell without a known style gets, so such styles need not be
// stored.
struct CellStyle {
  HAlign h = HAlign::None;
  VAlign v = VAlign::None;
};

// Reads one cell's paragraphs (after its Start, up to its End): several
// paragraphs are lines; text:s is blanks, text:tab a tab, text:line-break
// a line break. Notes, comments and the readings of ruby text are not shown.
bool ReadCellText(Reader& r, std::string& out) {
  // The break goes before each paragraph but the first, so none trails; an empty paragraph still
  // counts, and "a", "", "b" give "a\n\nb".
  bool firstParagraph = true;
  int depth = 0;        // below the cell
  int paragraph = -1;   // depth of the open paragraph, -1 for none
  for (;;) {
    switch (r.Next()) {
      case Event::Start: {
        const std::string_view local = r.Local();
        const bool text = r.Ns() == kText;
        // Outside a paragraph, other elements are skipped whole, so text nested in them never
        // reaches the cell.
        if (paragraph < 0) {
          if (text && (local == "p" || local == "h")) {
            if (!firstParagraph) out += '\n';
            firstParagraph = false;
            paragraph = ++depth;
          } else if (!r.SkipElement()) {
            return false;
          }
        } else if (text && local == "s") {
          // The cap stops one huge count from filling memory, yet is one past kMaxCellText so that
          // the text still ends up over that limit.
          const long long n = Count(r, kText, "c", static_cast<long long>(kMaxCellText) + 1);
          out.append(static_cast<size_t>(n), ' ');
          if (!r.SkipElement()) return false;
        } else if (text && local == "tab") {
          out += '\t';
          if (!r.SkipElement()) return false;
        } else if (text && local == "line-break") {
          out += '\n';
          if (!r.SkipElement()) return false;
        } else if ((text && (local == "note" || local == "ruby-text")) ||
                   (r.Ns() == kOffice && local == "annotation")) {
          if (!r.SkipElement()) return false;
        } else {
          // Its End comes back through this loop and lowers depth again. For a span in a
          // paragraph, depth goes 1, 2, then 1; only the End met at depth 1 closes the paragraph,
          // and the next one, at depth 0, is the cell's own.
          ++depth;  // a span, a link: its text is shown
        }
        break;
      }
      case Event::End:
        if (depth == 0) return true;
        if (depth == paragraph) paragraph = -1;
        --depth;
        break;
      case Event::Text:
        // Text between paragraphs, such as indentation, is dropped.
        if (paragraph >= 0) out += r.Text();
        break;
      default:
        return false;
    }
  }
}

class ContentReader {
 public:
  explicit ContentReader(std::u16string_view wanted) : wanted_(wanted) {}

  bool Read(std::string_view bytes, Sheet& out, String& error) {
    Reader r(bytes);
    for (Event e; (e = r.Next()) != Event::Eof;) {
      if (e == Event::Error) return XmlFail(r, error);
      if (e != Event::Start) continue;
      if (r.Is(kStyle, "style")) {
        if (!ReadStyle(r)) return XmlFail(r, error);
      } else if (r.Is(kTable, "table")) {
        const String name = U(r.Attr(kTable, "name").value_or(""));
        const bool hidden = hiddenTables_.count(std::string(r.Attr(kTable, "style-name").value_or(""))) > 0;
        // Recorded before the choice, so the unknown-sheet message can list every table, hidden
        // ones too.
        names_.push_back(name);
        // With no name given, the first table not hidden is taken; a table asked for by name is
        // read even when hidden.
        const bool chosen = wanted_.empty() ? !hidden : name == wanted_;
        if (!chosen) {
          if (!r.SkipElement()) return XmlFail(r, error);
          continue;
        }
        SheetBuilder builder;
        if (!ReadTable(r, builder, error)) return false;
        // Nothing after the chosen table is parsed, so an error further on goes unnoticed.
        return builder.Finish(name, out, error);
      }
    }
    if (wanted_.empty()) {
      error = msg::Text("workbook.no-visible-sheet");
    } else {
      error = msg::Text("workbook.unknown-sheet", {wanted_, SheetList(names_)});
    }
    return false;
  }

 private:
  bool XmlFail(const Reader& r, String& error) {
    // A message set earlier is kept, not replaced by the general XML one.
    if (error.empty()) error = XmlMessage(r, "content.xml");
    return false;
  }

  // An automatic style: a table's display, a cell's alignment.
  bool ReadStyle(Reader& r) {
    const std::string name(r.Attr(kStyle, "name").value_or(""));
    const std::string_view family = r.Attr(kStyle, "family").value_or("");
    const bool table = family == "table", cell = family == "table-cell";
    CellStyle style;
    for (int depth = 0;;) {
      const Event e = r.Next();
      // depth counts the open children, so an End at 0 is the style's own; any other End just
      // lowers it.
      if (e == Event::End && depth-- == 0) break;
      if (e == Event::Error || e == Event::Eof) return false;
      if (e != Event::Start) continue;
      ++depth;
      if (table && r.Is(kStyle, "table-properties") &&
          r.Attr(kTable, "display").value_or("true") == "false") {
        hiddenTables_.insert(name);
      }
      if (cell && r.Is(kStyle, "paragraph-properties")) {
        const auto a = r.Attr(kFo, "text-align").value_or("");
        // Other values, "justify" among them, leave the alignment at None.
        style.h = a == "start" || a == "left"  ? HAlign::Left
                  : a == "center"              ? HAlign::Center
                  : a == "end" || a == "right" ? HAlign::Right
                                               : HAlign::None;
      }
      if (cell && r.Is(kStyle, "table-cell-properties")) {
        const auto a = r.Attr(kStyle, "vertical-align").value_or("");
        style.v = a == "top"      ? VAlign::Top
                  : a == "middle" ? VAlign::Center
                  : a == "bottom" ? VAlign::Bottom
                                  : VAlign::None;
      }
    }
    if (cell && (style.h != HAlign::None || style.v != VAlign::None)) cellStyles_[name] = style;
    return true;
  }

  bool ReadTable(Reader& r, SheetBuilder& builder, String& error) {
    // Keeps counting through nested column groups, since they are walked in this same loop.
    long long col = 0;  // columns declared so far
    for (int depth = 0;;) {
      const Event e = r.Next();
      if (e == Event::Error || e == Event::Eof) return XmlFail(r, error);
      if (e == Event::End) {
        if (depth-- == 0) return true;
        continue;
      }
      if (e != Event::Start) continue;
      if (r.Is(kTable, "table-column")) {
        const long long n = Count(r, kTable, "number-columns-repeated", kMaxSheetCols);
        if (Collapsed(r) && col < kMaxSheetCols) {
          // Both ends are included: a count of 3 at column 2 hides 2 to 4. The end is cut to the
          // last column of the grid.
          builder.HideCols(static_cast<Integer>(col),
                           static_cast<Integer>(std::min<long long>(col + n, kMaxSheetCols) - 1));
        }
        col += n;
        if (!r.SkipElement()) return XmlFail(r, error);
      } else if (r.Is(kTable, "table-row")) {
        if (!ReadRow(r, builder, error)) return false;
      } else if (r.Ns() == kTable &&
                 (r.Local() == "table-header-rows" || r.Local() == "table-rows" ||
                  r.Local() == "table-row-group" || r.Local() == "table-columns" ||
                  r.Local() == "table-header-columns" || r.Local() == "table-column-group")) {
        ++depth;  // groups of rows or columns: their rows and columns count
      } else if (!r.SkipElement()) {
        return XmlFail(r, error);
      }
    }
  }

  // A cell with text, held back until its row ends, because the size check needs the whole row and
  // a repeated row needs its cells again. `repeat` is already cut to the grid's width.
  struct Pending {
    long long col, repeat;
    String text;
    CellStyle style;
  };

  bool ReadRow(Reader& r, SheetBuilder& builder, String& error) {
    const long long repeat = Count(r, kTable, "number-rows-repeated", kMaxSheetRows);
    const bool collapsed = Collapsed(r);
    std::vector<Pending> cells;
    long long col = 0;
    std::string text;
    for (;;) {
      const Event e = r.Next();
      if (e == Event::Error || e == Event::Eof) return XmlFail(r, error);
      if (e == Event::End) break;
      if (e != Event::Start) continue;
      // A covered cell lies under a merge: it takes up columns and its content is read past, but
      // its text is dropped.
      const bool covered = r.Is(kTable, "covered-table-cell");
      if (!covered && !r.Is(kTable, "table-cell")) {
        if (!r.SkipElement()) return XmlFail(r, error);
        continue;
      }
      const long long n = Count(r, kTable, "number-columns-repeated", kMaxSheetCols);
      // The caps are one past the grid so that an oversized span fails the check below instead of
      // being cut to fit: at column 0, kMaxSheetCols + 1 gives a lastCol of kMaxSheetCols, which
      // is refused.
      const long long spanCols = Count(r, kTable, "number-columns-spanned", kMaxSheetCols + 1);
      const long long spanRows = Count(r, kTable, "number-rows-spanned", kMaxSheetRows + 1);
      CellStyle style;
      if (const auto s = r.Attr(kTable, "style-name")) {
        auto it = cellStyles_.find(std::string(*s));
        if (it != cellStyles_.end()) style = it->second;
      }
      // Shown when the file keeps no paragraph for it.
      std::string fallback;
      // The attributes are read before ReadCellText moves the reader off the cell's Start.
      if (const auto v = r.Attr(kOffice, "string-value")) {
        fallback = *v;
      } else if (const auto b = r.Attr(kOffice, "boolean-value")) {
        fallback = *b == "true" ? "TRUE" : "FALSE";
      } else if (const auto d = r.Attr(kOffice, "value")) {
        fallback = *d;
      }
      text.clear();
      if (!ReadCellText(r, text)) return XmlFail(r, error);
      if (text.empty() && !fallback.empty()) text = fallback;
      if (!covered && (spanCols > 1 || spanRows > 1) && row_ < kMaxSheetRows && col < kMaxSheetCols) {
        // Last column and row, included: a span of 2 by 3 at column 1, row 2 ends at column 2, row
        // 4.
        const long long lastCol = col + spanCols - 1, lastRow = row_ + spanRows - 1;
        if (lastCol >= kMaxSheetCols || lastRow >= kMaxSheetRows) {
          error = msg::Text("workbook.merge-bad",
                            {CellName(static_cast<Integer>(col), static_cast<Integer>(row_))});
          return false;
        }
        builder.AddMerge(static_cast<Integer>(col), static_cast<Integer>(row_),
                         static_cast<Integer>(spanCols), static_cast<Integer>(spanRows),
                         CellName(static_cast<Integer>(col), static_cast<Integer>(row_)) + u":" +
                             CellName(static_cast<Integer>(lastCol), static_cast<Integer>(lastRow)));
      }
      if (!covered && !text.empty() && col < kMaxSheetCols) {
        cells.push_back({col, std::min(n, kMaxSheetCols - col), U(text), style});
      }
      // Empty and covered cells advance the column too, or later cells would shift left.
      col += n;
    }
    // Rows below the grid are still parsed, to keep the reader in step, but add nothing.
    if (row_ >= kMaxSheetRows) return true;
    const long long rows = std::min<long long>(repeat, kMaxSheetRows - row_);
    // Done before the cells are looked at, so an empty collapsed row is hidden as well.
    if (collapsed) {
      builder.HideRows(static_cast<Integer>(row_), static_cast<Integer>(row_ + rows - 1));
    }
    // A row of nothing costs nothing however often it repeats; a row with
    // text repeats its cells, up to the cap on cells.
    size_t perRow = 0;
    for (const Pending& p : cells) perRow += static_cast<size_t>(p.repeat);
    // Dividing tests rows * perRow against the cap without forming the product first; perRow > 0
    // guards the division.
    if (perRow > 0 && (static_cast<size_t>(rows) > kMaxSheetCells / perRow ||
                       !builder.Room(perRow * static_cast<size_t>(rows), error))) {
      // The division test sets no message, so Room is asked for more than the cap just to get its
      // error text.
      if (error.empty()) builder.Room(kMaxSheetCells + 1, error);
      return false;
    }
    for (long long k = 0; k < rows && !cells.empty(); ++k) {
      for (const Pending& p : cells) {
        for (long long c = 0; c < p.repeat; ++c) {
          // AddCell is handed a string to move from, so each repeat needs its own copy.
          String copy = p.text;
          if (!builder.AddCell(static_cast<Integer>(p.col + c), static_cast<Integer>(row_ + k),
                               std::move(copy), p.style.h, p.style.v, error)) {
            return false;
          }
        }
      }
    }
    row_ += rows;
    return true;
  }

  // A view, not a copy: the caller's string must outlive the reader.
  std::u16string_view wanted_;
  std::vector<String> names_;
  // Names of table styles with display "false", not of tables; a table is hidden through its
  // style-name.
  std::unordered_set<std::string> hiddenTables_;
  std::unordered_map<std::string, CellStyle> cellStyles_;
  // Next free row, from 0. It is never reset, which holds because a reader fills one table at
  // most.
  long long row_ = 0;
};

}  // namespace

bool ReadOds(const Zip& zip, std::u16string_view sheetName, Sheet& out, String& error) {
  std::string bytes;
  if (!ReadPart(zip, "content.xml", bytes, error)) return false;
  ContentReader reader(sheetName);
  return reader.Read(bytes, out, error);
}

}  // namespace workbook
