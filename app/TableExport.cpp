/*
 * Turns a found table into comma- or tab-separated text, one line per grid row. The table lists
 * only the cells that hold a text, so the full grid is walked and those texts are merged in,
 * quoted where their content would break the field.
 */
#include "app/TableExport.h"

namespace {

bool NeedsQuotes(const String& cell, char16_t separator) {
  if (cell.empty()) return false;
  if (cell.front() == u' ' || cell.back() == u' ') return true;
  for (char16_t ch : cell) {
    if (ch == separator || ch == u'"' || ch == u'\r' || ch == u'\n') return true;
  }
  return false;
}

void AppendCell(String& out, const String& cell, char16_t separator) {
  if (!NeedsQuotes(cell, separator)) {
    out += cell;
    return;
  }
  out += u'"';
  for (char16_t ch : cell) {
    // A quote inside the cell is doubled: a"b is written as "a""b".
    if (ch == u'"') out += u'"';
    out += ch;
  }
  out += u'"';
}

}  // namespace

void AppendTableText(String& out, const FoundTable& table, TableTextFormat format) {
  const char16_t separator = format == TableTextFormat::Csv ? u',' : u'\t';
  size_t next = 0;  // the next cell that holds a text
  for (Integer r = 0; r < table.RowCount; ++r) {
    for (Integer c = 0; c < table.ColCount; ++c) {
      if (c > 0) out += separator;
      const Integer index = r * table.ColCount + c;
      // TextCell must be ascending, as next never moves back. With 3 columns, row 1, column 2 is
      // index 5.
      if (next < table.TextCell.size() && table.TextCell[next] == index) {
        AppendCell(out, table.Text[next++], separator);
      }
    }
    out += u"\r\n";
  }
}

String TableToText(const FoundTable& table, TableTextFormat format) {
  String out;
  AppendTableText(out, table, format);
  return out;
}
