#include "table/TableImport.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Platform.h"
#include "util/Messages.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

std::u16string_view CutLine(std::u16string_view line) {
  return line.size() > kTableMaxLineLength ? line.substr(0, kTableMaxLineLength) : line;
}

// The blanks that separate cells: every character from U+0001 to the space.
bool IsCellBlank(char16_t c) { return c >= 0x0001 && c <= 0x0020; }

// Notes on the text as a whole, before it is split into lines: lines longer
// than the limit, and a NUL that ends the text while more follows it.
void NoteText(std::u16string_view text, TableImportNotes& notes) {
  const size_t nul = text.find(u'\0');
  const std::u16string_view read = text.substr(0, nul);
  Integer line = 0;
  ForEachTextLine(read, [&](std::u16string_view l) {
    ++line;
    if (l.size() > kTableMaxLineLength) notes.Add({TableImportNote::Kind::LongLine, line});
  });
  if (nul != std::u16string_view::npos && HasVisibleChars(text.substr(nul + 1))) {
    // The NUL's own line: the last one read, unless a break came just before it.
    const bool atLineStart = nul == 0 || text[nul - 1] == u'\n' || text[nul - 1] == u'\r';
    notes.Add({TableImportNote::Kind::Nul, atLineStart ? line + 1 : line});
  }
}

String Number(Integer n) { return Utf8ToUtf16(std::to_string(n)); }

}  // namespace

// ---- notes ----

void TableImportNotes::Add(const TableImportNote& note) {
  const size_t kind = static_cast<size_t>(note.kind);
  if (static_cast<size_t>(counts[kind]++) < kKeptPerKind) notes.push_back(note);
}

std::vector<String> DescribeImportNotes(const TableImportNotes& notes) {
  static const char* const kKeys[] = {"import.warn.many-cells", "import.warn.long-line",
                                      "import.warn.unclosed-quote", "import.warn.blank-split",
                                      "import.warn.nul"};
  std::vector<String> out;
  for (const TableImportNote& n : notes.notes) {
    out.push_back(msg::Text(kKeys[static_cast<size_t>(n.kind)],
                            {Number(n.line), Number(n.cells), Number(n.expected),
                             Number(kTableMaxCellsPerLine),
                             Number(static_cast<Integer>(kTableMaxLineLength))}));
  }
  for (size_t kind = 0; kind < 5; ++kind) {
    const Integer more = notes.counts[kind] - static_cast<Integer>(TableImportNotes::kKeptPerKind);
    if (more > 0) out.push_back(msg::Text("import.warn.more", {Number(more)}));
  }
  return out;
}

LineScan ScanTableLine(std::u16string_view s) {
  // The same walk as the splitting of a line into cells, counting instead of
  // storing.
  LineScan scan;
  const size_t end = std::min(s.find(u'\0'), s.size());
  size_t i = 0;
  while (i < end && IsCellBlank(s[i])) ++i;
  while (i < end) {
    if (s[i] == u'"') {
      ++i;
      bool closed = false;
      while (i < end) {
        if (s[i] != u'"') {
          ++i;
          continue;
        }
        if (i + 1 < end && s[i + 1] == u'"') {
          i += 2;
          continue;
        }
        ++i;
        closed = true;
        break;
      }
      if (!closed) scan.unclosedQuote = true;
    } else {
      while (i < end && s[i] != u',' && !IsCellBlank(s[i])) ++i;
    }
    ++scan.fields;
    bool space = false;
    while (i < end && IsCellBlank(s[i])) space |= s[i++] == u' ';
    if (i < end && s[i] == u',') {
      if (i + 1 == end) ++scan.fields;  // a comma at the end: one more, empty field
      ++i;
      while (i < end && IsCellBlank(s[i])) ++i;
    } else if (space && i < end) {
      scan.blankSplit = true;
    }
  }
  return scan;
}

// ---- building ----

TableGridBuilder::TableGridBuilder(TableGrid& grid)
    : grid_(grid), buffer_(static_cast<size_t>(kTableMaxCellsPerLine)) {
  grid_.Clear();
}

TableGridBuilder::TableGridBuilder(TableGrid& grid, String&& text) : TableGridBuilder(grid) {
  grid_.text_ = std::move(text);
  grid_.inPlace_ = true;
}

TableGridBuilder::~TableGridBuilder() {
  if (!grid_.inPlace_) return;
  // What follows the last cell is text already read.
  grid_.text_.resize(grid_.cellEnd_.empty() ? 0 : grid_.cellEnd_.back());
  grid_.inPlace_ = false;
}

void TableGridBuilder::AddLine(std::u16string_view line) {
  const Integer i = line_++;
  // A blank line adds no row by itself; its row number still counts when a
  // later line follows.
  if (!HasVisibleChars(line)) return;
  const Integer k = SplitCommaText(line, buffer_.data(), kTableMaxCellsPerLine);
  if (notes_) {
    // The splitting is walked again only for a line that may have lost
    // something, so a plain table costs nothing more.
    const bool mayLose = k >= kTableMaxCellsPerLine || (firstRowCells_ > 0 && k > firstRowCells_) ||
                         line.find(u'"') != std::u16string_view::npos;
    if (mayLose) {
      const LineScan scan = ScanTableLine(line);
      if (scan.fields > kTableMaxCellsPerLine)
        notes_->Add({TableImportNote::Kind::ManyCells, i + 1, scan.fields});
      if (scan.unclosedQuote) notes_->Add({TableImportNote::Kind::UnclosedQuote, i + 1});
      if (firstRowCells_ > 0 && scan.fields > firstRowCells_ && scan.blankSplit)
        notes_->Add({TableImportNote::Kind::BlankSplit, i + 1, scan.fields, firstRowCells_});
    }
    if (firstRowCells_ == 0) firstRowCells_ = k;
  }
  if (grid_.inPlace_) {
    const size_t limit = static_cast<size_t>(line.data() + line.size() - grid_.text_.data());
    grid_.SetRowIn(i, buffer_.data(), k, limit);
  } else {
    grid_.SetRow(i, buffer_.data(), k);
  }
}

void MemoToGridLines(const std::vector<String>& lines, TableGrid& grid,
                     TableImportNotes* notes) {
  TableGridBuilder builder(grid);
  builder.SetNotes(notes);
  size_t units = 0;
  for (const String& line : lines) units += std::min(line.size(), kTableMaxLineLength);
  grid.Reserve(units);
  for (const String& line : lines) builder.AddLine(line);
}

// ---- reading ----

namespace {
TableFileStatus ReadAndDecode(const String& path, String& text,
                              platform::FileError* error = nullptr) {
  // The limit holds while reading, so a device or a growing file that never
  // ends is refused as soon as it passes the limit.
  platform::FileError local;
  platform::FileError& err = error ? *error : local;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes, kTableMaxFileBytes, &err)) {
    return err.kind == platform::FileError::Kind::TooLarge ? TableFileStatus::TooLarge
                                                           : TableFileStatus::Unreadable;
  }
  text = DecodeTableBytes(bytes);
  return TableFileStatus::Ok;
}
}  // namespace

std::vector<String> ReadTableFileLines(const String& path, bool* ok, TableImportNotes* notes) {
  String text;
  const bool read = ReadAndDecode(path, text) == TableFileStatus::Ok;
  if (ok) *ok = read;
  if (!read) return {};
  if (notes) NoteText(text, *notes);
  return SplitTextLines(text, kTableMaxLineLength);
}

std::vector<String> SplitClipboardText(const String& text, TableImportNotes* notes) {
  if (text.size() > kTableMaxTextLength) return {};
  if (notes) NoteText(text, *notes);
  return SplitTextLines(text, kTableMaxLineLength);
}

bool LoadTableText(const String& text, TableGrid& grid, TableImportNotes* notes) {
  TableGridBuilder builder(grid);
  builder.SetNotes(notes);
  if (text.size() > kTableMaxTextLength) return false;
  if (notes) NoteText(text, *notes);
  grid.Reserve(text.size());
  ForEachTextLine(text, [&](std::u16string_view line) { builder.AddLine(CutLine(line)); });
  return true;
}

bool LoadTableText(String&& text, TableGrid& grid, TableImportNotes* notes) {
  if (text.size() > kTableMaxTextLength) {
    grid.Clear();
    return false;
  }
  if (notes) NoteText(text, *notes);
  TableGridBuilder builder(grid, std::move(text));
  builder.SetNotes(notes);
  ForEachTextLine(builder.Text(),
                  [&](std::u16string_view line) { builder.AddLine(CutLine(line)); });
  return true;
}

TableFileStatus LoadTableFile(const String& path, TableGrid& grid, platform::FileError* error,
                              TableImportNotes* notes) {
  String text;
  const TableFileStatus status = ReadAndDecode(path, text, error);
  if (status != TableFileStatus::Ok) {
    grid.Clear();
    return status;
  }
  // The decoded text becomes the grid's storage: no second copy of it.
  LoadTableText(std::move(text), grid, notes);
  return TableFileStatus::Ok;
}
