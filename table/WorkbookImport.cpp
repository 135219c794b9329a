/*
 * Tells workbook files from other table files by their first bytes, and turns one sheet of a
 * workbook into a table grid. A load runs from the file through its bytes and a parsed sheet to a
 * grid, and each stage that fails returns its error before the caller's grid is touched. Warnings
 * from reading the sheet come first, those from filling the grid after them.
 */
#include "table/WorkbookImport.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/Utf.h"
#include "platform/Platform.h"
#include "util/Messages.h"
#include "workbook/Workbook.h"

bool IsWorkbookBytes(std::string_view bytes) {
  return workbook::DetectWorkbook(bytes) == workbook::WorkbookKind::Zip ||
         workbook::IsCompoundWorkbook(bytes);
}

bool IsWorkbookFile(const String& path) {
  std::string head;
  const bool read = platform::ReadFileInPieces(
      path, platform::kNoSizeLimit, nullptr, [&](bool) { head.clear(); },
      [&](std::string_view piece) {
        head.assign(piece.substr(0, 16));
        return false;  // the first bytes are enough
      });
  if (!read) return false;
  switch (workbook::DetectWorkbook(head)) {
    case workbook::WorkbookKind::Zip:
      return true;
    case workbook::WorkbookKind::Compound: {
      // Whether it holds a workbook is written in its directory, anywhere.
      std::string bytes;
      return platform::ReadWholeFile(path, bytes, kTableMaxFileBytes) && IsWorkbookBytes(bytes);
    }
    case workbook::WorkbookKind::None:
      break;
  }
  return false;
}

void SheetToGrid(const workbook::Sheet& sheet, TableGrid& grid, std::vector<String>& warnings) {
  grid.Clear();
  grid.Spans.clear();
  const Integer cols = std::min<Integer>(sheet.Cols, kTableMaxCellsPerLine);
  if (sheet.Cols > cols) {
    warnings.push_back(msg::Text(
        "workbook.cols-capped",
        {Utf8ToUtf16(std::to_string(kTableMaxCellsPerLine)),
         Utf8ToUtf16(std::to_string(kTableMaxCellsPerLine + 1))}));
  }
  size_t units = 0;
  for (const auto& c : sheet.Cells) units += c.Text.size();
  grid.Reserve(units);
  std::vector<String> row;
  auto flush = [&](Integer r) {
    if (!row.empty()) grid.SetRow(r, row.data(), static_cast<Integer>(row.size()));
    row.clear();
  };
  // No row is open yet. The first cell's flush(-1) finds `row` empty and does nothing, so -1 never
  // reaches SetRow. Cells have to come grouped by row, because each change of row writes out the
  // one before.
  Integer current = -1;
  for (const auto& c : sheet.Cells) {
    if (c.Row != current) {
      flush(current);
      current = c.Row;
    }
    if (c.Col >= cols) continue;
    // Columns the sheet skips become empty cells: with cells in columns 0 and 3 only, the row
    // grows to 4 and columns 1 and 2 stay empty.
    if (static_cast<Integer>(row.size()) <= c.Col) row.resize(static_cast<size_t>(c.Col) + 1);
    row[static_cast<size_t>(c.Col)] = c.Text;
  }
  flush(current);
  // An empty sheet still gives a grid of one cell.
  grid.ColCount = std::max<Integer>(cols, 1);
  grid.RowCount = std::max<Integer>(sheet.Rows, 1);
  for (const auto& c : sheet.Cells) {
    if (c.Col < cols && (c.H != workbook::HAlign::None || c.V != workbook::VAlign::None)) {
      // The casts need both pairs of enums to number their values alike.
      grid.SetAlign(c.Col, c.Row, static_cast<HAlign>(c.H), static_cast<VAlign>(c.V));
    }
  }
  for (const auto& m : sheet.Merges) {
    if (m.Col >= cols) continue;
    // A range is clipped at the last column kept: one of 3 columns by 1 row starting there shrinks
    // to 1x1, and is then no span at all.
    CellSpan span{m.Col, m.Row, std::min(m.Cols, cols - m.Col), m.Rows};
    if (span.Cols > 1 || span.Rows > 1) grid.Spans.push_back(span);
  }
}

WorkbookLoad LoadWorkbookBytes(std::string_view bytes, std::u16string_view sheet, TableGrid& grid) {
  WorkbookLoad result;
  workbook::Sheet read;
  if (!workbook::ReadWorkbook(bytes, sheet, read, result.Error)) return result;
  result.Warnings = std::move(read.Warnings);
  TableGrid filled;
  SheetToGrid(read, filled, result.Warnings);
  grid = std::move(filled);
  result.Ok = true;
  return result;
}

WorkbookLoad LoadWorkbookFile(const String& path, std::u16string_view sheet, TableGrid& grid) {
  std::string bytes;
  platform::FileError error;
  if (!platform::ReadWholeFile(path, bytes, kTableMaxFileBytes, &error)) {
    WorkbookLoad result;
    result.Error = msg::Text("workbook.unreadable", {path, Utf8ToUtf16(error.Text())});
    return result;
  }
  return LoadWorkbookBytes(bytes, sheet, grid);
}
