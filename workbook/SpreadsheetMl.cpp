/*
 * Reads a spreadsheet in the SpreadsheetML 2003 XML form from clipboard bytes and gives back its
 * first worksheet as shown text. Reader pulls XML events in one forward pass: styles and the date
 * system are stored as they come, then each cell's value is formatted and put into a SpanGrid,
 * which resolves merged ranges and checks the caps. Since a cell is formatted the moment it is
 * read, only styles and options that stand before the worksheet affect it. Broken XML travels up
 * as false, while a broken cap stays in the grid and is worded by its Finish.
 */
#include "workbook/SpreadsheetMl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Utf.h"
#include "util/Messages.h"
#include "workbook/HtmlTable.h"
#include "workbook/NumberFormat.h"
#include "workbook/SpanGrid.h"
#include "workbook/Xml.h"

namespace workbook {
namespace {

constexpr std::string_view kSs = "urn:schemas-microsoft-com:office:spreadsheet";
constexpr std::string_view kExcel = "urn:schemas-microsoft-com:office:excel";

// Warnings about formats, one per format code, no more than this many.
constexpr size_t kMaxFormatWarnings = 5;

// An empty optional means that the style does not mention the property, and only then does
// ReadStyles take it from the parent. An alignment that is given but not recognised is stored as
// None and so still hides the parent's.
struct Style {
  std::optional<std::string> format;  // the number format code, named ones resolved
  std::optional<HAlign> h;
  std::optional<VAlign> v;
  std::string parent;
};

// An attribute of this clipboard's own namespace; written without a prefix,
// an attribute has none, which some writers do.
std::optional<std::string_view> SsAttr(const xml::Reader& r, std::string_view local) {
  if (auto v = r.Attr(kSs, local)) return v;
  return r.Attr("", local);
}

// A whole number attribute; `fallback` when it is missing or no number.
std::int64_t IntAttr(const xml::Reader& r, std::string_view local, std::int64_t fallback) {
  auto v = SsAttr(r, local);
  if (!v) return fallback;
  std::int64_t n = 0;
  auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  // The whole attribute must be the number: "3x" stops at the x and gives the fallback.
  if (ec != std::errc() || p != v->data() + v->size()) return fallback;
  return n;
}

HAlign ToHAlign(std::string_view v) {
  if (v == "Left") return HAlign::Left;
  if (v == "Center" || v == "CenterAcrossSelection") return HAlign::Center;
  if (v == "Right") return HAlign::Right;
  return HAlign::None;
}
VAlign ToVAlign(std::string_view v) {
  if (v == "Top") return VAlign::Top;
  if (v == "Center") return VAlign::Center;
  if (v == "Bottom") return VAlign::Bottom;
  return VAlign::None;
}

// Days from 1970-01-01 of a date in the Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so that a leap day comes last and month lengths follow one
  // formula. 1970-01-01 becomes year 1969, day 306 of it: era 4, year 369, and 4 * 146097 + 135080
  // - 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// "2027-03-31T13:30:00.000" as the sheet's serial number.
std::optional<double> SerialOfIso(std::string_view s, bool date1904) {
  // Reads exactly `len` digits, and fails on text that is too short, so a call also proves that
  // those positions exist.
  auto num = [&](size_t at, size_t len, int& out) {
    if (at + len > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + len; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  int y, mo, d, h = 0, mi = 0, sec = 0;
  // The length is tested before s[4] and s[7] are looked at. A date of just ten characters is
  // accepted as midnight.
  if (!num(0, 4, y) || s.size() < 10 || s[4] != '-' || !num(5, 2, mo) || s[7] != '-' ||
      !num(8, 2, d) || mo < 1 || mo > 12 || d < 1 || d > 31)
    return std::nullopt;
  double fraction = 0;
  if (s.size() > 10) {
    if (s[10] != 'T' || !num(11, 2, h) || s.size() < 19 || s[13] != ':' || !num(14, 2, mi) ||
        s[16] != ':' || !num(17, 2, sec) || h > 24 || mi > 59 || sec > 60)
      return std::nullopt;
    if (s.size() > 19) {
      if (s[19] != '.') return std::nullopt;
      double f = 0, scale = 0.1;
      for (size_t i = 20; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        // Each digit weighs a tenth of the one before: ".250" adds 0.2 and 0.05.
        f += (s[i] - '0') * scale;
        scale /= 10;
      }
      fraction = f;
    }
  }
  const std::int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  std::int64_t serial;
  if (date1904) {
    serial = days - DaysFromCivil(1904, 1, 1);
  } else {
    // Day 1 is 1900-01-01, and the sheet counts a 1900-02-29 that never was.
    serial = days - DaysFromCivil(1899, 12, 30);
    // 1900-03-01 is 61 days after 1899-12-30 and keeps 61; 1900-02-28 is 60 days after it and
    // becomes 59. Serial 60 is thus never produced.
    if (days < DaysFromCivil(1900, 3, 1)) --serial;
  }
  // In the 1900 system serial 0 is 1899-12-31. It passes only with a time of day, as
  // 1899-12-31T13:30:00 gives 0.5625; at midnight it is refused, and the caller shows the text as
  // written.
  if (serial < 0 || (!date1904 && serial < 1 && (h | mi | sec) == 0 && fraction == 0 && y < 1900))
    return std::nullopt;
  // 2027-03-31T13:30:00 is day 46477 plus 48600 / 86400, so 46477.5625. An hour of 24 adds a full
  // day.
  return static_cast<double>(serial) + (h * 3600.0 + mi * 60.0 + sec + fraction) / 86400.0;
}

// A1 form of a cell of the clipboard's range, for warnings.
String CellName(std::int64_t col, std::int64_t row) {
  std::string letters;
  for (std::int64_t c = col + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return Utf8ToUtf16(letters + std::to_string(row + 1));
}

String LinesOf(std::string_view utf8) {
  String out = Utf8ToUtf16(utf8);
  String text;
  text.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == u'\r') {
      // In a CR LF pair the CR is dropped and the LF copied on the next turn; a lone CR becomes a
      // line break itself.
      if (i + 1 < out.size() && out[i + 1] == u'\n') continue;
      text.push_back(u'\n');
    } else {
      text.push_back(out[i]);
    }
  }
  return text;
}

// Holds the state of one pass, so an instance serves one Read. Each element method is entered on
// its element's start event and returns true after the matching end, or earlier when a cap breaks.
// In that case the XML is left mid-element, so callers check the grid before they ask for another
// event.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : xml_(bytes), grid_(kMaxClipboardCells) {}

  std::optional<Sheet> Read(String& error) {
    error.clear();
    xml::Event e = xml_.Next();
    if (e != xml::Event::Start || !xml_.Is(kSs, "Workbook")) return Broken(error);
    bool sheetRead = false;
    while ((e = xml_.Next()) != xml::Event::Eof) {
      if (e == xml::Event::Error) return Broken(error);
      // Only direct children of the root matter here; the branches below consume each of them
      // whole.
      if (e != xml::Event::Start || xml_.Depth() != 2) continue;
      bool ok = true;
      if (xml_.Is(kSs, "Styles"))
        ok = ReadStyles();
      else if (xml_.Is(kExcel, "ExcelWorkbook"))
        ok = ReadWorkbookOptions();
      else if (xml_.Is(kSs, "Worksheet") && !sheetRead) {
        // Later worksheets fail the sheetRead test and are skipped, though their XML must still be
        // well formed.
        ok = ReadWorksheet();
        sheetRead = true;
      } else
        ok = xml_.SkipElement();
      if (!ok) return Broken(error);
      // Not reported as broken XML: Finish knows which cap it was and words the error.
      if (grid_.Broken() != SpanGrid::Cap::None) break;
    }
    // Finish may also return nothing with an empty error, when no cell shows text; the warnings
    // are then dropped too.
    std::optional<Sheet> sheet = grid_.Finish(error);
    if (sheet) sheet->Warnings = std::move(warnings_);
    return sheet;
  }

 private:
  std::optional<Sheet> Broken(String& error) {
    error = msg::Text("clip.xml_broken");
    return std::nullopt;
  }

  bool ReadWorkbookOptions() {
    const int depth = xml_.Depth();
    for (;;) {
      const xml::Event e = xml_.Next();
      if (e == xml::Event::Error || e == xml::Event::Eof) return false;
      // An end event has the same depth as its start, so this is the element's own end and not
      // that of a nested one.
      if (e == xml::Event::End && xml_.Depth() == depth) return true;
      // The element's presence is what counts; its content is not looked at.
      if (e == xml::Event::Start && xml_.Is(kExcel, "Date1904")) date1904_ = true;
    }
  }

  bool ReadStyles() {
    const int depth = xml_.Depth();
    // Points into ids_, a deque, because appending to a deque leaves the elements already there in
    // place.
    std::string* id = nullptr;
    for (;;) {
      const xml::Event e = xml_.Next();
      if (e == xml::Event::Error || e == xml::Event::Eof) return false;
      if (e == xml::Event::End && xml_.Depth() == depth) break;
      if (e != xml::Event::Start) continue;
      if (xml_.Depth() == depth + 1 && xml_.Is(kSs, "Style")) {
        std::string key(SsAttr(xml_, "ID").value_or(""));
        // A repeated ID reopens the same entry: its parent is replaced, and the other properties
        // stay until a child element sets them again.
        Style& style = styles_[key];
        style.parent = std::string(SsAttr(xml_, "Parent").value_or(""));
        ids_.push_back(std::move(key));
        id = &ids_.back();
        continue;
      }
      // Only direct children of a Style count; anything nested deeper passes by without effect.
      if (!id || xml_.Depth() != depth + 2) continue;
      Style& style = styles_[*id];
      if (xml_.Is(kSs, "NumberFormat")) {
        // The returned view may point into the attribute itself, so the style keeps a copy. A
        // NumberFormat without a Format counts as General and is not inherited.
        style.format = std::string(SpreadsheetMlFormat(SsAttr(xml_, "Format").value_or("General")));
      } else if (xml_.Is(kSs, "Alignment")) {
        if (auto h = SsAttr(xml_, "Horizontal")) style.h = ToHAlign(*h);
        if (auto v = SsAttr(xml_, "Vertical")) style.v = ToVAlign(*v);
      }
    }
    // A style names its parent for what it leaves out.
    for (auto& [key, style] : styles_) {
      std::string parent = style.parent;
      // The nearest ancestor wins, since each step fills only what is still empty. The limit of 16
      // steps ends a cycle of parents that does not pass through this style; one that does stops
      // at the test for the style itself.
      for (int hops = 0; !parent.empty() && hops < 16; ++hops) {
        auto it = styles_.find(parent);
        if (it == styles_.end() || &it->second == &style) break;
        if (!style.format) style.format = it->second.format;
        if (!style.h) style.h = it->second.h;
        if (!style.v) style.v = it->second.v;
        parent = it->second.parent;
      }
    }
    return true;
  }

  const Style* StyleOf(std::optional<std::string_view> id) const {
    auto it = styles_.find(std::string(id.value_or("Default")));
    // An unknown ID falls back to Default like a missing one. Null comes back when the file
    // defines no Default, and callers then use General and no alignment.
    if (it == styles_.end() && id) it = styles_.find("Default");
    return it == styles_.end() ? nullptr : &it->second;
  }

  bool ReadWorksheet() {
    const int depth = xml_.Depth();
    for (;;) {
      const xml::Event e = xml_.Next();
      if (e == xml::Event::Error || e == xml::Event::Eof) return false;
      if (e == xml::Event::End && xml_.Depth() == depth) return true;
      if (e != xml::Event::Start) continue;
      if (xml_.Depth() == depth + 1 && xml_.Is(kSs, "Table")) {
        if (!ReadTable()) return false;
        if (grid_.Broken() != SpanGrid::Cap::None) return true;
      } else if (!xml_.SkipElement()) {
        return false;
      }
    }
  }

  // Visible columns: a sheet column's place among them, and how many of a
  // range of columns show.
  Integer VisibleCol(std::int64_t col) const {
    // hiddenBefore_[c] counts the hidden columns left of c. With only column 2 hidden, column 3
    // lands at 3 - 1 = 2, and columns 1 to 3 show 3 - 1 = 2 of themselves. The table has one entry
    // more than there are columns, so col + n may equal the maximum.
    return static_cast<Integer>(col - hiddenBefore_[col]);
  }
  Integer VisibleCount(std::int64_t col, std::int64_t n) const {
    return static_cast<Integer>(n - (hiddenBefore_[col + n] - hiddenBefore_[col]));
  }

  bool ReadTable() {
    const int depth = xml_.Depth();
    std::vector<bool> hidden(kMaxSheetCols, false);
    bool columnsDone = false;
    std::int64_t nextCol = 0, nextRow = 0;
    for (;;) {
      const xml::Event e = xml_.Next();
      if (e == xml::Event::Error || e == xml::Event::Eof) return false;
      if (e == xml::Event::End && xml_.Depth() == depth) return true;
      if (e != xml::Event::Start) continue;
      // Columns listed after the first row are skipped, because the visible positions are fixed by
      // then and cells already use them.
      if (xml_.Is(kSs, "Column") && !columnsDone) {
        // Index counts from 1 and may skip columns; without it the column follows the last one.
        std::int64_t at = IntAttr(xml_, "Index", nextCol + 1) - 1;
        if (at < nextCol) at = nextCol;
        const std::int64_t span =
            std::clamp<std::int64_t>(IntAttr(xml_, "Span", 0), 0, kMaxSheetCols);
        const bool hide = SsAttr(xml_, "Hidden").value_or("0") == "1";
        for (std::int64_t c = at; c <= at + span && c < kMaxSheetCols; ++c) hidden[c] = hide;
        // Span counts the further columns: Index 3 with Span 2 covers 2 to 4 from 0, and the next
        // one is 5.
        nextCol = at + span + 1;
        if (!xml_.SkipElement()) return false;
        continue;
      }
      if (xml_.Is(kSs, "Row")) {
        if (!columnsDone) {
          columnsDone = true;
          // Built once, at the first row, when the hidden flags are final. A table without Column
          // elements gets all zeros.
          hiddenBefore_.assign(kMaxSheetCols + 1, 0);
          for (Integer c = 0; c < kMaxSheetCols; ++c)
            hiddenBefore_[c + 1] = hiddenBefore_[c] + (hidden[c] ? 1 : 0);
        }
        std::int64_t at = IntAttr(xml_, "Index", nextRow + 1) - 1;
        if (at < nextRow) at = nextRow;
        if (at > kMaxSheetRows) at = kMaxSheetRows;  // a cell there breaks the cap
        // Rows that Index jumps over are begun as visible empty ones, so merged ranges from above
        // run on through them. After two rows, Index 6 gives 5 - 2 = 3 such rows; a gap of 0 does
        // nothing.
        grid_.BeginRows(static_cast<Integer>(at - nextRow));
        const bool hide = SsAttr(xml_, "Hidden").value_or("0") == "1";
        const std::int64_t span =
            std::clamp<std::int64_t>(IntAttr(xml_, "Span", 0), 0, kMaxSheetRows);
        grid_.BeginRow(hide);
        if (!ReadRow(at, hide)) return false;
        // Span repeats the row's hidden flag but not its cells. These rows must follow ReadRow,
        // since the grid puts cells into the row begun last.
        grid_.BeginRows(static_cast<Integer>(span), hide);
        nextRow = std::min<std::int64_t>(at + 1 + span, kMaxSheetRows);
        if (grid_.Broken() != SpanGrid::Cap::None) return true;
        continue;
      }
      if (!xml_.SkipElement()) return false;
    }
  }

  bool ReadRow(std::int64_t row, bool hidden) {
    const int depth = xml_.Depth();
    std::int64_t nextCol = 0;
    for (;;) {
      const xml::Event e = xml_.Next();
      if (e == xml::Event::Error || e == xml::Event::Eof) return false;
      if (e == xml::Event::End && xml_.Depth() == depth) return true;
      if (e != xml::Event::Start) continue;
      if (!xml_.Is(kSs, "Cell")) {
        if (!xml_.SkipElement()) return false;
        continue;
      }
      std::int64_t col = IntAttr(xml_, "Index", nextCol + 1) - 1;
      // Keeps columns rising, which the grid requires: it refuses a cell left of one already put
      // in the row.
      if (col < nextCol) col = nextCol;  // backwards: taken as the next one
      const std::int64_t across =
          std::clamp<std::int64_t>(IntAttr(xml_, "MergeAcross", 0), 0, kMaxSheetCols);
      const std::int64_t down =
          std::clamp<std::int64_t>(IntAttr(xml_, "MergeDown", 0), 0, kMaxSheetRows);
      const Style* style = StyleOf(SsAttr(xml_, "StyleID"));
      std::optional<String> text;
      // Read even in a hidden row, because the XML has to be consumed up to the end of the cell.
      if (!ReadCell(col, row, style, text)) return false;
      // The columns of MergeAcross are used up: Index 2 with MergeAcross 2 starts at 1, and the
      // next cell goes to 4.
      nextCol = col + across + 1;
      if (hidden) continue;
      if (col >= kMaxSheetCols) {
        grid_.Put(kMaxSheetCols, 1, 1, String());  // breaks the cap
        return true;
      }
      // Cut at the last column, so that VisibleCount stays inside its table.
      const std::int64_t last = std::min<std::int64_t>(col + across, kMaxSheetCols - 1);
      const Integer cols = VisibleCount(col, last - col + 1);
      if (cols == 0) continue;  // in hidden columns only
      // When the first column is hidden but others of the range show, this is the place of the
      // first shown one. For columns 1 to 3 with 1 hidden, the cell starts at 1, where column 2
      // lands, and is 2 wide.
      Integer first = VisibleCol(col);
      // A refusal because the place is taken is ignored: the value lies under a merged range from
      // above and is not shown. Only a broken cap ends the row.
      grid_.Put(first, cols, static_cast<Integer>(down + 1), text.value_or(String()),
                style && style->h ? *style->h : HAlign::None,
                style && style->v ? *style->v : VAlign::None);
      if (grid_.Broken() != SpanGrid::Cap::None) return true;
    }
  }

  // The shown text of the cell's value; its comments and other parts are
  // not shown.
  bool ReadCell(std::int64_t col, std::int64_t row, const Style* style,
                std::optional<String>& text) {
    const int depth = xml_.Depth();
    for (;;) {
      const xml::Event e = xml_.Next();
      if (e == xml::Event::Error || e == xml::Event::Eof) return false;
      if (e == xml::Event::End && xml_.Depth() == depth) return true;
      if (e != xml::Event::Start) continue;
      // The first Data element gives the text; any further one is skipped.
      if (!xml_.Is(kSs, "Data") || text) {
        if (!xml_.SkipElement()) return false;
        continue;
      }
      const std::string type(SsAttr(xml_, "Type").value_or("String"));
      std::optional<std::string> value = xml_.ReadText();
      if (!value) return false;
      text = Shown(type, *value, style, col, row);
    }
  }

  String Shown(const std::string& type, const std::string& value, const Style* style,
               std::int64_t col, std::int64_t row) {
    const std::string_view code =
        style && style->format ? std::string_view(*style->format) : std::string_view("General");
    if (type == "Number") {
      std::string_view v = value;
      while (!v.empty() && (v.front() == ' ' || v.front() == '\n')) v.remove_prefix(1);
      while (!v.empty() && (v.back() == ' ' || v.back() == '\n')) v.remove_suffix(1);
      double d = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
      // The number parser also accepts "inf" and "nan", hence the test for finite values. What is
      // no plain number is shown as it was written.
      if (ec != std::errc() || p != v.data() + v.size() || !std::isfinite(d)) return LinesOf(value);
      return Format(d, code, col, row);
    }
    if (type == "DateTime") {
      std::optional<double> serial = SerialOfIso(value, date1904_);
      if (!serial) return LinesOf(value);
      // General would show a date as its bare serial, so a built-in format replaces it, chosen by
      // whether there is a time part: 46477 takes the first, 46477.5625 the second.
      if (code == "General")
        return Format(*serial, BuiltinFormat(*serial == std::floor(*serial) ? 14 : 22), col, row);
      return Format(*serial, code, col, row);
    }
    if (type == "Boolean") {
      // Any other content counts as FALSE, an empty value too.
      return value == "1" || value == "true" || value == "TRUE" ? u"TRUE" : u"FALSE";
    }
    return LinesOf(value);  // String, Error
  }

  // The codes that start with \x01 are markers from SpreadsheetMlFormat and not number formats, so
  // they are answered here before FormatNumber sees them.
  String Format(double value, std::string_view code, std::int64_t col, std::int64_t row) {
    // The truth-value formats show a number as words.
    if (code == "\x01YesNo") return value != 0 ? u"Yes" : u"No";
    if (code == "\x01TrueFalse") return value != 0 ? u"True" : u"False";
    if (code == "\x01OnOff") return value != 0 ? u"On" : u"Off";
    FormattedNumber shown = FormatNumber(value, code, date1904_);
    // The limit is tested before emplace, so a code past it is not recorded either. emplace fails
    // for a code already warned about, so a warning names the first cell that used the code.
    if (!shown.Supported && warnedFormats_.size() < kMaxFormatWarnings &&
        warnedFormats_.emplace(code, true).second) {
      warnings_.push_back(
          msg::Text("clip.format_unsupported", {CellName(col, row), Utf8ToUtf16(code)}));
    }
    return std::move(shown.Text);
  }

  xml::Reader xml_;
  SpanGrid grid_;
  bool date1904_ = false;
  std::unordered_map<std::string, Style> styles_;
  std::deque<std::string> ids_;
  std::vector<std::int32_t> hiddenBefore_ = std::vector<std::int32_t>(kMaxSheetCols + 1, 0);
  // The keys are the codes already warned about; std::less<> lets a string_view be compared with
  // them directly.
  std::map<std::string, bool, std::less<>> warnedFormats_;
  std::vector<String> warnings_;
};

}  // namespace

// A name that is not in the table is taken as a format code and returned unchanged. That view
// refers to the caller's own text, so it is valid only as long as that text is.
std::string_view SpreadsheetMlFormat(std::string_view name) {
  struct Named {
    std::string_view name, code;
  };
  // As a Japanese-locale spreadsheet shows them.
  static constexpr Named kNamed[] = {
      {"General", "General"},
      {"General Number", "General"},
      {"General Date", "yyyy/m/d h:mm"},
      {"Long Date", "yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\""},  // 年 月 日
      {"Medium Date", "dd-mmm-yy"},
      {"Short Date", "yyyy/m/d"},
      {"Long Time", "h:mm:ss"},
      {"Medium Time", "h:mm AM/PM"},
      {"Short Time", "h:mm"},
      {"Currency", "\"\xC2\xA5\"#,##0;\"\xC2\xA5\"\\-#,##0"},  // ¥
      {"Euro Currency", "\"\xE2\x82\xAC\"#,##0.00"},           // €
      {"Fixed", "0.00"},
      {"Standard", "#,##0.00"},
      {"Percent", "0.00%"},
      {"Scientific", "0.00E+00"},
      {"Yes/No", "\x01YesNo"},
      {"True/False", "\x01TrueFalse"},
      {"On/Off", "\x01OnOff"},
  };
  for (const Named& n : kNamed)
    if (n.name == name) return n.code;
  return name;
}

// Trailing NUL bytes, such as a clipboard block may end with, are cut first because they are not
// valid XML. A fresh Reader for each call keeps styles and warnings from carrying over.
std::optional<Sheet> ReadSpreadsheetMl(std::string_view clipboardBytes, String& error) {
  while (!clipboardBytes.empty() && clipboardBytes.back() == '\0') clipboardBytes.remove_suffix(1);
  Reader reader(clipboardBytes);
  return reader.Read(error);
}

}  // namespace workbook
