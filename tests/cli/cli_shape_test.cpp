// The shape of the command line: the README and the guides hold the tables
// made from the one table of subcommands; what counts as an exchange file;
// what counts as a table that is text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/CommandTable.h"
#include "cli/ReadExchange.h"
#include "cli/TableSniff.h"
#include "tests/support/ScratchDir.h"
#include "util/Messages.h"
#include "util/TextDecode.h"

namespace {

namespace fs = std::filesystem;

// Compares the bundled documents and examples with what the cli functions produce or decide. One
// test looks for each generated Markdown table in the documents, two feed single lines and whole
// files to the exchange-format checks, and the last sorts table bytes into kinds. This reader
// climbs two folders from the fixtures to reach a source file and opens it in binary, so line ends
// stay as stored; a file that cannot be opened comes back as an empty string.
std::string ReadSource(const std::string& relative) {
  std::ifstream in(fs::path(Q362_FIXTURES) / ".." / ".." / relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(CliShape, DocumentsHoldTheTablesOfOptionsAndExitCodes) {
  struct Doc {
    const char* path;
    msg::Lang lang;
  } docs[] = {{"README.md", msg::Lang::En},
              {"docs/guide.en.md", msg::Lang::En},
              {"docs/guide.ja.md", msg::Lang::Ja}};
  for (const Doc& d : docs) {
    const std::string text = ReadSource(d.path);
    ASSERT_FALSE(text.empty()) << d.path;
    // The tables are made in the current language, so it has to be set before they are asked for.
    msg::SetLanguage(d.lang);
    for (const std::string& table : cli::MarkdownTables()) {
      EXPECT_NE(text.find(table), std::string::npos)
          << d.path << " lacks this table (or it is out of date):\n" << table;
    }
  }
  // The language setting outlives the test, so it goes back to English for whatever runs next in
  // the process.
  msg::SetLanguage(msg::Lang::En);
}

TEST(CliShape, ExchangeLines) {
  struct {
    const char* line;
    bool exchange;
  } cases[] = {
      // command lines of the host and of the tool
      {"hk 0", true},
      {"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", true},
      {"hp1 25 172", true},
      {"lg0", true},
      {"ly1", true},
      {"cn\"$<font name>", true},
      {"hp2ln 10 20", true},
      {"cn5", true},
      {"ch 25 180 10 0 \"text", true},
      {"pt 1 2", true},
      {"hq", true},
      {"  10 10 287 10", true},  // a line: four numbers
      {"-1.5e3 +2 .5 3.", true},
      // table rows
      {"10,10,287,10", false},
      {"10 10 287", false},
      {"10 10 287 10 5", false},
      {"記号,能力,台数", false},
      {"a b c d", false},
      {"lg,ly,lc", false},
      {"\"hk\",1", false},
      {"", false},
      {"1 2 3 x", false},
      {"lcd,monitor", false},
      {"lgx 1", false},
      {"pen 3", false},
      {"cnc milling", false},
  };
  // Starting with a command's letters is not enough: `lg0` passes but `lgx 1` does not. A line of
  // bare numbers needs exactly four of them split by blanks, so three, five or comma-separated
  // ones count as table rows.
  for (const auto& c : cases) EXPECT_EQ(cli::IsExchangeLine(c.line), c.exchange) << c.line;
}

class CliShapeFiles : public ScratchDirTest {};

TEST_F(CliShapeFiles, ExchangeFilesAndTheirLookAlikes) {
  // The far command line begins 700,005 bytes in (300,002 + 400,003), so a look at the file's
  // start alone would miss it. The UTF-16 samples pass their length because they hold NUL bytes,
  // and `\0` is kept apart from a following digit 0, which would otherwise join the escape.
  struct {
    const char* what;
    std::string bytes;
    bool exchange;
  } cases[] = {
      {"empty", "", true},
      {"the host's", ReadSource("examples/JWC_TEMP.TXT"), true},
      {"the sample table", ReadSource("examples/sample_table.csv"), false},
      {"a table, then one command line far below",
       std::string(300000, 'x') + "\r\n" + std::string(400000, 'a') + ",b\nhk 0\n", true},
      {"a command line cut by no line end at the end", "a,b\r\nhq", true},
      {"blank lines only", "\r\n\r\n", false},
      {"UTF-8 with its mark", "\xEF\xBB\xBFhk 0\r\n", true},
      {"UTF-16 LE", std::string("\xFF\xFEh\0k\0 \0" "0\0\r\0\n\0", 14), true},
      {"UTF-16 BE", std::string("\xFE\xFF\0h\0k\0 \0" "0", 10), true},
      {"UTF-16 LE table", std::string("\xFF\xFE" "a\0,\0b\0", 8), false},
  };
  for (const auto& c : cases) {
    const String path = Path(u"x.txt");
    ASSERT_TRUE(platform::WriteFileAtomic(path, c.bytes));
    EXPECT_EQ(cli::LooksLikeExchangeFile(path), c.exchange) << c.what;
  }
}

TEST(CliShape, TablesThatAreNotText) {
  using K = cli::TableBytesKind;
  struct {
    const char* what;
    std::string bytes;
    K kind;
  } cases[] = {
      {"CSV", "a,b\r\n1,2\r\n", K::Text},
      {"CP932", "\x8B\x4C\x8D\x86,b\r\n", K::Text},
      {"UTF-16 with its mark", std::string("\xFF\xFE" "a\0,\0b\0", 8), K::Text},
      {"UTF-16 without a mark", std::string("a\0,\0b\0", 6), K::Nul},
      {"a NUL after the first bytes", std::string(5000, 'a') + std::string(1, '\0'), K::Text},
      {"xlsx or ods", std::string("PK\x03\x04\x14\0", 6), K::Zip},
      {"old xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", K::Binary},
      {"PDF", "%PDF-1.7\n", K::Binary},
      {"PNG", "\x89PNG\r\n\x1A\n", K::Binary},
      {"empty", "", K::Text},
  };
  // A byte order mark outranks NUL bytes: the same UTF-16 `a,b` is Text with the mark and Nul
  // without it. A NUL 5,000 bytes in does not change the kind.
  for (const auto& c : cases) {
    std::string what;
    EXPECT_EQ(cli::SniffTableBytes(c.bytes, &what), c.kind) << c.what;
  }
}

}  // namespace
