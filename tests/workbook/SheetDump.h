// A sheet in a few readable lines for comparing with what a test expects:
// cells split by '|', rows by a line end, a line break in a cell as '~',
// then each merged range as "+C,R WxH".
#pragma once

#include <string>

#include "base/Utf.h"
#include "workbook/Sheet.h"

inline std::string Dump(const workbook::Sheet& sheet) {
  std::string out;
  size_t k = 0;
  for (Integer r = 0; r < sheet.Rows; ++r) {
    if (r > 0) out += '\n';
    for (Integer c = 0; c < sheet.Cols; ++c) {
      if (c > 0) out += '|';
      while (k < sheet.Cells.size() && (sheet.Cells[k].Row < r ||
                                        (sheet.Cells[k].Row == r && sheet.Cells[k].Col < c)))
        ++k;
      if (k < sheet.Cells.size() && sheet.Cells[k].Row == r && sheet.Cells[k].Col == c) {
        for (char ch : Utf16ToUtf8(sheet.Cells[k].Text)) out += ch == '\n' ? '~' : ch;
      }
    }
  }
  for (const workbook::SheetMerge& m : sheet.Merges)
    out += " +" + std::to_string(m.Col) + "," + std::to_string(m.Row) + " " +
           std::to_string(m.Cols) + "x" + std::to_string(m.Rows);
  return out;
}
