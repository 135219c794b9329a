/*
 * Turns a Sheet into the bytes of an .xlsx package and puts them on disk. XlsxBytes lets SheetXml
 * walk the cells first, because that walk fills Styles and SharedStrings and gets back the indices
 * the cells refer to; the XML of both tables is asked for afterwards, when they are complete.
 * AsExactNumber decides for a cell between a stored number with a format and a shared string.
 * Cells have to come in row order, since a row is opened and measured when the row number changes.
 * An empty byte string stands for failure up to WriteXlsx.
 */
#include "workbook/XlsxWrite.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

#include "workbook/ZipWrite.h"
#include "base/Utf.h"
#include "util/MyFunc.h"

namespace workbook {

namespace {

// ASCII digits only: a full-width digit such as U+FF11 fails here, which keeps a text holding one
// from being stored as a number.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Column letters of a 0-based column: 0 is A, 26 is AA.
void PutColumn(std::string& out, Integer col) {
  // Four letters reach 0-based column 475,253; a larger column would overrun the array.
  char letters[4];
  int n = 0;
  // Base 26 without a zero digit, hence the c - 1, last letter first. Column 27: c = 28 gives 'B'
  // and c = 27 / 26 = 1, which gives 'A' and c = 0; read backwards that is AB.
  for (Integer c = col + 1; c > 0; c = (c - 1) / 26) letters[n++] = static_cast<char>('A' + (c - 1) % 26);
  while (n > 0) out += letters[--n];
}

// Both numbers are 0-based, the reference is not: column 27, row 4 is written AB5.
void PutRef(std::string& out, Integer col, Integer row) {
  PutColumn(out, col);
  out += std::to_string(row + 1);
}

bool IsHex(char16_t c) {
  return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Takes one UTF-16 unit and writes its four hex digits from the top down, so CR (0x0D) becomes
// _x000D_.
void PutEscape(std::string& out, std::uint32_t unit) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
  out += '_';
}

// A cell's text as XML element content. Characters that XML cannot hold
// (control characters, CR, which a reader would turn into LF, U+FFFE and
// U+FFFF) are written as a spreadsheet escapes them, _xHHHH_, and so is the
// underscore that begins such a pattern in the text itself. A lone surrogate
// becomes U+FFFD.
void PutText(std::string& out, std::u16string_view s) {
  size_t plain = 0;  // start of the run not yet written
  auto flush = [&](size_t to) {
    // Runs are cut only at characters that are whole UTF-16 units by themselves, so a surrogate
    // pair is not split between two conversions.
    if (to > plain) out += Utf16ToUtf8(s.substr(plain, to - plain), LoneSurrogates::Replace);
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    const char* entity = nullptr;
    bool escape = false;
    if (c == u'&') entity = "&amp;";
    else if (c == u'<') entity = "&lt;";
    else if (c == u'>') entity = "&gt;";
    else if ((c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF) escape = true;
    else if (c == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && IsHex(s[i + 2]) && IsHex(s[i + 3]) &&
             IsHex(s[i + 4]) && IsHex(s[i + 5]) && s[i + 6] == u'_')
      escape = true;
    if (!entity && !escape) continue;
    flush(i);
    if (entity) out += entity;
    else PutEscape(out, c);
    plain = i + 1;
  }
  flush(s.size());
}

// Attribute values we write are ours (format codes): only these need escaping.
void PutAttr(std::string& out, std::string_view s) {
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
}

constexpr std::string_view kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A cell's look: its number format (0 = none), alignment and wrapping.
struct Look {
  std::uint32_t numFmt = 0;
  HAlign h = HAlign::None;
  VAlign v = VAlign::None;
  bool wrap = false;
  // Two looks with equal keys share one cell format, so a field added to Look has to be added here
  // too, or cells that differ only in it would get the same style.
  auto Key() const { return std::make_tuple(numFmt, h, v, wrap); }
  bool operator<(const Look& o) const { return Key() < o.Key(); }
};

// Null means that the attribute is left out and the spreadsheet's own default applies.
const char* HorizontalName(HAlign h) {
  switch (h) {
    case HAlign::Left: return "left";
    case HAlign::Center: return "center";
    case HAlign::Right: return "right";
    default: return nullptr;
  }
}
const char* VerticalName(VAlign v) {
  switch (v) {
    case VAlign::Top: return "top";
    case VAlign::Center: return "center";
    case VAlign::Bottom: return "bottom";
    default: return nullptr;
  }
}

// The styles a sheet's cells use: custom number formats from 164 on (the
// first number a workbook may define), one cell format per look, the plain
// look first.
class Styles {
 public:
  // The plain look takes index 0, the style of a cell without an "s" attribute; SheetXml relies on
  // this when it leaves the attribute out.
  Styles() { looks_.emplace(Look{}, 0); order_.push_back(Look{}); }

  std::uint32_t FormatId(const std::string& code) {
    // The size is read before the insertion, so the first code gets 164, the second 165, and a
    // code seen before keeps its number. Even "0" gets such a number, so a numeric cell's look
    // differs from the plain one.
    auto [it, fresh] = formats_.try_emplace(code, 164 + static_cast<std::uint32_t>(formats_.size()));
    if (fresh) formatOrder_.push_back(code);
    return it->second;
  }
  std::uint32_t Xf(const Look& look) {
    // The index is the look's position in order_, which Xml() writes in that same order; cells
    // point into the list by position, so the two must stay in step.
    auto [it, fresh] = looks_.try_emplace(look, static_cast<std::uint32_t>(order_.size()));
    if (fresh) order_.push_back(look);
    return it->second;
  }

  std::string Xml() const {
    std::string out(kXmlHead);
    out += "<styleSheet xmlns=\"";
    out += kMainNs;
    out += "\">";
    // An empty list is left out whole. The parts of the style sheet have a fixed order in the
    // format: number formats, fonts, fills, borders, cell formats.
    if (!formatOrder_.empty()) {
      out += "<numFmts count=\"" + std::to_string(formatOrder_.size()) + "\">";
      for (const std::string& code : formatOrder_) {
        out += "<numFmt numFmtId=\"" + std::to_string(formats_.at(code)) + "\" formatCode=\"";
        PutAttr(out, code);
        out += "\"/>";
      }
      out += "</numFmts>";
    }
    // The cell formats below refer to entry 0 of each of these lists. Spreadsheets reserve the
    // first two fills, none and gray125, so both are present although no cell uses the second.
    out +=
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    out += "<cellXfs count=\"" + std::to_string(order_.size()) + "\">";
    for (const Look& look : order_) {
      out += "<xf numFmtId=\"" + std::to_string(look.numFmt) +
             "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
      if (look.numFmt != 0) out += " applyNumberFormat=\"1\"";
      const char* h = HorizontalName(look.h);
      const char* v = VerticalName(look.v);
      if (!h && !v && !look.wrap) {
        out += "/>";
        continue;
      }
      out += " applyAlignment=\"1\"><alignment";
      if (h) out += std::string(" horizontal=\"") + h + "\"";
      if (v) out += std::string(" vertical=\"") + v + "\"";
      if (look.wrap) out += " wrapText=\"1\"";
      out += "/></xf>";
    }
    out +=
        "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
        "</cellStyles></styleSheet>";
    return out;
  }

 private:
  std::map<std::string, std::uint32_t> formats_;
  std::vector<std::string> formatOrder_;
  std::map<Look, std::uint32_t> looks_;
  std::vector<Look> order_;
};

// The texts of the sheet, each kept once.
class SharedStrings {
 public:
  // Returns the position of the text's <si> entry. The entry is appended at the moment the index
  // is given out, so positions in xml_ and in index_ agree. For "a", "b", "a" the results are 0,
  // 1, 0, with a count of 3 and a uniqueCount of 2.
  std::uint32_t Index(const String& text) {
    ++uses_;
    auto [it, fresh] = index_.try_emplace(text, static_cast<std::uint32_t>(index_.size()));
    if (fresh) {
      // Without xml:space="preserve" a spreadsheet may drop blanks at the ends of the text.
      xml_ += "<si><t xml:space=\"preserve\">";
      PutText(xml_, text);
      xml_ += "</t></si>";
    }
    return it->second;
  }
  std::string Xml() const {
    std::string out(kXmlHead);
    out += "<sst xmlns=\"";
    out += kMainNs;
    out += "\" count=\"" + std::to_string(uses_) + "\" uniqueCount=\"" +
           std::to_string(index_.size()) + "\">";
    out += xml_;
    out += "</sst>";
    return out;
  }

 private:
  std::unordered_map<String, std::uint32_t> index_;
  std::string xml_;
  size_t uses_ = 0;
};

// Lines of a text: the line breaks and one.
Integer LineCount(std::u16string_view text) {
  // An empty text counts as one line, "a\n" as two.
  return 1 + static_cast<Integer>(std::count(text.begin(), text.end(), u'\n'));
}

// The widest line of a text in half-width characters.
Integer WidestLine(std::u16string_view text) {
  Integer widest = 0;
  for (size_t from = 0;;) {
    const size_t to = text.find(u'\n', from);
    widest = std::max(widest, HalfWidthCount(text.substr(from, to == text.npos ? text.npos : to - from)));
    if (to == text.npos) return widest;
    // After a final line break `from` equals the text's length; substr accepts that and gives an
    // empty last line, and the next search ends the loop.
    from = to + 1;
  }
}

// Works in two passes: the first measures column widths and row heights, which must be known
// before the cells because <cols> and the row attributes stand ahead of them; the second writes
// the cells and enters their looks and texts in `styles` and `strings`.
std::string SheetXml(const Sheet& sheet, Styles& styles, SharedStrings& strings) {
  // Cells inside a merged range but not its first: their place in the
  // column widths and row heights is the range's, not theirs.
  std::unordered_map<std::uint64_t, const SheetMerge*> mergeAt;  // by first cell
  for (const SheetMerge& m : sheet.Merges) {
    // Row in the upper 32 bits, column in the lower: row 2, column 3 is 0x0000000200000003. The
    // column goes through a 32-bit cast so that it cannot spill into the row's half.
    mergeAt[static_cast<std::uint64_t>(m.Row) << 32 | static_cast<std::uint32_t>(m.Col)] = &m;
  }
  auto mergeOf = [&](const SheetCell& c) -> const SheetMerge* {
    if (mergeAt.empty()) return nullptr;
    auto it = mergeAt.find(static_cast<std::uint64_t>(c.Row) << 32 | static_cast<std::uint32_t>(c.Col));
    return it == mergeAt.end() ? nullptr : it->second;
  };

  // Column widths from the widest line of each column's own cells (a
  // character of a spreadsheet's width unit is about a half-width one), row
  // heights from the most lines of a row's own cells.
  std::vector<Integer> widest(static_cast<size_t>(std::max(sheet.Cols, 0)), 0);
  std::vector<std::pair<Integer, Integer>> tallRows;  // row, lines
  for (const SheetCell& c : sheet.Cells) {
    const SheetMerge* m = mergeOf(c);
    // The first test keeps a cell beyond the sheet's columns from indexing past `widest`. A cell
    // that heads a range over several columns is skipped, because its text has the whole range to
    // spread over.
    if (c.Col < sheet.Cols && (!m || m->Cols == 1)) {
      widest[static_cast<size_t>(c.Col)] = std::max(widest[static_cast<size_t>(c.Col)], WidestLine(c.Text));
    }
    const Integer lines = LineCount(c.Text);
    if (lines > 1 && (!m || m->Rows == 1)) {
      // Looking at the last entry is enough because cells of one row follow each other; the list
      // ends up with one entry per row, in ascending order, as the second pass needs.
      if (!tallRows.empty() && tallRows.back().first == c.Row) {
        tallRows.back().second = std::max(tallRows.back().second, lines);
      } else {
        tallRows.emplace_back(c.Row, lines);
      }
    }
  }

  std::string out(kXmlHead);
  out += "<worksheet xmlns=\"";
  out += kMainNs;
  out += "\" xmlns:r=\"";
  out += kRelNs;
  out += "\"><dimension ref=\"A1";
  // A sheet of one cell, or none, keeps the plain reference "A1"; 5 rows by 3 columns give
  // "A1:C5".
  if (sheet.Cols > 1 || sheet.Rows > 1) {
    out += ':';
    PutRef(out, std::max(sheet.Cols, 1) - 1, std::max(sheet.Rows, 1) - 1);
  }
  out += "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
         "<sheetFormatPr defaultRowHeight=\"15\"/>";
  if (!widest.empty()) {
    out += "<cols>";
    // Two characters of padding, then at least 9 and at most 255, the widest column a spreadsheet
    // allows. A widest line of 20 gives 22, one of 4 gives 9.
    auto width = [&](size_t c) { return std::clamp<Integer>(widest[c] + 2, 9, 255); };
    for (size_t c = 0, end; c < widest.size(); c = end) {
      // Neighbouring columns of one width share an entry.
      for (end = c + 1; end < widest.size() && width(end) == width(c);) ++end;
      // `end` is 0-based and exclusive, which is the same number as 1-based and inclusive: c = 0,
      // end = 3 covers columns 1 to 3.
      out += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(end) +
             "\" width=\"" + std::to_string(width(c)) + "\" customWidth=\"1\"/>";
    }
    out += "</cols>";
  }
  out += "<sheetData>";
  // A cursor into tallRows that moves forward along with the rows, so no search is needed.
  size_t tall = 0;
  Integer openRow = -1;
  ExactNumber number;
  for (const SheetCell& c : sheet.Cells) {
    if (c.Row != openRow) {
      if (openRow >= 0) out += "</row>";
      openRow = c.Row;
      out += "<row r=\"" + std::to_string(c.Row + 1) + "\"";
      while (tall < tallRows.size() && tallRows[tall].first < c.Row) ++tall;
      if (tall < tallRows.size() && tallRows[tall].first == c.Row) {
        // 15 points a line, the default row height given above: three lines make 45.
        out += " ht=\"" + std::to_string(15 * tallRows[tall].second) + "\" customHeight=\"1\"";
      }
      out += '>';
    }
    Look look;
    look.h = c.H;
    look.v = c.V;
    // A spreadsheet shows a line break inside a cell only when wrapping is on.
    look.wrap = c.Text.find(u'\n') != String::npos;
    const bool isNumber = !look.wrap && AsExactNumber(c.Text, number);
    if (isNumber) look.numFmt = styles.FormatId(number.format);
    // The look must be complete by now, number format included, since it is the key of the lookup.
    const std::uint32_t xf = styles.Xf(look);
    out += "<c r=\"";
    PutRef(out, c.Col, c.Row);
    out += '"';
    if (xf != 0) out += " s=\"" + std::to_string(xf) + "\"";
    if (isNumber) {
      // Without a "t" attribute the content is a number; with t="s" it is an index into the shared
      // strings.
      out += "><v>" + number.value + "</v></c>";
    } else if (!c.Text.empty()) {
      out += " t=\"s\"><v>" + std::to_string(strings.Index(c.Text)) + "</v></c>";
    } else {
      // An empty cell is still written, as it may carry an alignment.
      out += "/>";
    }
  }
  if (openRow >= 0) out += "</row>";
  out += "</sheetData>";
  if (!sheet.Merges.empty()) {
    out += "<mergeCells count=\"" + std::to_string(sheet.Merges.size()) + "\">";
    for (const SheetMerge& m : sheet.Merges) {
      out += "<mergeCell ref=\"";
      PutRef(out, m.Col, m.Row);
      out += ':';
      // The end of a range is inclusive: row 1, column 0 with 2 rows and 3 columns is A2:C3.
      PutRef(out, m.Col + m.Cols - 1, m.Row + m.Rows - 1);
      out += "\"/>";
    }
    out += "</mergeCells>";
  }
  out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
  out += "</worksheet>";
  return out;
}

}  // namespace

// Reads sign, integer part and fraction from left to right and returns false at the first thing a
// format could not reproduce. `out` is assigned after the last check, so a refused text leaves it
// as it was.
bool AsExactNumber(std::u16string_view text, ExactNumber& out) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (negative) ++i;
  // The integer part: plain digits, or groups of three after the first.
  bool grouped = false;
  // Digits since the start or the last group mark. "1234,567" fails at the mark with 4, "12,34"
  // after the loop with 2.
  size_t groupLen = 0;
  std::string digits;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsDigit(c)) {
      digits += static_cast<char>(c);
      ++groupLen;
      if (grouped && groupLen > 3) return false;
    } else if (c == u',') {
      // A group mark needs 1 to 3 digits before its first, 3 before the others.
      if (groupLen == 0 || groupLen > 3 || (grouped && groupLen != 3)) return false;
      grouped = true;
      groupLen = 0;
    } else {
      break;
    }
  }
  if (digits.empty() || (grouped && groupLen != 3)) return false;
  const size_t intDigits = digits.size();
  // A leading zero is shown by a format of as many zeros, but not beside group marks.
  const bool leadingZero = intDigits > 1 && digits[0] == '0';
  if (leadingZero && grouped) return false;
  std::string fraction;
  if (i < text.size() && text[i] == u'.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) fraction += static_cast<char>(text[i]);
    if (fraction.empty()) return false;
  }
  // Anything left over, such as a blank, a percent sign or a second point, makes it a text.
  if (i != text.size()) return false;
  // The value: no leading zeros, at most 15 significant digits.
  size_t first = digits.find_first_not_of('0');
  // "007" becomes "7"; for "000" no other digit is found and the value is a single "0".
  std::string whole = first == std::string::npos ? "0" : digits.substr(first);
  const size_t significant =
      (first == std::string::npos ? 0 : whole.size()) + fraction.size();
  // A double keeps 15 decimal digits faithfully; a longer number, such as a 16-digit identifier,
  // could come back changed. Zeros in the fraction count as well: "28.0" has 3.
  if (significant > 15) return false;
  const bool zero = first == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
  if (negative && zero) return false;  // a sheet shows -0 as 0
  out.value.assign(negative ? "-" : "");
  out.value.append(whole);
  // The three cases exclude each other, since a leading zero beside group marks was refused.
  // "1,250.50" ends up as 1250.50 with "#,##0.00", "007" as 7 with "000".
  out.format.assign(grouped ? "#,##0" : leadingZero ? std::string(intDigits, '0') : "0");
  if (!fraction.empty()) {
    out.value.append(1, '.').append(fraction);
    out.format.append(1, '.').append(fraction.size(), '0');
  }
  return true;
}

std::string XlsxBytes(const Sheet& sheet) {
  // A sheet holds no more rows and columns than a spreadsheet shows; a
  // workbook beyond them would open only after a repair, cut short.
  if (sheet.Rows > kMaxSheetRows || sheet.Cols > kMaxSheetCols) return std::string();
  Styles styles;
  SharedStrings strings;
  // Has to run before styles.Xml() and strings.Xml() below, which would otherwise describe empty
  // tables.
  const std::string sheetXml = SheetXml(sheet, styles, strings);
  ZipWriter zip;
  const std::string contentTypes =
      std::string(kXmlHead) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
      "</Types>";
  const std::string rels =
      std::string(kXmlHead) +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
      "</Relationships>";
  // The r:id of the sheet must match the worksheet's Id in workbookRels.
  const std::string workbook =
      std::string(kXmlHead) + "<workbook xmlns=\"" + std::string(kMainNs) + "\" xmlns:r=\"" +
      std::string(kRelNs) +
      "\"><bookViews><workbookView/></bookViews>"
      "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const std::string workbookRels =
      std::string(kXmlHead) +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
      "</Relationships>";
  // The part names must agree with the overrides in contentTypes and with the relationship
  // targets, or a reader will not find the parts. The first Add that fails stops the chain.
  const bool ok = zip.Add("[Content_Types].xml", contentTypes) && zip.Add("_rels/.rels", rels) &&
                  zip.Add("xl/workbook.xml", workbook) &&
                  zip.Add("xl/_rels/workbook.xml.rels", workbookRels) &&
                  zip.Add("xl/worksheets/sheet1.xml", sheetXml) &&
                  zip.Add("xl/styles.xml", styles.Xml()) &&
                  zip.Add("xl/sharedStrings.xml", strings.Xml());
  return ok ? zip.Finish() : std::string();
}

// The bytes are built completely in memory before the path is touched, so a sheet that is refused
// leaves an existing file alone.
bool WriteXlsx(const String& path, const Sheet& sheet, platform::FileError* error) {
  const std::string bytes = XlsxBytes(sheet);
  // Too many rows or columns and a failure in the zip writer look the same here, and both are
  // reported as TooLarge.
  if (bytes.empty()) {
    if (error) {
      error->kind = platform::FileError::Kind::TooLarge;
      error->action = "write";
      error->reason = "the table is too large for a workbook";
    }
    return false;
  }
  return platform::WriteFileAtomic(path, bytes, error);
}

}  // namespace workbook
