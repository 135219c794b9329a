// Table import: lines of text into the grid, and the reading rules of table
// files and clipboard text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"
#include "tests/support/Text.h"
#include "table/TableImport.h"
#include "util/Messages.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

using Rows = std::vector<std::vector<String>>;

// The grid as rows of cells, every row ColCount long.
Rows GridRows(const TableGrid& g) {
  Rows rows;
  for (Integer r = 0; r < g.RowCount; ++r) {
    std::vector<String> row;
    // Cell hands out a view, so each one is copied into a String of its own. Short rows are read
    // up to ColCount as well, and their missing cells come back as empty strings.
    for (Integer c = 0; c < g.ColCount; ++c) row.emplace_back(g.Cell(c, r));
    rows.push_back(row);
  }
  return rows;
}

// Two tables are compared as one string, so a failure prints both in full. The marks keep empty
// cells visible: a row of "a" and an empty cell gives "[a|]", and a row of two empty cells gives
// "[|]".
std::string Show(const Rows& rows) {
  std::string s;
  for (const auto& row : rows) {
    s += "[";
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) s += '|';
      s += Printable(row[i]);
    }
    s += "]";
  }
  return s;
}

// The expected rows are written out to the full width of the widest line, because GridRows pads
// them that way. Leaving out a trailing empty cell in a case makes it fail.
struct GridCase {
  const char* name;
  std::vector<String> lines;
  Rows expected;
};

TEST(TableImport, LinesBecomeRows) {
  const GridCase cases[] = {
      // widths and shorter rows
      {"wider second line", {u"a,b", u"1,2,3"}, {{u"a", u"b", u""}, {u"1", u"2", u"3"}}},
      {"rows of very different lengths",
       {u"a", u"1,2,3,4,5", u"x,y"},
       {{u"a", u"", u"", u"", u""},
        {u"1", u"2", u"3", u"4", u"5"},
        {u"x", u"y", u"", u"", u""}}},
      // blank lines
      {"blank middle line", {u"x", u"", u"y"}, {{u"x"}, {u""}, {u"y"}}},
      {"trailing blank lines add nothing", {u"x", u"y", u"", u"", u""}, {{u"x"}, {u"y"}}},
      {"blank first line", {u"", u"a,b"}, {{u"", u""}, {u"a", u"b"}}},
      {"spaces, full-width spaces and tabs are blank",
       {u"a,b", u" \u3000\t ", u"c"},
       {{u"a", u"b"}, {u"", u""}, {u"c", u""}}},
      // separators
      {"tab, blank and comma separate alike",
       {u"1\t2\t3", u"1 2 3", u"1,2,3"},
       {{u"1", u"2", u"3"}, {u"1", u"2", u"3"}, {u"1", u"2", u"3"}}},
      {"quoted cell keeps comma and space",
       {u"\"a, b\",c", u"d"},
       {{u"a, b", u"c"}, {u"d", u""}}},
      {"Japanese text", {u"番号,機器名", u"1,空調機"}, {{u"番号", u"機器名"}, {u"1", u"空調機"}}},
      // nothing to import
      {"no lines", {}, {{u""}}},
      {"only blank lines", {u"", u"  "}, {{u""}}},
      {"one field", {u"x"}, {{u"x"}}},
  };
  for (const GridCase& c : cases) {
    // A fresh grid for each case keeps one case's cells from showing up in the next. Importing
    // over a filled grid is tested separately in ReimportClearsEveryCell.
    TableGrid grid;
    MemoToGridLines(c.lines, grid);
    EXPECT_EQ(Show(GridRows(grid)), Show(c.expected)) << c.name;
  }
}

TEST(TableImport, ReimportClearsEveryCell) {
  TableGrid grid;
  MemoToGridLines({u"1,2", u"3,4", u"5,6"}, grid);
  // The blank line falls on the row that held 3 and 4, so a cell surviving from the first import
  // would show up in the middle row.
  MemoToGridLines({u"p,q", u"", u"r,s"}, grid);
  EXPECT_EQ(Show(GridRows(grid)), Show({{u"p", u"q"}, {u"", u""}, {u"r", u"s"}}));
  // An import without lines leaves one empty cell, not a grid of zero rows. Later tests rely on
  // this when they use IsSingleCell to see that a failed load has emptied a filled grid.
  MemoToGridLines({}, grid);
  EXPECT_TRUE(grid.IsSingleCell());
  EXPECT_EQ(grid.Cell(0, 0), u"");
}

TEST(TableImport, SingleCellIsRecognised) {
  TableGrid grid;
  MemoToGridLines({u"x"}, grid);
  EXPECT_TRUE(grid.IsSingleCell());
  MemoToGridLines({u"x,y"}, grid);
  EXPECT_FALSE(grid.IsSingleCell());
  MemoToGridLines({u"x", u"y"}, grid);
  EXPECT_FALSE(grid.IsSingleCell());
}

TEST(TableImport, LongLineKeepsAtMost200Cells) {
  String line;
  // Each cell holds its own index, so the content tells which cells were kept: cell 199 must read
  // "199", and the 9800 cells from 200 on are dropped.
  for (int i = 0; i < 10000; ++i) {
    if (i) line += u',';
    line += Utf8ToUtf16(std::to_string(i));
  }
  TableGrid grid;
  MemoToGridLines({line, u"a,b"}, grid);
  EXPECT_EQ(grid.ColCount, kTableMaxCellsPerLine);
  EXPECT_EQ(grid.RowCount, 2);
  EXPECT_EQ(grid.Cell(0, 0), u"0");
  EXPECT_EQ(grid.Cell(199, 0), u"199");
  EXPECT_EQ(grid.Cell(200, 0), u"");  // outside the grid
  EXPECT_EQ(grid.Cell(5, 1), u"");    // not stored for the short row
  EXPECT_EQ(grid.StoredCells(0), 200);
}

TEST(TableImport, OutOfRangeCellsAreEmpty) {
  TableGrid grid;
  // This makes a grid of two columns and two rows. The first three probes lie outside it, while
  // (1, 1) lies inside but was never supplied by the shorter second line.
  MemoToGridLines({u"a,b", u"c"}, grid);
  EXPECT_EQ(grid.Cell(-1, 0), u"");
  EXPECT_EQ(grid.Cell(0, -1), u"");
  EXPECT_EQ(grid.Cell(0, 2), u"");
  EXPECT_EQ(grid.Cell(1, 1), u"");
}

// ---- reading rules ----

class TableFile : public ScratchDirTest {
 protected:
  // The bytes go in as a std::string, so NUL bytes inside them count. ReadingRules writes every
  // case under the same name and so needs Put to replace the earlier contents.
  String Write(const std::string& name, const std::string& bytes) {
    Put(dir_ / name, bytes);
    return Path(name);
  }
};

// Cases with NUL bytes must give the length to std::string, since a plain literal would end at the
// first NUL. For example, "a\nb\0c\nd" is 7 bytes, of which only "a" and "b" may come back as
// lines.
struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<String> lines;
};

// The same character 表 is fed in through every encoding: E8 A1 A8 in UTF-8, 68 88 in UTF-16 LE, 88
// 68 in UTF-16 BE and 95 5C in Shift_JIS. The last one ends in the byte of an ASCII backslash, so
// both bytes have to be decoded together.
TEST_F(TableFile, ReadingRules) {
  const ReadCase cases[] = {
      {"CR LF, lone CR and lone LF", "a\r\nb\rc\nd", {u"a", u"b", u"c", u"d"}},
      {"final break adds no line", "a\r\nb\r\n", {u"a", u"b"}},
      {"empty line inside stays", "a\n\nb\n", {u"a", u"", u"b"}},
      {"NUL ends the text", std::string("a\nb\0c\nd", 7), {u"a", u"b"}},
      {"UTF-8 with mark", "\xEF\xBB\xBF\xE8\xA1\xA8,1\r\n", {u"表,1"}},
      {"UTF-16 LE with mark", std::string("\xFF\xFE" "a\0,\0\x68\x88\r\0\n\0", 12),
       {u"a,表"}},
      {"UTF-16 BE with mark", std::string("\xFE\xFF\0a\0,\x88\x68", 8), {u"a,表"}},
      {"no mark is the ANSI code page", "\x95\x5C,1", {u"表,1"}},
      {"UTF-8 without a mark", "\xE8\xA1\xA8,1\r\n", {u"表,1"}},
      {"empty file", "", {}},
  };
  for (const ReadCase& c : cases) {
    // The flag starts with the opposite of the expected result, so the check passes only if the
    // call really sets it. MissingFileReadsNothing starts it at true for the same reason.
    bool ok = false;
    const auto lines = ReadTableFileLines(Write("t.txt", c.bytes), &ok);
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST_F(TableFile, LongLinesAreCut) {
  const std::string longLine(5000, 'x');
  bool ok = false;
  const auto lines = ReadTableFileLines(Write("t.txt", longLine + "\n" + "y"), &ok);
  // Two lines and not three: what exceeds the limit is thrown away up to the next break, and does
  // not carry over into a line of its own.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), kTableMaxLineLength);
  EXPECT_EQ(lines[1], u"y");
  const auto clip = SplitClipboardText(Utf8ToUtf16(longLine));
  ASSERT_EQ(clip.size(), 1u);
  EXPECT_EQ(clip[0].size(), kTableMaxLineLength);
}

TEST_F(TableFile, MissingFileReadsNothing) {
  bool ok = true;
  EXPECT_TRUE(ReadTableFileLines(Utf8ToUtf16((dir_ / "none.csv").string()), &ok).empty());
  EXPECT_FALSE(ok);
  TableGrid grid;
  // The grid gets two cells first, so that IsSingleCell below proves the failed load emptied it.
  // With a new grid the check could not tell a reset from a load that touched nothing.
  MemoToGridLines({u"a,b"}, grid);
  EXPECT_EQ(LoadTableFile(Utf8ToUtf16((dir_ / "none.csv").string()), grid),
            TableFileStatus::Unreadable);
  EXPECT_TRUE(grid.IsSingleCell());
  EXPECT_NE(LoadTableFile(Utf8ToUtf16(dir_.string()), grid),  // a directory
            TableFileStatus::Ok);
}

TEST_F(TableFile, LoadTableFileMatchesLinesThenGrid) {
  // Four lines result: the heading after the UTF-8 mark, a blank one that keeps its row, the
  // quoted cells, and a line whose 5000 z's pass the length limit before its comma is reached.
  const std::string bytes =
      "\xEF\xBB\xBF\xE7\x95\xAA\xE5\x8F\xB7,a\r\n\r\n\"1,000\",\"x \"\"y\"\"\"\r\n" +
      std::string(5000, 'z') + ",w\n";
  const String path = Write("t.csv", bytes);
  TableGrid direct, viaLines;
  ASSERT_EQ(LoadTableFile(path, direct), TableFileStatus::Ok);
  MemoToGridLines(ReadTableFileLines(path, nullptr), viaLines);
  EXPECT_EQ(Show(GridRows(direct)), Show(GridRows(viaLines)));
  EXPECT_EQ(direct.RowCount, 4);
  EXPECT_EQ(direct.Cell(0, 2), u"1,000");
  EXPECT_EQ(direct.Cell(1, 2), u"x \"y\"");
  EXPECT_EQ(direct.Cell(0, 3).size(), kTableMaxLineLength);  // the cut drops ",w"
  EXPECT_EQ(direct.Cell(1, 3), u"");
}

TEST_F(TableFile, BinaryFileGivesSomeGridWithoutCrash) {
  std::string bytes;
  unsigned x = 12345;
  // The generator has a fixed seed and wraps in unsigned arithmetic, so each run gets the same
  // 65536 bytes. Setting the lowest bit also rules out LF (0x0A) and the comma (0x2C), while CR
  // (0x0D) and tab (0x09) can still occur.
  for (int i = 0; i < 1 << 16; ++i) {
    x = x * 1103515245u + 12345u;
    bytes += static_cast<char>(((x >> 16) & 0xFF) | 1);  // no NUL: read it all
  }
  TableGrid grid;
  ASSERT_EQ(LoadTableFile(Write("bin.dat", bytes), grid), TableFileStatus::Ok);
  EXPECT_GE(grid.ColCount, 1);
  EXPECT_LE(grid.ColCount, kTableMaxCellsPerLine);
  // A row may store fewer cells than the grid is wide, but not more.
  for (Integer r = 0; r < grid.RowCount; ++r) EXPECT_LE(grid.StoredCells(r), grid.ColCount);
}

TEST_F(TableFile, OversizedFileIsRefusedUnread) {
  // Sparse files: only their size matters, nothing of them is read.
  for (const std::uintmax_t size : {std::uintmax_t{kTableMaxFileBytes} + 1,
                                    std::uintmax_t{200} << 20}) {
    const auto path = dir_ / "huge.csv";
    // The stream is a temporary, so the file is closed before it is resized. Opening it also
    // truncates the file left by the previous size. The text would give two cells if it were read,
    // which the IsSingleCell check would notice.
    std::ofstream(path, std::ios::binary) << "a,b\r\n";
    std::filesystem::resize_file(path, size);
    TableGrid grid;
    MemoToGridLines({u"a,b"}, grid);
    EXPECT_EQ(LoadTableFile(Utf8ToUtf16(path.string()), grid), TableFileStatus::TooLarge);
    EXPECT_TRUE(grid.IsSingleCell());
    bool ok = true;
    EXPECT_TRUE(ReadTableFileLines(Utf8ToUtf16(path.string()), &ok).empty());
    EXPECT_FALSE(ok);
  }
}

TEST(TableClipboard, OversizedTextGivesNoLines) {
  const String text(kTableMaxTextLength + 1, u'a');
  EXPECT_TRUE(SplitClipboardText(text).empty());
  TableGrid grid;
  MemoToGridLines({u"a,b"}, grid);
  // A refused text returns false and empties the grid. An empty text is different:
  // InPlaceBuildMatchesCopy expects true for it.
  EXPECT_FALSE(LoadTableText(text, grid));
  EXPECT_TRUE(grid.IsSingleCell());
}

TEST(TableClipboard, LoneBreaksEndLines) {
  EXPECT_EQ(SplitClipboardText(u"a,b\r\nc\rd\ne\r\n"),
            (std::vector<String>{u"a,b", u"c", u"d", u"e"}));
  // The explicit length keeps the NUL inside the string; without it the text would already end
  // after "a" and the rule would not be tested.
  EXPECT_EQ(SplitClipboardText(String(u"a\0b", 3)), (std::vector<String>{u"a"}));
  TableGrid grid;
  LoadTableText(u"x\r\n\r\ny\r\n\r\n", grid);
  EXPECT_EQ(Show(GridRows(grid)), Show({{u"x"}, {u""}, {u"y"}}));
}

// Building the grid in the table text's own storage gives the grid that a
// separate copy gives, whatever the text does to the line lengths.
TEST(TableClipboard, InPlaceBuildMatchesCopy) {
  String longLine;
  // A piece is 28 characters long when k is a multiple of 3 and 9 otherwise, so 100 × 28 + 200 × 9
  // = 4600 characters, enough for the line to be cut at 4096. The doubled quotes make the cells
  // shorter than their source text.
  for (int k = 0; k < 300; ++k) longLine += u"\"q\"\"x\"" + String(k % 3 == 0 ? 20 : 1, u'z') + u",";
  String manyCells;
  for (int k = 0; k < 250; ++k) manyCells += u"1,";
  const String texts[] = {
      u"a,b\r\nc\rd\ne\r\n",
      u"\"\"\"\",\"a\"\"b\",\"\"\r\n,,,\r\n x , y \r\n",  // doubled quotes shrink cells
      u"\r\n\r\n\u3000\r\nlate,row",                     // blank rows first
      String(u"a,b\r\nc\0d,e\r\n", 12),                   // the NUL ends the text
      longLine + u"\r\n" + String(5000, u'w') + u"\r\nx",  // lines cut to 4096
      manyCells + u"\n" + manyCells,                      // 200 cells kept a line
      u"\"open quote, never closed\r\n\"\"",
      u"x",
      u"",
  };
  for (const String& text : texts) {
    TableGrid copied, inPlace;
    ASSERT_TRUE(LoadTableText(text, copied));
    // The temporary is an rvalue, whose storage the loader may take over, whereas the named text
    // above has to stay intact. Passing the text by name here too would compare the copying path
    // with itself.
    ASSERT_TRUE(LoadTableText(String(text), inPlace));
    EXPECT_EQ(Show(GridRows(inPlace)), Show(GridRows(copied))) << Printable(text);
  }
}

// Rows dropped read as empty, the count stays, and the rows after them stay
// as they were through every copy of the storage.
TEST(TableImport, DroppedRowsReadEmpty) {
  std::vector<String> lines;
  // Rows 3, 10, 17 and so on are blank. The last one, 399, is a multiple of 7 and therefore has
  // text; were it blank, the import would drop it and the grid would not have 400 rows.
  for (int r = 0; r < 400; ++r)
    lines.push_back(r % 7 == 3 ? String() : u"r" + Utf8ToUtf16(std::to_string(r)) + u",\"x,y\"");
  TableGrid grid, whole;
  MemoToGridLines(lines, grid);
  MemoToGridLines(lines, whole);
  Integer first = 0;
  for (Integer upTo : {0, 1, 10, 9, 150, 151, 399, 400, 1000}) {
    grid.DropRowsBefore(upTo);
    // This follows what the drops should add up to. After 10, a call with 9 leaves the first kept
    // row at 10, and 1000 is held to the row count of 400, when every row reads empty.
    first = std::clamp(upTo, first, whole.RowCount);  // a drop is never undone
    ASSERT_EQ(grid.RowCount, whole.RowCount);
    for (Integer r = 0; r < grid.RowCount; ++r) {
      for (Integer c = 0; c < grid.ColCount; ++c) {
        const std::u16string_view want = r < first ? std::u16string_view() : whole.Cell(c, r);
        ASSERT_EQ(grid.Cell(c, r), want) << upTo << " row " << r;
      }
      ASSERT_EQ(grid.StoredCells(r), r < first ? 0 : whole.StoredCells(r)) << upTo;
    }
  }
}

// ---- notes on what an import dropped or guessed ----

using Kind = TableImportNote::Kind;

// Each note becomes its kind as a number, its line and its two cell counts, so comparing the
// strings also compares the order of the notes.
std::string ShowNotes(const TableImportNotes& n) {
  std::string s;
  for (const TableImportNote& note : n.notes) {
    s += "[" + std::to_string(static_cast<int>(note.kind)) + " line " + std::to_string(note.line) +
         " " + std::to_string(note.cells) + "/" + std::to_string(note.expected) + "]";
  }
  return s;
}

TEST(TableImportNotes, SayWhatWasDroppedOrGuessed) {
  const String wide = [] {
    String line;
    for (int i = 0; i < 203; ++i) line += u"c,";
    return line + u"c";  // 204 cells
  }();
  struct {
    const char* what;
    String text;
    // Lines count from 1 and blank ones count too. In "spaces split a cell" the third line splits
    // into Bolt, M8 and 10, which is 3 cells where the first row has 2, hence the note 3, 3, 2.
    std::vector<TableImportNote> notes;
  } cases[] = {
      {"a plain table", u"a,b\r\n1,2\r\n", {}},
      {"quotes closed and doubled", u"\"a b\",\"x\"\"y\"\r\n1,2", {}},
      {"a blank-separated table keeps its shape", u"a b c\n1 2 3\n", {}},
      {"fewer cells than the first row", u"a,b,c\n1\n", {}},
      {"more cells by commas", u"a,b\n1,2,3\n", {}},
      {"more cells by tabs", u"a\tb\n1\t2\t3\n", {}},
      {"an unclosed quote", u"a,b\n\"x,y\n", {{Kind::UnclosedQuote, 2}}},
      {"spaces split a cell", u"name,size\n\nBolt M8,10\n", {{Kind::BlankSplit, 3, 3, 2}}},
      {"spaces before a comma split nothing", u"a,b\nx ,y\n", {}},
      {"too many cells", u"a,b\n" + wide, {{Kind::ManyCells, 2, 204}}},
      {"a long line", u"a,b\n" + String(4097, u'x'), {{Kind::LongLine, 2}}},
      {"a line just at the limit", u"a,b\n" + String(4096, u'x'), {}},
      {"a NUL with text after it", String(u"a,b\nc\0d\ne,f", 11), {{Kind::Nul, 2}}},
      {"a NUL at a line start", String(u"a,b\n\0d", 6), {{Kind::Nul, 2}}},
      {"NULs only at the end", String(u"a,b\n\0\0", 6), {}},
  };
  for (const auto& c : cases) {
    TableImportNotes notes;
    TableGrid grid, plain;
    ASSERT_TRUE(LoadTableText(c.text, grid, &notes)) << c.what;
    // The same text is loaded without asking for notes, to show that collecting them leaves the
    // cells unchanged.
    ASSERT_TRUE(LoadTableText(c.text, plain)) << c.what;
    EXPECT_EQ(Show(GridRows(grid)), Show(GridRows(plain))) << c.what << ": notes changed the table";
    TableImportNotes want;
    for (const TableImportNote& n : c.notes) want.Add(n);
    EXPECT_EQ(ShowNotes(notes), ShowNotes(want)) << c.what;
    // The window's way (lines first, then the grid) hears the same.
    TableImportNotes windowNotes;
    // Both steps add to the same notes, and both are needed. The split lines are already cut to
    // the limit and ended at the NUL, so only the splitting can report those two; the cell counts
    // come up when the grid is built.
    MemoToGridLines(SplitClipboardText(c.text, &windowNotes), grid, &windowNotes);
    EXPECT_EQ(ShowNotes(windowNotes), ShowNotes(want)) << c.what << " (window)";
    EXPECT_EQ(DescribeImportNotes(notes).size(), c.notes.size()) << c.what;
  }
}

TEST(TableImportNotes, KeepAFewOfAKindAndCountTheRest) {
  String text = u"a,b\n";
  for (int i = 0; i < 12; ++i) text += u"\"open\n";
  TableImportNotes notes;
  TableGrid grid;
  LoadTableText(text, grid, &notes);
  EXPECT_EQ(notes.notes.size(), TableImportNotes::kKeptPerKind);
  EXPECT_EQ(notes.counts[static_cast<int>(Kind::UnclosedQuote)], 12);
  // The messages are compared word for word, so the language has to be set before they are made.
  msg::SetLanguage(msg::Lang::En);
  const auto lines = DescribeImportNotes(notes);
  ASSERT_EQ(lines.size(), TableImportNotes::kKeptPerKind + 1);
  EXPECT_EQ(Printable(lines.front()), "line 2: a quote (\") is not closed, so the cell runs to the end of the line");
  EXPECT_EQ(Printable(lines.back()), "7 more lines like this");
}

// The scan behind the notes walks a line as the splitting does.
TEST(TableImportNotes, ScanCountsTheCellsTheSplitGives) {
  const String lines[] = {u"a", u"a,b", u"a,,b", u"a,", u",", u" a  b\t,c ", u"\"a,b\" c",
                          u"\"a\"\"b\",c", u"\"open, x", u"x\"y\" z", u"a\x01b", u"a\0b c",
                          u"\t\t", u"\"\"", u"a , , b", u"\"a\"b,c"};
  // The buffer has far more room than any of these short lines needs, so the limit passed to
  // SplitCommaText does not affect the count. Only the count is compared, so cells left from an
  // earlier line do no harm.
  std::vector<String> cells(1000);
  for (const String& line : lines) {
    const Integer k = SplitCommaText(line, cells.data(), 1000);
    EXPECT_EQ(ScanTableLine(line).fields, k) << Printable(line);
  }
}

}  // namespace
