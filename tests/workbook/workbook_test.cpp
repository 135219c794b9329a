/*
 * Reads .xlsx and .ods workbooks with ReadWorkbook and checks the cells, merges, alignment,
 * warnings and refusals. Sheets are compared as text: Grid writes the sheet that was read, and
 * CsvGrid brings a LibreOffice export into the same form. Part of the books are fixture files; the
 * others are put together as ZIP archives by Book and Ods, so that a single detail can be varied
 * or broken. All of them go through ReadBook, and the WorkbookRead fixture sets English before
 * each test because many checks search the message text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Utf.h"
#include "tests/workbook/ZipWriter.h"
#include "util/Messages.h"
#include "workbook/Workbook.h"
#include "workbook/Zip.h"

namespace {

using workbook::Sheet;

// The name is appended without a separator, so the macro's path must end in one.
std::string FixturePath(const std::string& name) {
  return std::string(Q362_FIXTURES) + "workbook/" + name;
}

// ASSERT cannot be used in a function that returns a value, so a missing file is recorded as a
// failure and gives an empty string, which the caller then goes on with.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  // The empty braces make a default iterator, which stands for the end of the stream.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sheet's cells as text: rows on lines, cells split by '|', line
// breaks shown as '/'; then the merged ranges.
std::string Grid(const Sheet& s) {
  // The grid starts out full of empty strings, so places without a cell, such as those under a
  // merge, still print as empty fields.
  std::vector<std::vector<std::string>> rows(s.Rows, std::vector<std::string>(s.Cols));
  for (const auto& c : s.Cells) {
    std::string t = Utf16ToUtf8(c.Text);
    for (char& ch : t) {
      if (ch == '\n') ch = '/';
    }
    // Cells carry their own position. at() throws when one lies outside the sheet's Rows and Cols,
    // so a wrong extent fails the test instead of writing past the vector.
    rows.at(c.Row).at(c.Col) = t;
  }
  std::string out;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) out += (i ? "|" : "") + row[i];
    out += "\n";
  }
  // Column and row come first, counted from zero, then width by height: B1:C1 is "merge 1,0 2x1".
  for (const auto& m : s.Merges) {
    out += "merge " + std::to_string(m.Col) + "," + std::to_string(m.Row) + " " +
           std::to_string(m.Cols) + "x" + std::to_string(m.Rows) + "\n";
  }
  return out;
}

// A CSV as LibreOffice writes it, as the same text: quoted fields may hold
// commas, quotes and line breaks. Trailing empty rows and columns are cut.
std::string CsvGrid(const std::string& csv) {
  // One row with one empty field is there from the start, so back().back() below is valid from the
  // first character on.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    // Taken anew for each character, because adding a field or a row may move the strings.
    std::string& field = rows.back().back();
    if (quoted) {
      // A doubled quote stands for one quote, and the second is skipped so that it does not close
      // the field: "a""b" gives a"b. This must be tested before the closing quote.
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // A newline inside quotes belongs to the field and becomes '/', as in Grid. Outside quotes
        // it starts a new row.
        field += c == '\n' ? '/' : c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\n') {
      // The argument is the number of fields: the new row begins with one empty field, not with
      // none.
      rows.emplace_back(1);
    } else if (c != '\r') {
      field += c;
    }
  }
  // Both are counts, one past the last column and the last row that hold text. The empty row that
  // a final newline leaves behind is cut by this as well.
  size_t cols = 0, used = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      if (!rows[r][c].empty()) {
        cols = std::max(cols, c + 1);
        used = r + 1;
      }
    }
  }
  std::string out;
  for (size_t r = 0; r < used; ++r) {
    // Brings each row to the common width, filling short ones with empty fields and dropping empty
    // ones on the right.
    rows[r].resize(cols);
    for (size_t c = 0; c < cols; ++c) out += (c ? "|" : "") + rows[r][c];
    out += "\n";
  }
  return out;
}

// The part of a grid before its merges, since a CSV has no place for them. Without merges find
// gives npos and the whole text is kept. Cell text containing "merge" would end it early, so
// sheets compared this way must not hold that word.
std::string Cells(const std::string& grid) { return grid.substr(0, grid.find("merge")); }

// What one call to ReadWorkbook gave, with the error already in UTF-8 for comparing and printing.
struct Read {
  bool ok;
  Sheet sheet;
  std::string error;
};

// An empty sheet name asks for the first visible sheet. The sheet is filled in place, so look at
// ok before relying on it; the error text is copied in either case.
Read ReadBook(const std::string& bytes, std::u16string_view sheet = u"") {
  Read r;
  String error;
  r.ok = workbook::ReadWorkbook(bytes, sheet, r.sheet, error);
  r.error = Utf16ToUtf8(error);
  return r;
}

class WorkbookRead : public ::testing::Test {
 protected:
  // Runs before every TEST_F of this fixture, so no test depends on the language an earlier one
  // left behind.
  void SetUp() override { msg::SetLanguage(msg::Lang::En); }
};

// Files that LibreOffice and openpyxl made, against LibreOffice's own
// "as shown" export of the same sheet.
TEST_F(WorkbookRead, FilesOfOtherProgramsAsShown) {
  // An empty sheet name stands for the schedule sheet that opens these books. The CSV holds the
  // same sheet as LibreOffice shows it.
  struct Case {
    const char* book;
    const char16_t* sheet;
    const char* csv;
  } cases[] = {
      {"openpyxl.xlsx", u"", "openpyxl_xlsx-schedule.csv"},
      {"libreoffice.xlsx", u"", "libreoffice_xlsx-schedule.csv"},
      {"libreoffice.ods", u"", "libreoffice_ods-schedule.csv"},
      {"libreoffice.xlsx", u"数式", "libreoffice_xlsx-formulas.csv"},
      {"libreoffice.ods", u"数式", "libreoffice_ods-formulas.csv"},
      {"libreoffice.ods", u"作業用", "libreoffice_ods-hidden.csv"},
      // Numbers through their formats: grouping, currency, percent, rounding,
      // sections, dates, the Japanese era, times, exponents, literals.
      {"openpyxl.xlsx", u"書式", "openpyxl_xlsx-formats.csv"},
      {"libreoffice.ods", u"書式", "libreoffice_ods-formats.csv"},
      // LibreOffice saves the era formats with its Japanese calendar in the
      // locale tag: [$-1030411]ggge\年m\月d\日.
      {"libreoffice.xlsx", u"書式", "libreoffice_xlsx-formats.csv"},
      {"era/era.xlsx", u"era", "era/era_shown.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    const Read r = ReadBook(ReadBytes(FixturePath(c.book)), c.sheet);
    ASSERT_TRUE(r.ok) << r.error;
    // Merges are left out here because the CSV cannot show them; the header's are checked below.
    EXPECT_EQ(Cells(Grid(r.sheet)), CsvGrid(ReadBytes(FixturePath(c.csv))));
    // Formula sheets may bring warnings about missing results, so they are exempt. The view is
    // needed because comparing the bare pointers would compare addresses and not text.
    if (std::u16string_view(c.sheet) != u"数式") {
      EXPECT_TRUE(r.sheet.Warnings.empty());
    }
    // The schedule sheets share one header, so its merges and alignment are checked for them
    // alone.
    if (std::u16string_view(c.sheet).empty()) {
      // The two-row header: A1:A2, B1:C1 and D1:D2 merged, centred.
      EXPECT_EQ(Grid(r.sheet).substr(Grid(r.sheet).find("merge")),
                "merge 0,0 1x2\nmerge 1,0 2x1\nmerge 3,0 1x2\n");
      EXPECT_EQ(r.sheet.Cells.at(0).H, workbook::HAlign::Center);
      EXPECT_EQ(r.sheet.Cells.at(0).V, workbook::VAlign::Center);
      EXPECT_TRUE(r.sheet.Warnings.empty());
    }
  }
}

// openpyxl saves formulas without computing them, so C1 and C2 have no value to show. The sheet is
// still read: the cells stay empty, column C drops out because nothing else is in it, and a single
// warning names both cells.
TEST_F(WorkbookRead, FormulaWithoutStoredValueIsEmptyAndNamed) {
  const Read r = ReadBook(ReadBytes(FixturePath("openpyxl.xlsx")), u"数式");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Grid(r.sheet), "2|3\n合計|\n");
  ASSERT_EQ(r.sheet.Warnings.size(), 1u);
  EXPECT_EQ(Utf16ToUtf8(r.sheet.Warnings[0]),
            "Formula cells without a stored result, left empty: C1, C2");
}

// --- workbooks made here, part by part ---

const char kNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Used both as the namespace of the r: prefix and as the stem of the relationship types, to which
// Book adds "/worksheet", "/styles" and so on.
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The pieces of a workbook that a case can replace. Cases fill them by position, so the order of
// the fields matters: one string sets the sheet, a second the shared strings, a third the
// workbook. Fields left out keep the defaults below.
struct Parts {
  std::string sheet;  // the <sheetData> and what follows, inside <worksheet>
  std::string sst;    // the <si> items
  std::string workbook =
      "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>";
  // Style 0 has no alignment; style 1, which cells choose with s="1", is right and top.
  std::string styles =
      "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"0\"><alignment "
      "horizontal=\"right\" vertical=\"top\"/></xf></cellXfs>";
  std::string sheet2 = "<sheetData/>";
};

// Puts the parts into an .xlsx archive. The root relationships lead to xl/workbook.xml, and its
// own lead on to the sheets, strings and styles. Each part gets its root element here, so callers
// pass only what goes inside.
std::string Book(const Parts& p) {
  // The first sheet's target is relative to xl/, the second's is absolute from the root of the
  // archive; both forms must resolve. The IDs are what the r:id of a <sheet> refers to.
  const std::string rels = std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
      "<Relationship Id=\"rId1\" Type=\"" + kRelNs + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
      "<Relationship Id=\"rId2\" Type=\"" + kRelNs + "/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>" +
      "<Relationship Id=\"rId3\" Type=\"" + kRelNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/>" +
      "<Relationship Id=\"rId4\" Type=\"" + kRelNs + "/styles\" Target=\"styles.xml\"/></Relationships>";
  return ziptest::Zip({
      {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels",
       std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"") + kRelNs + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", std::string("<workbook xmlns=\"") + kNs + "\" xmlns:r=\"" + kRelNs + "\">" + p.workbook + "</workbook>", true},
      {"xl/_rels/workbook.xml.rels", rels},
      {"xl/worksheets/sheet1.xml", std::string("<worksheet xmlns=\"") + kNs + "\">" + p.sheet + "</worksheet>", true},
      {"xl/worksheets/sheet2.xml", std::string("<worksheet xmlns=\"") + kNs + "\">" + p.sheet2 + "</worksheet>"},
      {"xl/sharedStrings.xml", std::string("<sst xmlns=\"") + kNs + "\">" + p.sst + "</sst>"},
      {"xl/styles.xml", std::string("<styleSheet xmlns=\"") + kNs + "\">" + p.styles + "</styleSheet>"},
  });
}

// The row number counts from one, as in the file. Extra attributes follow the number directly and
// must begin with a space.
std::string Row(int r, const std::string& cells, const std::string& extra = "") {
  return "<row r=\"" + std::to_string(r) + "\"" + extra + ">" + cells + "</row>";
}
// Closes the element at once: column settings go before its result and merged ranges after it,
// outside <sheetData>.
std::string Data(const std::string& rows) { return "<sheetData>" + rows + "</sheetData>"; }

// In the escapes case, _x005F_ becomes "_" and the "x000D_" after it stays text, giving "_x000D_";
// _x0041_ becomes A, while _x00_ has too few digits and stays. In the case with the hidden top
// row, A1:B2 loses row 1, so the 7 moves to row 2 and the merge shrinks to 2x1. Z99 and the range
// Y98:Z99 hold no text and so do not stretch the sheet.
TEST_F(WorkbookRead, CellsAsTheSheetShowsThem) {
  struct Case {
    const char* what;
    Parts parts;
    std::string want;
  } cases[] = {
      {"rich runs joined, readings left out",
       {Data(Row(1, "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>")),
        "<si><r><t>東京</t></r><r><rPr><b/></rPr><t>都</t></r><rPh sb=\"0\" eb=\"2\"><t>トウキョウ"
        "</t></rPh><phoneticPr fontId=\"1\"/></si><si><t>港区</t><rPh sb=\"0\" eb=\"2\"><t>ミナトク</t></rPh></si>"},
       "東京都|港区\n"},
      {"escapes: _x005F_ keeps a literal escape, CR LF is one line break",
       {Data(Row(1, "<c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>a_x000D__x000A_b</t></is></c>")),
        "<si><t>_x005F_x000D_</t></si><si><t>x_x0041_y_x00_</t></si>"},
       "_x000D_|xAy_x00_|a/b\n"},
      {"a value left under a merged range is not shown",
       {Data(Row(1, "<c r=\"A1\" t=\"inlineStr\"><is><t>top</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>stale</t></is></c>") +
            Row(2, "<c r=\"B2\"><v>1</v></c>")) +
        "<mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells>"},
       "top|\n|1\nmerge 0,0 2x1\n"},
      {"booleans, errors, formula strings, stored formula values",
       {Data(Row(1, "<c t=\"b\"><v>1</v></c><c t=\"b\"><v>0</v></c><c t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
                    "<c t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c><c><f>1+1</f><v>2</v></c>"))},
       "TRUE|FALSE|#DIV/0!|ab|2\n"},
      {"hidden rows and columns are left out",
       {"<cols><col min=\"2\" max=\"3\" hidden=\"1\" width=\"9\"/></cols>" +
        Data(Row(1, "<c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c><c r=\"C1\"><v>3</v></c><c r=\"D1\"><v>4</v></c>") +
             Row(2, "<c r=\"A2\"><v>5</v></c>", " hidden=\"1\"") + Row(3, "<c r=\"A3\"><v>6</v></c>"))},
       "1|4\n6|\n"},
      {"trailing styled cells and empty strings do not widen the table",
       {Data(Row(1, "<c r=\"A1\"><v>1</v></c><c r=\"B1\" s=\"1\"/><c r=\"C1\" t=\"inlineStr\"><is><t></t></is></c>") +
             Row(2, "<c r=\"A2\"><v>2</v></c>") + Row(99, "<c r=\"Z99\" s=\"1\"/>")) +
        "<mergeCells><mergeCell ref=\"Y98:Z99\"/></mergeCells>"},
       "1\n2\n"},
      {"a merged range whose top row is hidden shows its value below",
       {Data(Row(1, "<c r=\"A1\" s=\"1\"><v>7</v></c>", " hidden=\"1\"") + Row(3, "<c r=\"C3\"><v>8</v></c>")) +
        "<mergeCells><mergeCell ref=\"A1:B2\"/></mergeCells>"},
       "7||\n||8\nmerge 0,0 2x1\n"},
      {"cells and rows without a reference follow the one before",
       {Data("<row><c><v>1</v></c><c><v>2</v></c></row><row><c r=\"B2\"><v>3</v></c><c><v>4</v></c></row>")},
       "1|2|\n|3|4\n"},
      {"a prefixed sheet is the same sheet",
       {"<x:sheetData xmlns:x=\"" + std::string(kNs) + "\"><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>p</x:t></x:is></x:c></x:row></x:sheetData>"},
       "p\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No sheet name is given, so the default workbook's one sheet is read.
    const Read r = ReadBook(Book(c.parts));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Grid(r.sheet), c.want);
  }
  // The alignment of the cell's style.
  const Read r = ReadBook(Book({Data(Row(1, "<c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\"><v>1</v></c>"))}));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.sheet.Cells[0].H, workbook::HAlign::Right);
  EXPECT_EQ(r.sheet.Cells[0].V, workbook::VAlign::Top);
  // B1 has no s attribute and falls back to style 0, which sets no alignment.
  EXPECT_EQ(r.sheet.Cells[1].H, workbook::HAlign::None);
}

// The order of the list and the numbers in the file names disagree on purpose: a reader that
// opened the first listed sheet, or went by sheet1.xml without following r:id, would be caught by
// one of the two lookups.
TEST_F(WorkbookRead, TheSheetThroughRelationships) {
  Parts p;
  // The first sheet listed is hidden and lives in sheet2.xml; the first
  // visible one is in sheet1.xml, though listed second.
  p.workbook =
      "<sheets><sheet name=\"Old\" sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/>"
      "<sheet name=\"New\" sheetId=\"1\" r:id=\"rId1\"/></sheets>";
  // The values tell which part was read: 1 comes from sheet1.xml and 2 from sheet2.xml.
  p.sheet = Data(Row(1, "<c><v>1</v></c>"));
  p.sheet2 = Data(Row(1, "<c><v>2</v></c>"));
  EXPECT_EQ(Grid(ReadBook(Book(p)).sheet), "1\n");
  // Being hidden keeps a sheet from being picked by default, but not from being read by name.
  EXPECT_EQ(Grid(ReadBook(Book(p), u"Old").sheet), "2\n");
  const Read unknown = ReadBook(Book(p), u"Nope");
  EXPECT_FALSE(unknown.ok);
  // The message lists the sheets there are, the hidden one included, in the order of the workbook.
  EXPECT_NE(unknown.error.find("「Old」、「New」"), std::string::npos) << unknown.error;
}

TEST_F(WorkbookRead, BadWorkbooksAreRefusedWithTheirReason) {
  // The two ranges have the single cell B2 in common, which is enough to refuse them.
  const std::string merge = "<mergeCells><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"B2:C3\"/></mergeCells>";
  std::string deep;
  // 300 open elements go past the limit of 256. They are all closed again, so the XML is well
  // formed and depth is the sole reason to refuse it.
  for (int i = 0; i < 300; ++i) deep += "<a>";
  for (int i = 0; i < 300; ++i) deep += "</a>";
  // XFE is column 16385, one past XFD, and row 1048577 is one past the last, so both sit right at
  // the limit. The empty sheet does have a cell, but one with a style and no value, which counts
  // as nothing. In "1,5" the comma rules out a number; it is refused rather than read as 1 or 15.
  struct Case {
    const char* what;
    std::string book;
    std::string want;  // a piece of the message
  } cases[] = {
      {"shared string out of range", Book({Data(Row(1, "<c r=\"A1\" t=\"s\"><v>1</v></c>")), "<si><t>a</t></si>"}),
       "Cell A1 refers to shared string 1"},
      {"overlapping merges", Book({Data(Row(1, "<c r=\"A1\"><v>1</v></c>")) + merge}),
       "The merged ranges A1:B2 and B2:C3 overlap"},
      {"merge beyond the sheet",
       Book({Data(Row(1, "<c r=\"A1\"><v>1</v></c>")) + "<mergeCells><mergeCell ref=\"A1:XFE1\"/></mergeCells>"}),
       "The merged range A1:XFE1 is not valid"},
      {"cells out of order", Book({Data(Row(1, "<c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>2</v></c>"))}),
       "Cell A1 comes before"},
      {"rows out of order", Book({Data(Row(2, "<c r=\"A2\"><v>1</v></c>") + Row(1, "<c r=\"A1\"><v>2</v></c>"))}),
       "Cell A1 comes before"},
      {"a cell in another row than its own", Book({Data(Row(1, "<c r=\"A2\"><v>1</v></c>"))}),
       "Cell A2 comes before"},
      {"beyond column XFD", Book({Data(Row(1, "<c r=\"XFE1\"><v>1</v></c>"))}), "reference XFE1 is not valid"},
      {"beyond row 1048576", Book({Data(Row(1048577, "<c r=\"A1048577\"><v>1</v></c>"))}),
       "reference 1048577 is not valid"},
      {"document type", Book({"<!DOCTYPE x [<!ENTITY a \"b\">]>"}), "document type declaration"},
      {"deep nesting", Book({deep}), "nests deeper than the limit of 256"},
      {"empty sheet", Book({Data(Row(1, "<c r=\"A1\" s=\"1\"/>"))}), "The sheet \"Sheet1\" is empty"},
      {"a number that is none", Book({Data(Row(1, "<c r=\"A1\"><v>1,5</v></c>"))}), "\"1,5\" of cell A1 is not a number"},
      {"no visible sheet",
       Book({Data(""), "", "<sheets><sheet name=\"S\" sheetId=\"1\" state=\"veryHidden\" r:id=\"rId1\"/></sheets>"}),
       "no visible sheet"},
  };
  // The sheet is not looked at after a refusal, just the reason, of which a piece is enough.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = ReadBook(c.book);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.want), std::string::npos) << r.error;
  }
}

TEST_F(WorkbookRead, DamagedAndForeignContainersAreRefused) {
  const std::string good = ReadBytes(FixturePath("libreoffice.xlsx"));
  auto sheetEntry = [](std::string data) {
    return ziptest::Entry{"xl/workbook.xml", std::move(data)};
  };
  // The record that ends a ZIP is 22 bytes long when it has no comment. At offset 10 it holds the
  // total number of entries, and all ones there mean that the real count is in a ZIP64 record.
  std::string zip64 = ziptest::Zip({sheetEntry("<a/>")});
  zip64.replace(zip64.size() - 22 + 10, 2, "\xFF\xFF");
  std::string cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  cfb.resize(1024);
  // The length is given because the name is UTF-16 with a zero byte after each letter; without it
  // the string would end after the W. Eight letters make 16 bytes, and the 16 of the next name
  // make 32.
  cfb += std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
  // This one contains both names, so the password has to be looked for before the book is taken
  // for an old .xls.
  std::string encryptedCfb = cfb + std::string("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
  // One more than the limit. The entries are empty and share a name, so nothing but their number
  // can be the reason.
  std::vector<ziptest::Entry> many(workbook::kZipMaxEntries + 1, ziptest::Entry{"x", ""});
  // The first oversized entry declares 300 MiB, above the limit of 256, and is refused by that
  // figure although its data is tiny. The second declares 1000 bytes but inflates to 100000, so
  // the declared size must also be held against what really comes out.
  struct Case {
    const char* what;
    std::string bytes;
    std::string want;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "damaged or truncated (ZIP)"},
      {"a byte changed in an entry",
       [&] {
         std::string b = ziptest::Zip({{"_rels/.rels", "<Relationships/>"}});
         // The local header takes 30 bytes and the name 11, so the data starts at byte 41.
         // Flipping one bit there leaves the structure whole, and the checksum no longer matches.
         b[45] ^= 1;  // inside the entry's data
         return b;
       }(),
       "damaged or truncated (_rels/.rels)"},
      {"password", ziptest::Zip({{"xl/workbook.xml", "<a/>", false, 1}}), "protected by a password"},
      {"password (compound file)", encryptedCfb, "protected by a password"},
      {"old .xls", cfb, "Save it as .xlsx"},
      {"zip bomb by its declared size",
       ziptest::Zip({{"xl/workbook.xml", "<a/>", true, 0, std::int64_t{300} << 20}}),
       "xl/workbook.xml inflates to more than the limit of 256 MiB"},
      {"zip bomb inflating past its declared size",
       ziptest::Zip({{"xl/workbook.xml", std::string(100000, 'a'), true, 0, 1000}}),
       "damaged or truncated (xl/workbook.xml)"},
      {"ZIP64", zip64, "ZIP64"},
      {"too many entries", ziptest::Zip(many), "more files than the limit of 10000"},
      {"a ZIP of something else", ziptest::Zip({{"readme.txt", "hi"}}), "not a workbook"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = ReadBook(c.bytes);
    EXPECT_FALSE(r.ok);
    // The container's messages name the entry at fault where there is one, which is why some of
    // the wanted pieces hold a path.
    EXPECT_NE(r.error.find(c.want), std::string::npos) << r.error;
  }
}

// --- .ods made here ---

std::string Ods(const std::string& styles, const std::string& tables) {
  // Styles and tables are pasted in as they are, so they have to use the prefixes declared here:
  // office, style, text, table and fo.
  const std::string content =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\">"
      "<office:automatic-styles>" + styles + "</office:automatic-styles>"
      "<office:body><office:spreadsheet>" + tables + "</office:spreadsheet></office:body></office:document-content>";
  // An .ods needs just these two entries here: the media type and the content.
  return ziptest::Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                       {"content.xml", content, true}});
}

TEST_F(WorkbookRead, OdsCellsSpansAndRepeats) {
  // The table style ta2 hides the sheet that uses it through table:display. The cell style ce1
  // aligns to the end and the middle.
  const std::string hiddenTable =
      "<style:style style:name=\"ta2\" style:family=\"table\"><style:table-properties table:display=\"false\"/></style:style>"
      "<style:style style:name=\"ce1\" style:family=\"table-cell\"><style:table-cell-properties style:vertical-align=\"middle\"/>"
      "<style:paragraph-properties fo:text-align=\"end\"/></style:style>";
  // The column definitions add up to 16384, and the last row is repeated 1048570 times, the way a
  // sheet is filled to its edge. Those empty repeats must not become cells. The text under the
  // covered cells, the note and the comment must not show, and the 2.00 has to come from the
  // paragraph, not from the value 2.
  const std::string table =
      "<table:table table:name=\"Hidden\" table:style-name=\"ta2\"><table:table-row><table:table-cell>"
      "<text:p>old</text:p></table:table-cell></table:table-row></table:table>"
      "<table:table table:name=\"Shown\">"
      "<table:table-column/><table:table-column table:visibility=\"collapse\"/>"
      "<table:table-column table:number-columns-repeated=\"16382\"/>"
      "<table:table-row><table:table-cell table:number-columns-spanned=\"3\" table:number-rows-spanned=\"2\" table:style-name=\"ce1\">"
      "<text:p>a<text:s text:c=\"3\"/>b<text:tab/>c</text:p><text:p>d<text:line-break/>e"
      "<text:span>f</text:span><text:note><text:note-body><text:p>note</text:p></text:note-body></text:note></text:p>"
      "<office:annotation><text:p>comment</text:p></office:annotation></table:table-cell>"
      "<table:covered-table-cell table:number-columns-repeated=\"2\"><text:p>stale</text:p></table:covered-table-cell>"
      "<table:table-cell table:number-columns-repeated=\"16381\"/></table:table-row>"
      "<table:table-row><table:covered-table-cell table:number-columns-repeated=\"3\"/>"
      "<table:table-cell office:value-type=\"float\" office:value=\"2\"><text:p>2.00</text:p></table:table-cell></table:table-row>"
      "<table:table-row table:visibility=\"collapse\"><table:table-cell><text:p>hidden</text:p></table:table-cell></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell table:number-columns-repeated=\"2\"><text:p>r</text:p></table:table-cell></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"
      "</table:table>";
  const Read r = ReadBook(Ods(hiddenTable, table));
  ASSERT_TRUE(r.ok) << r.error;
  // Column B is hidden: the span of three columns shows two.
  EXPECT_EQ(Grid(r.sheet), "a   b\tc/d/ef||\n||2.00\nr||\nr||\nmerge 0,0 2x2\n");
  // "end" is read as right and "middle" as centre.
  EXPECT_EQ(r.sheet.Cells[0].H, workbook::HAlign::Right);
  EXPECT_EQ(r.sheet.Cells[0].V, workbook::VAlign::Center);
  // The same book again, now by name: the hidden table can be read when it is asked for.
  EXPECT_EQ(Grid(ReadBook(Ods(hiddenTable, table), u"Hidden").sheet), "old\n");
  const Read unknown = ReadBook(Ods(hiddenTable, table), u"Other");
  EXPECT_NE(unknown.error.find("「Hidden」、「Shown」"), std::string::npos) << unknown.error;

  // A row of text repeated a million times breaks the cap on cells.
  const Read huge = ReadBook(Ods("", "<table:table table:name=\"T\"><table:table-row table:number-rows-repeated=\"1048576\">"
                                     "<table:table-cell table:number-columns-repeated=\"4\"><text:p>x</text:p></table:table-cell>"
                                     "</table:table-row></table:table>"));
  // 1048576 rows of four cells are 4194304 cells out of a few hundred bytes, so the repeats have
  // to be counted against the cap.
  EXPECT_FALSE(huge.ok);
  EXPECT_NE(huge.error.find("more cells than the limit"), std::string::npos) << huge.error;
}

}  // namespace
