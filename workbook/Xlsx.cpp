/*
 * Turns one worksheet of an .xlsx package into a Sheet, showing each number through its format
 * code. ReadXlsx follows relationships from the package to the workbook part and on to shared
 * strings, styles and the worksheet; strings and styles are loaded first because cells refer to
 * them by position. SheetReader then goes through the worksheet once, keeping the current row and
 * column, and hands texts, merges and hidden ranges to a SheetBuilder, whose Finish makes the
 * Sheet. A malformed part or reference ends the read with a message, while a formula without a
 * stored value or an unusable number format only adds a warning.
 */
#include "workbook/Xlsx.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Utf.h"
#include "util/Messages.h"
#include "workbook/NumberFormat.h"
#include "workbook/ReadSupport.h"
#include "workbook/SheetBuild.h"
#include "workbook/Xml.h"

namespace workbook {
namespace {

using xml::Event;
using xml::Reader;

String U(std::string_view s) { return Utf8ToUtf16(s); }

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// An element this reader never looks into: extensions of later versions
// and alternative content for other programs.
bool IsForeign(const Reader& r) {
  return r.Local() == "extLst" || r.Local() == "AlternateContent";
}

// The attribute of this local name in any namespace but none (r:id).
std::optional<std::string_view> PrefixedAttr(const Reader& r, std::string_view local) {
  // The prefix itself is free for the file to choose, and the namespace differs between the two
  // variants of the standard, so any namespace is accepted as long as there is one.
  for (size_t i = 0; i < r.AttrCount(); ++i) {
    const auto a = r.Attr(i);
    if (a.Local == local && !a.Ns.empty()) return a.Value;
  }
  return std::nullopt;
}

std::string_view AttrOr(const Reader& r, std::string_view local, std::string_view fallback = {}) {
  return r.Attr("", local).value_or(fallback);
}

bool IsTrue(std::string_view v) { return v == "1" || v == "true"; }

// True only when the whole text is a number: "12" passes, "12x" and "" do not. Text that does not
// begin with a number leaves v as the caller set it.
bool ToInt(std::string_view s, long long& v) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

// One link from a part to another; target is already a full part name, so it can be given to the
// Zip directly.
struct Relationship {
  std::string id, type, target;
};

// The folder of a part, with its final "/".
std::string Folder(std::string_view part) {
  const size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// `target` of a relationship, made a part name: absolute ones lose their
// "/", relative ones are taken from `folder`, "." and ".." resolved.
std::string ResolveTarget(const std::string& folder, std::string_view target) {
  std::string path = target.substr(0, 1) == "/" ? std::string(target.substr(1))
                                                : folder + std::string(target);
  // The path is rebuilt piece by piece. From folder "xl/", "../docs/a.xml" gives "docs/a.xml" and
  // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml". A ".." at the top has nothing to
  // remove and is dropped, so the result never climbs out of the package.
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string piece = path.substr(start, slash - start);
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    start = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

// The relationships of `part`; a part without any gives none.
bool ReadRelationships(const Zip& zip, std::string_view part, std::vector<Relationship>& rels,
                       String& error) {
  // The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels". An empty part name
  // stands for the package itself and gives "_rels/.rels".
  const std::string folder = Folder(part);
  const std::string relsPart =
      folder + "_rels/" + std::string(part.substr(folder.size())) + ".rels";
  if (!zip.Has(relsPart)) return true;
  std::string bytes;
  if (!ReadPart(zip, relsPart, bytes, error)) return false;
  Reader r(bytes);
  for (Event e; (e = r.Next()) != Event::Eof;) {
    if (e == Event::Error) {
      error = XmlMessage(r, relsPart);
      return false;
    }
    if (e == Event::Start && r.Local() == "Relationship") {
      // An external target is an address outside the package, so it must not be resolved to a part
      // name.
      if (AttrOr(r, "TargetMode") == "External") continue;
      rels.push_back({std::string(AttrOr(r, "Id")), std::string(AttrOr(r, "Type")),
                      ResolveTarget(folder, AttrOr(r, "Target"))});
    }
  }
  return true;
}

// Relationship types are compared by their ending because the two variants of the standard use
// different URIs before the same last word.
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The text of a string item (<si> or <is>), read from its Start to its End:
// plain <t>, or the <t> of its runs joined; the readings (<rPh>) and their
// settings (<phoneticPr>) are not shown.
bool ReadRichText(Reader& r, std::string& out) {
  // depth counts the open runs. ReadText and SkipElement consume the End of their own element, so
  // the only Ends seen here close a run or, at depth 0, the item itself. On false the caller makes
  // the message from the reader.
  for (int depth = 0;;) {
    switch (r.Next()) {
      case Event::Start:
        if (r.Local() == "t") {
          const auto text = r.ReadText();
          if (!text) return false;
          out += *text;
        } else if (r.Local() == "r") {
          ++depth;  // a run: its <t> follows
        } else if (!r.SkipElement()) {
          return false;
        }
        break;
      case Event::End:
        if (depth-- == 0) return true;
        break;
      case Event::Text:
        break;
      default:
        return false;
    }
  }
}

// What a cell's style index leads to. An empty format means that the id named none, which ReadCell
// treats as an unsupported format.
struct Style {
  std::string format;  // the number format code
  HAlign h = HAlign::None;
  VAlign v = VAlign::None;
};

HAlign HorizontalOf(std::string_view a) {
  if (a == "left") return HAlign::Left;
  // The other alignments, "general", "fill" and "justify" among them, become None.
  if (a == "center" || a == "centerContinuous") return HAlign::Center;
  if (a == "right") return HAlign::Right;
  return HAlign::None;
}
VAlign VerticalOf(std::string_view a) {
  if (a == "top") return VAlign::Top;
  if (a == "center") return VAlign::Center;
  if (a == "bottom") return VAlign::Bottom;
  return VAlign::None;
}

// Fills styles in the order of the <xf> elements in cellXfs, because a cell's "s" attribute is a
// position in that list. The format ids are kept aside in ids, parallel to styles, and turned into
// codes after the whole part has been read.
bool ReadStyles(const Zip& zip, const std::string& part, std::vector<Style>& styles,
                String& error) {
  std::string bytes;
  if (!ReadPart(zip, part, bytes, error)) return false;
  std::unordered_map<long long, std::string> custom;
  std::vector<long long> ids;
  Reader r(bytes);
  // Other lists, such as cellStyleXfs, also hold <xf> elements; counting those would shift every
  // style index.
  bool inCellXfs = false;
  for (Event e; (e = r.Next()) != Event::Eof;) {
    if (e == Event::Error) {
      error = XmlMessage(r, part);
      return false;
    }
    if (e == Event::End && r.Local() == "cellXfs") inCellXfs = false;
    if (e != Event::Start) continue;
    if (IsForeign(r)) {
      if (!r.SkipElement()) {
        error = XmlMessage(r, part);
        return false;
      }
    } else if (r.Local() == "numFmt") {
      long long id;
      if (ToInt(AttrOr(r, "numFmtId"), id)) custom[id] = std::string(AttrOr(r, "formatCode"));
    } else if (r.Local() == "cellXfs") {
      inCellXfs = true;
    } else if (inCellXfs && r.Local() == "xf") {
      long long id = 0;
      ToInt(AttrOr(r, "numFmtId", "0"), id);
      ids.push_back(id);
      styles.emplace_back();
    } else if (inCellXfs && r.Local() == "alignment" && !styles.empty()) {
      styles.back().h = HorizontalOf(AttrOr(r, "horizontal"));
      styles.back().v = VerticalOf(AttrOr(r, "vertical"));
    }
  }
  for (size_t i = 0; i < styles.size(); ++i) {
    // A code declared in the file wins over the built-in one with the same id. Only ids from 0 to
    // 163 are looked up as built-in, which also keeps the cast to int in range.
    auto it = custom.find(ids[i]);
    if (it != custom.end()) {
      styles[i].format = it->second;
    } else if (ids[i] >= 0 && ids[i] < 164) {
      styles[i].format = std::string(BuiltinFormat(static_cast<int>(ids[i])));
    }
    // An id that names no format is left empty: shown as General, with a warning.
  }
  return true;
}

bool ReadSharedStrings(const Zip& zip, const std::string& part, std::vector<String>& strings,
                       String& error) {
  std::string bytes;
  if (!ReadPart(zip, part, bytes, error)) return false;
  Reader r(bytes);
  std::string text;
  for (Event e; (e = r.Next()) != Event::Eof;) {
    // Each item is stored, even an empty one, since cells name their string by its position here.
    if (e == Event::Start && r.Local() == "si") {
      text.clear();
      if (ReadRichText(r, text)) {
        strings.push_back(DecodeWorkbookText(text));
        continue;
      }
      // A failure inside an item is handled as if the reader had just reported it, so both share
      // the message below.
      e = Event::Error;
    }
    if (e == Event::Error) {
      error = XmlMessage(r, part);
      return false;
    }
  }
  return true;
}

// A sheet as the workbook lists it; part is the resolved name of its worksheet in the package.
struct SheetEntry {
  String name;
  std::string part;
  bool visible;
};

// The worksheets in the workbook's own order, and whether dates count from 1904.
bool ReadWorkbookPart(const Zip& zip, const std::string& part, std::vector<SheetEntry>& sheets,
                      bool& date1904, std::string& sharedStrings, std::string& styles,
                      String& error) {
  // Relationships come first: the sheets below name their parts only by relationship id. A
  // workbook without shared strings or styles leaves those two names as the caller passed them.
  std::vector<Relationship> rels;
  if (!ReadRelationships(zip, part, rels, error)) return false;
  for (const Relationship& rel : rels) {
    if (EndsWith(rel.type, "/sharedStrings")) sharedStrings = rel.target;
    if (EndsWith(rel.type, "/styles")) styles = rel.target;
  }
  std::string bytes;
  if (!ReadPart(zip, part, bytes, error)) return false;
  Reader r(bytes);
  for (Event e; (e = r.Next()) != Event::Eof;) {
    if (e == Event::Error) {
      error = XmlMessage(r, part);
      return false;
    }
    if (e != Event::Start) continue;
    if (IsForeign(r)) {
      if (!r.SkipElement()) {
        error = XmlMessage(r, part);
        return false;
      }
    } else if (r.Local() == "workbookPr") {
      date1904 = IsTrue(AttrOr(r, "date1904"));
    } else if (r.Local() == "sheet") {
      const std::string_view id = PrefixedAttr(r, "id").value_or("");
      auto rel = std::find_if(rels.begin(), rels.end(),
                              [&](const Relationship& x) { return x.id == id; });
      // Chart sheets and dialog sheets hold no cells: not a table.
      if (rel == rels.end() || !EndsWith(rel->type, "/worksheet")) continue;
      // Both "hidden" and "veryHidden" make the sheet not visible. It stays in the list all the
      // same, so it can still be chosen by name.
      const std::string_view state = AttrOr(r, "state", "visible");
      sheets.push_back({U(AttrOr(r, "name")), rel->target, state == "visible"});
    }
  }
  return true;
}

// Reads the worksheet part into the builder.
class SheetReader {
 public:
  SheetReader(const std::vector<String>& strings, const std::vector<Style>& styles, bool date1904)
      : strings_(strings), styles_(styles), date1904_(date1904) {}

  // Rows and cells are met in one flat loop: StartRow takes only the attributes of a <row>, and
  // its cells then arrive as further Start events, while ReadCell consumes a whole <c>. Which row
  // a cell belongs to is therefore known only from row_.
  bool Read(std::string_view bytes, const std::string& part, SheetBuilder& builder,
            std::vector<String>& warnings, String& error) {
    Reader r(bytes);
    std::vector<std::pair<Integer, Integer>> hiddenCols;
    for (Event e; (e = r.Next()) != Event::Eof;) {
      if (e == Event::Error) {
        error = XmlMessage(r, part);
        return false;
      }
      if (e != Event::Start) continue;
      const std::string_view local = r.Local();
      if (IsForeign(r)) {
        if (!r.SkipElement()) {
          error = XmlMessage(r, part);
          return false;
        }
      } else if (local == "col") {
        long long min, max;
        // The file counts columns from 1 and includes both ends: min 3 and max 5 become 2 to 4.
        // The end is cut to the column cap because a range may run on to the edge of the sheet.
        if (IsTrue(AttrOr(r, "hidden")) && ToInt(AttrOr(r, "min"), min) &&
            ToInt(AttrOr(r, "max"), max) && min >= 1 && min <= max) {
          hiddenCols.push_back({static_cast<Integer>(min - 1),
                                static_cast<Integer>(std::min<long long>(max, kMaxSheetCols) - 1)});
        }
      } else if (local == "row") {
        if (!StartRow(r, builder, error)) return false;
      } else if (local == "c") {
        if (!ReadCell(r, part, builder, error)) return false;
      } else if (local == "mergeCell") {
        if (!AddMerge(AttrOr(r, "ref"), builder, error)) return false;
      }
    }
    // The ranges are handed over in ascending order, whatever order the file lists them in.
    std::sort(hiddenCols.begin(), hiddenCols.end());
    for (const auto& [first, last] : hiddenCols) builder.HideCols(first, last);
    if (!formulas_.Empty()) warnings.push_back(msg::Text("workbook.warn-formula", {formulas_.Text()}));
    if (!formats_.Empty()) warnings.push_back(msg::Text("workbook.warn-format", {formats_.Text()}));
    return true;
  }

 private:
  bool StartRow(Reader& r, SheetBuilder& builder, String& error) {
    // row_ counts from 0 and n from 1. At the start row_ is -1, so an unnumbered first row gets n
    // = 1; after row 3, where row_ is 2, it gets 4.
    long long n = row_ + 2;  // a row without its number follows the one before
    if (const auto ref = r.Attr("", "r")) {
      if (!ToInt(*ref, n) || n < 1 || n > kMaxSheetRows) {
        error = msg::Text("workbook.cell-ref", {U(*ref)});
        return false;
      }
    }
    // Only an implied number can still be too large here, one row past the cap.
    if (n > kMaxSheetRows) {
      error = msg::Text("workbook.cell-ref", {CellName(0, static_cast<Integer>(n - 1))});
      return false;
    }
    // Rows must strictly ascend, so a repeated number is refused as well as a smaller one.
    if (n - 1 <= row_) {
      error = msg::Text("workbook.cell-order", {CellName(0, static_cast<Integer>(n - 1))});
      return false;
    }
    row_ = static_cast<Integer>(n - 1);
    // Back before the first column, so a cell without a reference starts at column A again.
    col_ = -1;
    if (IsTrue(AttrOr(r, "hidden"))) builder.HideRows(row_, row_);
    return true;
  }

  // Reads one <c> through its End in three steps: settle the position, collect the raw value, then
  // turn it into text by the cell's type. A cell that ends up without text is not added to the
  // builder.
  bool ReadCell(Reader& r, const std::string& part, SheetBuilder& builder, String& error) {
    Integer col = col_ + 1, row = row_;
    if (const auto ref = r.Attr("", "r")) {
      if (!ParseCellRef(*ref, col, row)) {
        error = msg::Text("workbook.cell-ref", {U(*ref)});
        return false;
      }
      if (row_ < 0) row_ = row;  // cells outside a numbered row
      // A reference must name the current row and lie right of the cell before it. Gaps are
      // allowed: C1 may follow A1.
      if (row != row_ || col <= col_) {
        error = msg::Text("workbook.cell-order", {U(*ref)});
        return false;
      }
    } else if (col >= kMaxSheetCols || row < 0) {
      error = msg::Text("workbook.cell-ref", {CellName(std::min(col, kMaxSheetCols), std::max(row, 0))});
      return false;
    }
    // Moved on even when the cell turns out empty, so that an unreferenced cell after an empty A1
    // is B1.
    col_ = col;
    // Copied: the reader reuses its attribute values for the children.
    const std::string type(AttrOr(r, "t", "n"));
    long long styleIndex = 0;
    ToInt(AttrOr(r, "s", "0"), styleIndex);
    // An index outside the list gives no style: the number is shown as General, without alignment
    // and without a warning. That differs from a style whose format is empty, which is warned
    // about.
    const Style* style =
        styleIndex >= 0 && static_cast<size_t>(styleIndex) < styles_.size() ? &styles_[styleIndex] : nullptr;

    bool hasValue = false, hasFormula = false;
    std::string value;
    // Each child is consumed to its own End by ReadText, ReadRichText or SkipElement, so the first
    // End seen here is that of the cell.
    for (;;) {
      const Event e = r.Next();
      if (e == Event::End) break;
      if (e == Event::Text) continue;
      if (e != Event::Start) {
        error = XmlMessage(r, part);
        return false;
      }
      bool ok = true;
      if (r.Local() == "v") {
        auto text = r.ReadText();
        ok = text.has_value();
        if (ok) value = std::move(*text);
        hasValue = true;
      } else if (r.Local() == "is") {
        ok = ReadRichText(r, value);
        hasValue = true;
      } else {
        // The formula is not evaluated or kept; that there was one matters only when no value is
        // stored with it.
        hasFormula = hasFormula || r.Local() == "f";
        ok = r.SkipElement();
      }
      if (!ok) {
        error = XmlMessage(r, part);
        return false;
      }
    }

    String text;
    // A number stored as nothing is no stored value (libraries write a
    // formula's result so when they did not compute it).
    const bool numeric = type != "s" && type != "str" && type != "inlineStr" && type != "b" &&
                         type != "e" && type != "d";
    if (numeric && value.find_first_not_of(' ') == std::string::npos) hasValue = false;
    if (!hasValue) {
      // The cell stays empty and its position goes into the formula warning.
      if (hasFormula) formulas_.Add(col, row);
    } else if (type == "s") {
      // The value is a position in the shared strings. Without a shared strings part the list is
      // empty, so any such cell fails here instead of reading past the end.
      long long index = -1;
      if (!ToInt(value, index) || index < 0 || static_cast<size_t>(index) >= strings_.size()) {
        error = msg::Text("workbook.sst-index", {CellName(col, row), U(value)});
        return false;
      }
      text = strings_[static_cast<size_t>(index)];
    } else if (type == "str" || type == "inlineStr") {
      text = DecodeWorkbookText(value);
    } else if (type == "b") {
      text = value == "1" || value == "true" ? u"TRUE" : u"FALSE";
    } else if (type == "e" || type == "d") {
      // An error such as #N/A and an ISO date are already text, and are shown as the file holds
      // them.
      text = U(value);
    } else {
      double number = 0;
      // std::from_chars accepts neither leading spaces nor a plus sign, so both are stepped over
      // first: " +1.5" reads as 1.5. The number must reach the end of the value, so "1.5x" is
      // refused.
      const char* begin = value.data();
      const char* end = begin + value.size();
      while (begin < end && *begin == ' ') ++begin;
      if (begin < end && *begin == '+') ++begin;
      const auto [p, ec] = std::from_chars(begin, end, number);
      if (ec != std::errc() || p != end) {
        error = msg::Text("workbook.bad-value", {CellName(col, row), U(value)});
        return false;
      }
      // A format id that names no format counts as one not supported.
      const bool known = !style || !style->format.empty();
      const std::string_view general = BuiltinFormat(0);
      FormattedNumber shown =
          FormatNumber(number, style && known ? std::string_view(style->format) : general, date1904_);
      // Two cases lead to the warning. A format that FormatNumber does not support is shown again
      // as General; a style without a format was already shown as General and is only recorded.
      if (!shown.Supported || !known) {
        if (!shown.Supported) shown = FormatNumber(number, general, date1904_);
        formats_.Add(col, row);
      }
      text = std::move(shown.Text);
    }
    if (text.empty()) return true;
    return builder.AddCell(col, row, std::move(text), style ? style->h : HAlign::None,
                           style ? style->v : VAlign::None, error);
  }

  bool AddMerge(std::string_view ref, SheetBuilder& builder, String& error) {
    // "A1:C2" gives columns 0 to 2 and rows 0 to 1, a span of 3 by 2. A lone "B2" is parsed as
    // both corners, and a range of one cell is accepted but not passed on, as it merges nothing.
    const size_t colon = ref.find(':');
    Integer c1, r1, c2, r2;
    const bool ok = colon != std::string_view::npos
                        ? ParseCellRef(ref.substr(0, colon), c1, r1) &&
                              ParseCellRef(ref.substr(colon + 1), c2, r2)
                        : ParseCellRef(ref, c1, r1) && ParseCellRef(ref, c2, r2);
    if (!ok || c2 < c1 || r2 < r1) {
      error = msg::Text("workbook.merge-bad", {U(ref)});
      return false;
    }
    if (c2 > c1 || r2 > r1) builder.AddMerge(c1, r1, c2 - c1 + 1, r2 - r1 + 1, U(ref));
    return true;
  }

  // Held by reference, so both lists must outlive the reader and stay unchanged while it runs.
  const std::vector<String>& strings_;
  const std::vector<Style>& styles_;
  const bool date1904_;
  // The row and column last seen, counted from 0; -1 means none yet. They serve both to place
  // cells without a reference and to check the order, so a reader is good for one worksheet.
  Integer row_ = -1, col_ = -1;
  CellList formulas_, formats_;
};

}  // namespace

// Works in two passes, escapes before line breaks, because an escape may itself stand for a
// carriage return: "_x000D_" followed by a line feed becomes one line break, not two.
String DecodeWorkbookText(std::string_view utf8) {
  const String in = Utf8ToUtf16(utf8);
  String out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // An escape is seven units, "_x", four hex digits and "_", so "_x0041_" becomes "A". The bound
    // makes sure that the closing underscore exists; anything that only resembles an escape is
    // copied unit by unit.
    if (in[i] == u'_' && i + 6 < in.size() && in[i + 1] == u'x' && in[i + 6] == u'_') {
      int v = 0;
      bool hex = true;
      for (size_t k = i + 2; k < i + 6 && hex; ++k) {
        const int d = HexDigit(in[k]);
        hex = d >= 0;
        v = v * 16 + d;
      }
      if (hex) {
        // The decoded unit is not looked at again: "_x005F_x000D_" is "_x000D_".
        out += static_cast<char16_t>(v);
        i += 6;
        continue;
      }
    }
    out += in[i];
  }
  // A line break in a cell is one U+000A, however the file wrote it.
  String lines;
  lines.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == u'\r') {
      if (i + 1 < out.size() && out[i + 1] == u'\n') ++i;
      lines += u'\n';
    } else {
      lines += out[i];
    }
  }
  return lines;
}

bool ReadXlsx(const Zip& zip, std::u16string_view sheetName, Sheet& out, String& error) {
  // The workbook part is what the package's relationships call the office
  // document; its usual name only when they say nothing.
  std::vector<Relationship> rels;
  if (!ReadRelationships(zip, "", rels, error)) return false;
  std::string workbookPart = "xl/workbook.xml";
  for (const Relationship& rel : rels) {
    if (EndsWith(rel.type, "/officeDocument")) workbookPart = rel.target;
  }
  std::vector<SheetEntry> sheets;
  bool date1904 = false;
  std::string sharedStringsPart, stylesPart;
  if (!ReadWorkbookPart(zip, workbookPart, sheets, date1904, sharedStringsPart, stylesPart, error)) {
    return false;
  }
  const SheetEntry* chosen = nullptr;
  // Without a name, hidden sheets are passed over. A given name must match exactly, including
  // case, and may be that of a hidden sheet; the first match wins.
  if (sheetName.empty()) {
    for (const SheetEntry& s : sheets) {
      if (s.visible) {
        chosen = &s;
        break;
      }
    }
    if (!chosen) {
      error = msg::Text("workbook.no-visible-sheet");
      return false;
    }
  } else {
    for (const SheetEntry& s : sheets) {
      if (s.name == sheetName) {
        chosen = &s;
        break;
      }
    }
    if (!chosen) {
      std::vector<String> names;
      // Hidden sheets are listed too, since they can be asked for by name.
      for (const SheetEntry& s : sheets) names.push_back(s.name);
      error = msg::Text("workbook.unknown-sheet", {sheetName, SheetList(names)});
      return false;
    }
  }

  std::vector<String> strings;
  // Both parts are optional, but one that the workbook does name must be readable, or the whole
  // read fails.
  if (!sharedStringsPart.empty() && !ReadSharedStrings(zip, sharedStringsPart, strings, error)) {
    return false;
  }
  std::vector<Style> styles;
  if (!stylesPart.empty() && !ReadStyles(zip, stylesPart, styles, error)) return false;

  std::string bytes;
  if (!ReadPart(zip, chosen->part, bytes, error)) return false;
  SheetBuilder builder;
  std::vector<String> warnings;
  SheetReader reader(strings, styles, date1904);
  if (!reader.Read(bytes, chosen->part, builder, warnings, error)) return false;
  // Frees the worksheet's XML before the sheet is built, so that the two are not held in memory
  // together.
  bytes = std::string();
  if (!builder.Finish(chosen->name, out, error)) return false;
  // Attached only after Finish has filled the sheet.
  out.Warnings = std::move(warnings);
  return true;
}

}  // namespace workbook
