#include "table/TableExport.h"

#include <algorithm>
#include <string_view>

#include "base/Utf.h"

namespace {

// A cell is quoted when the table import would not read it back whole
// otherwise: every control character and the space split cells there, and so
// do the comma and the separator; a quote or a line break needs quotes in any
// reader.
bool NeedsQuotes(std::u16string_view cell, char16_t separator) {
  for (char16_t ch : cell) {
    if (ch <= u' ' || ch == u',' || ch == separator || ch == u'"') return true;
  }
  return false;
}

// Where the text goes: UTF-16 as it is, or UTF-8. A row is written into
// room made for the most it can take: its texts (each unit doubled by
// quoting, or three bytes in UTF-8), two quotes per text, a separator
// between cells and CR LF.
template <class Char>
class RowWriter {
 public:
  explicit RowWriter(std::basic_string<Char>& out) : out_(out) {}
  static constexpr size_t kPerUnit = sizeof(Char) == 1 ? kUtf8BytesPerUnit : 2;

  void Begin(size_t units, size_t texts, size_t cells) {
    at_ = out_.size();
    out_.resize(at_ + kPerUnit * units + 2 * texts + cells + 2);
    p_ = out_.data() + at_;
  }
  void End() { out_.resize(static_cast<size_t>(p_ - out_.data())); }
  void Put(char16_t ch) { *p_++ = static_cast<Char>(ch); }  // separators, quotes, line ends
  void Put(std::u16string_view s) {
    if constexpr (sizeof(Char) == 1) {
      // ASCII as it is; from the first other unit on, the full encoder.
      size_t i = 0;
      for (; i < s.size() && s[i] < 0x80; ++i) *p_++ = static_cast<char>(s[i]);
      if (i < s.size()) p_ = EncodeUtf8(s.substr(i), p_, LoneSurrogates::Replace);
    } else {
      p_ = std::copy(s.begin(), s.end(), p_);
    }
  }

 private:
  std::basic_string<Char>& out_;
  size_t at_ = 0;
  Char* p_ = nullptr;
};

template <class Out>
void AppendCell(Out& out, std::u16string_view cell, char16_t separator) {
  if (!NeedsQuotes(cell, separator)) {
    out.Put(cell);
    return;
  }
  // A double quote inside is doubled: the text up to and including it, then
  // the quote once more.
  out.Put(u'"');
  for (size_t q; (q = cell.find(u'"')) != std::u16string_view::npos; cell.remove_prefix(q + 1)) {
    out.Put(cell.substr(0, q + 1));
    out.Put(u'"');
  }
  out.Put(cell);
  out.Put(u'"');
}

template <class Char>
void AppendTable(std::basic_string<Char>& text, const FoundTable& table, TableTextFormat format) {
  // Room for the most the table can take, so that the text is never moved
  // while it grows; room it does not take is never touched.
  text.reserve(text.size() + RowWriter<Char>::kPerUnit * table.TextChars.size() +
               2 * table.TextCell.size() + table.CellCount() + 2 * static_cast<size_t>(table.RowCount));
  RowWriter<Char> out(text);
  const char16_t separator = format == TableTextFormat::Csv ? u',' : u'\t';
  const size_t cols = static_cast<size_t>(table.ColCount);
  size_t next = 0;  // the next cell that holds a text
  for (size_t r = 0; r < static_cast<size_t>(table.RowCount); ++r) {
    // The texts of this row: next up to last.
    size_t last = next;
    while (last < table.TextCell.size() && static_cast<size_t>(table.TextCell[last]) < (r + 1) * cols) {
      ++last;
    }
    const size_t units = last == next ? 0
                                      : table.TextEnd[last - 1] - (next == 0 ? 0 : table.TextEnd[next - 1]);
    out.Begin(units, last - next, cols);
    for (size_t c = 0; c < cols; ++c) {
      if (c > 0) out.Put(separator);
      if (next < last && static_cast<size_t>(table.TextCell[next]) == r * cols + c) {
        AppendCell(out, table.Text(next++), separator);
      }
    }
    out.Put(u'\r');
    out.Put(u'\n');
    out.End();
  }
}

}  // namespace

void AppendTableText(String& out, const FoundTable& table, TableTextFormat format) {
  AppendTable(out, table, format);
}

void AppendTableUtf8(std::string& out, const FoundTable& table, TableTextFormat format) {
  AppendTable(out, table, format);
}

String TableToText(const FoundTable& table, TableTextFormat format) {
  String out;
  AppendTableText(out, table, format);
  return out;
}
