// The file and keyboard helpers: an empty name is never a file, and the rest
// is asked of the operating system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ScratchDir.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"

namespace {

namespace fs = std::filesystem;

class FileHelpers : public ScratchDirTest {
 protected:
  String Name(const char* leaf) const { return Path(leaf); }
  void Create(const char* leaf) const { Put(dir_ / leaf, "1.5,2\n"); }
};

TEST_F(FileHelpers, FileExistsSafe) {
  Create("table.csv");
  // The folder really exists, so the false result below comes from its kind and not from a missing
  // name.
  fs::create_directory(dir_ / "folder");
  EXPECT_TRUE(FileExistsSafe(Name("table.csv")));
  EXPECT_FALSE(FileExistsSafe(Name("missing.csv")));
  EXPECT_FALSE(FileExistsSafe(Name("folder")));  // a directory is no file
  EXPECT_FALSE(FileExistsSafe(u""));
}

TEST_F(FileHelpers, FileExistsSafeWithJapaneseName) {
  const char16_t leaf[] = u"\u8868.csv";  // 表.csv
  const fs::path path = dir_ / fs::path(std::u16string(leaf));
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // check. The path is built from UTF-16 because Create takes only narrow names.
  std::ofstream(path) << "x\n";
  EXPECT_TRUE(FileExistsSafe(path.u16string()));
}

TEST_F(FileHelpers, DeleteFileSafe) {
  Create("JWC_TEMP.TXT");
  EXPECT_TRUE(DeleteFileSafe(Name("JWC_TEMP.TXT")));
  // Asks the file system directly, so a true result without an actual deletion would be caught.
  EXPECT_FALSE(fs::exists(dir_ / "JWC_TEMP.TXT"));
  EXPECT_FALSE(DeleteFileSafe(Name("JWC_TEMP.TXT")));  // already gone
  EXPECT_FALSE(DeleteFileSafe(Name("no/such/dir/file.txt")));
  EXPECT_FALSE(DeleteFileSafe(u""));
}

TEST(EscPressed, FollowsTheKeyState) {
  bool held = false;
  platform::testing::SetEscState([&held] { return held; });
  EXPECT_FALSE(EscPressed());
  held = true;
  EXPECT_TRUE(EscPressed());
  held = false;
  EXPECT_FALSE(EscPressed());
  // The installed lambda refers to the local variable held, so it must be replaced before the test
  // returns. EXPECT checks do not leave the function on failure, so this line is still reached.
  platform::testing::SetEscState({});
}

}  // namespace
