// extract to the clipboard puts an HTML table with the merged ranges beside
// the tab-separated text; a workbook goes to a file only.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/Extract.h"
#include "platform/Platform.h"
#include "tests/support/ScratchDir.h"
#include "util/TextDecode.h"

namespace {

// A table of three columns: a heading across all of them, and a cell
// joined over two rows.
const char kExchange[] =
    "0 30 60 30\r\n0 20 60 20\r\n20 10 60 10\r\n0 0 60 0\r\n"
    "0 30 0 0\r\n20 20 20 0\r\n40 20 40 0\r\n60 30 60 0\r\n"
    "ch 25 23 10 0 \"heading\r\nch 1 8 10 0 \"A\r\nch 21 13 10 0 \"P-1\r\n"
    "ch 41 13 10 0 \"2\r\nch 21 3 10 0 \"P-2\r\nch 41 3 10 0 \"3\r\n";

// Runs the extract command on a small drawing and reads back what reached the clipboard or the
// output file. Each test writes its own exchange file into the scratch folder, and TearDown
// returns to the real clipboard before the base class tears down.
class ExtractClipboard : public ScratchDirTest {
 protected:
  std::string Exchange() {
    const auto path = dir_ / "JWC_TEMP.TXT";
    // The unnamed stream is destroyed at the end of this statement, so the file is closed before
    // its path is handed on.
    std::ofstream(path, std::ios::binary) << kExchange;
    return path.string();
  }
  void TearDown() override {
    platform::testing::UseRealClipboard();
    ScratchDirTest::TearDown();
  }
};

TEST_F(ExtractClipboard, TextAndHtmlWithTheMergedRanges) {
  platform::testing::SetClipboard(std::nullopt);
  ExtractRun run;
  ASSERT_EQ(RunExtract({"--exchange", Exchange(), "--clipboard"}, run), 0);
  // A merged range keeps its text in the top left cell and leaves the others empty: the heading is
  // followed by two tabs, and the last row opens with a tab where A reaches down from the row
  // above.
  EXPECT_EQ(Utf16ToUtf8(platform::ClipboardText().value_or(u"")),
            "heading\t\t\r\nA\tP-1\t2\r\n\tP-2\t3\r\n");
  const std::string html = platform::testing::ReplacedClipboardHtml().value_or("");
  EXPECT_NE(html.find("<td colspan=\"3\""), std::string::npos) << html;
  EXPECT_NE(html.find("<td rowspan=\"2\""), std::string::npos) << html;
  EXPECT_NE(html.find(">P-2</td>"), std::string::npos) << html;
}

TEST_F(ExtractClipboard, AWorkbookGoesToAFileOnly) {
  const std::string exchange = Exchange();
  const std::string out = (dir_ / "t.xlsx").string();
  const std::vector<std::vector<std::string>> refused = {
      {"--exchange", exchange, "--format", "xlsx"},
      {"--exchange", exchange, "--format", "xlsx", "--out", "-"},
      {"--exchange", exchange, "--format", "xlsx", "--clipboard"},
      {"--exchange", exchange, "--format", "xlsx", "--out", out, "--encoding", "ansi"},
  };
  // These runs come before the accepted one, which creates the same output file and would defeat
  // the check that none exists.
  for (const auto& args : refused) {
    ExtractRun run;
    EXPECT_EQ(RunExtract(args, run), 2) << args.size();
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  ExtractRun run;
  ASSERT_EQ(RunExtract({"--exchange", exchange, "--format", "xlsx", "--out", out}, run), 0);
  std::ifstream in(out, std::ios::binary);
  // An xlsx is a ZIP archive and starts with these four bytes. The buffer begins as NULs, so a
  // file that is too short cannot match.
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, std::string("PK\x03\x04", 4));
}

}  // namespace
