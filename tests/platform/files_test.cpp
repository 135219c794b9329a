// Whole-file reading and the atomic replacement of the exchange and settings
// files, including the failure paths that must never damage the old file.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/ScratchDir.h"
#include "util/TextDecode.h"

namespace fs = std::filesystem;

namespace {

class ScratchDir : public ScratchDirTest {
 protected:
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }
};

using AtomicWrite = ScratchDir;
using FileQueries = ScratchDir;

TEST_F(AtomicWrite, ReplacesOrKeepsTheTarget) {
  struct Case {
    const char* what;
    const char* before;  // nullptr: no file yet
    std::string bytes;
    std::int64_t failAfter;
    bool ok;
  };
  const std::string big(300000, 'x');
  const Case cases[] = {
      // success
      {"new file", nullptr, "hq\r\n", -1, true},
      {"longer over shorter", "old", "new content\r\n", -1, true},
      {"shorter over longer", "old content that is long", "hq\r\n", -1, true},
      {"empty content", "old", "", -1, true},
      {"NUL bytes kept", nullptr, std::string("a\0b\r\n", 5), -1, true},
      {"limit equal to size", "old", "12345", 5, true},
      {"large content", "old", big, -1, true},
      // the write fails part-way: old content stays, nothing new appears
      {"fail at once", "old content", "new content", 0, false},
      {"fail after 3 bytes", "old content", "new content", 3, false},
      {"fail one byte short", "old", "12345", 4, false},
      {"fail on a new file", nullptr, "new content", 3, false},
      {"fail in a large write", "old", big, 200000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const String target = Path("JWC_TEMP.TXT");
    fs::remove(fs::path(target));
    if (c.before) Put(target, c.before);
    platform::testing::FailWritesAfter(c.failAfter);
    EXPECT_EQ(platform::WriteFileAtomic(target, c.bytes), c.ok);
    platform::testing::FailWritesAfter(-1);
    if (c.ok) {
      EXPECT_EQ(Get(target), c.bytes);
    } else if (c.before) {
      EXPECT_EQ(Get(target), c.before);
    } else {
      EXPECT_FALSE(fs::exists(fs::path(target)));
    }
    // No temporary file is left beside the target.
    const auto names = Listing();
    EXPECT_EQ(names, c.ok || c.before ? std::vector<std::string>{"JWC_TEMP.TXT"}
                                      : std::vector<std::string>{});
  }
}

TEST_F(AtomicWrite, FailsCleanlyWhereNoFileCanBe) {
  // A missing directory: nothing is created anywhere.
  EXPECT_FALSE(platform::WriteFileAtomic(Path("missing/JWC_TEMP.TXT"), "hq\r\n"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  // A directory in the way of the target stays a directory.
  fs::create_directory(dir_ / "sub");
  EXPECT_FALSE(platform::WriteFileAtomic(Path("sub"), "hq\r\n"));
  EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
  // An empty name is no file.
  EXPECT_FALSE(platform::WriteFileAtomic(String(), "hq\r\n"));
  EXPECT_EQ(Listing(), std::vector<std::string>{"sub"});
}

#ifndef _WIN32
// The longest name the file system allows (255 bytes) still gets replaced.
TEST_F(AtomicWrite, LongestFileName) {
  const String target = Path(std::string(255, 'n'));
  ASSERT_TRUE(platform::WriteFileAtomic(target, "one"));
  ASSERT_TRUE(platform::WriteFileAtomic(target, "two"));
  EXPECT_EQ(Get(target), "two");
  EXPECT_EQ(Listing().size(), 1u);
}
#endif

TEST_F(FileQueries, ReadExistsDelete) {
  const String file = Path("table.csv");
  const String dir = Path("folder");
  const String missing = Path("missing.csv");
  const String japanese = Path(fs::path(u"表データ.csv"));
  const std::string content("1,2\r\n\0\xFF\xFE", 9);
  Put(file, content);
  fs::create_directory(fs::path(dir));

  std::string bytes = "stale";
  EXPECT_TRUE(platform::ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, content);
  bytes = "stale";
  EXPECT_FALSE(platform::ReadWholeFile(missing, bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(platform::ReadWholeFile(dir, bytes));
  EXPECT_FALSE(platform::ReadWholeFile(String(), bytes));

  EXPECT_TRUE(platform::FileExists(file));
  EXPECT_FALSE(platform::FileExists(dir));
  EXPECT_FALSE(platform::FileExists(missing));
  EXPECT_FALSE(platform::FileExists(String()));

  // A name outside the ANSI code page goes through every call intact.
  ASSERT_TRUE(platform::WriteFileAtomic(japanese, "x"));
  EXPECT_TRUE(platform::FileExists(japanese));
  EXPECT_TRUE(platform::ReadWholeFile(japanese, bytes));
  EXPECT_EQ(bytes, "x");
  EXPECT_TRUE(fs::exists(dir_ / fs::path(u"表データ.csv")));

  EXPECT_TRUE(platform::DeleteFile(file));
  EXPECT_FALSE(fs::exists(fs::path(file)));
  EXPECT_FALSE(platform::DeleteFile(file));  // already gone
  EXPECT_FALSE(platform::DeleteFile(missing));
  EXPECT_FALSE(platform::DeleteFile(dir));
  EXPECT_TRUE(fs::is_directory(fs::path(dir)));
  EXPECT_TRUE(platform::DeleteFile(japanese));
  EXPECT_FALSE(platform::DeleteFile(String()));
}

// A read in pieces gives what a whole read gives, in full pieces but the
// last; it refuses what a whole read refuses, and starts over when retried.
TEST_F(FileQueries, ReadInPiecesGivesTheWholeFile) {
  const size_t k = platform::kReadPieceBytes;
  struct Read {
    bool ok = false;
    int starts = 0;
    bool rereadable = false;
    std::vector<size_t> sizes;
    std::string bytes;
    platform::FileError error;
  };
  auto read = [](const String& path, std::uint64_t limit, size_t stopAfter = SIZE_MAX) {
    Read r;
    r.ok = platform::ReadFileInPieces(
        path, limit, &r.error,
        [&](bool again) {
          ++r.starts;
          r.rereadable = again;
          r.sizes.clear();
          r.bytes.clear();
        },
        [&](std::string_view piece) {
          r.sizes.push_back(piece.size());
          r.bytes.append(piece);
          return r.sizes.size() < stopAfter;
        });
    return r;
  };
  for (const size_t size : {size_t{0}, size_t{1}, k - 1, k, k + 1, 2 * k + k / 2}) {
    SCOPED_TRACE(size);
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7 + i / 251);
    const String file = Path("f" + std::to_string(size));
    Put(file, content);
    const Read r = read(file, platform::kNoSizeLimit);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.starts, 1);
    EXPECT_TRUE(r.rereadable);
    EXPECT_TRUE(r.bytes == content);
    for (size_t i = 0; i + 1 < r.sizes.size(); ++i) EXPECT_EQ(r.sizes[i], k);
    EXPECT_EQ(r.sizes.size(), (size + k - 1) / k);
  }

  const String big = Path("big");
  Put(big, std::string(2 * k + 5, 'x'));
  Read r = read(big, 2 * k + 5);
  EXPECT_TRUE(r.ok);
  r = read(big, 2 * k + 4);  // refused before any piece
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.kind, platform::FileError::Kind::TooLarge);
  EXPECT_EQ(r.starts, 0);
  r = read(big, platform::kNoSizeLimit, 1);  // the reader stops early
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.bytes.size(), k);

  r = read(Path("missing"), platform::kNoSizeLimit);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.kind, platform::FileError::Kind::NotFound);
  fs::create_directory(fs::path(Path("folder")));
  r = read(Path("folder"), platform::kNoSizeLimit);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.starts, 0);

  // Failures that pass are tried again, each attempt from the start.
  platform::testing::FailReads(3);
  r = read(big, platform::kNoSizeLimit);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.bytes.size(), 2 * k + 5);
  platform::testing::FailReads(7);
  r = read(big, platform::kNoSizeLimit);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.kind, platform::FileError::Kind::System);
  platform::testing::FailReads(0);
}

#ifndef _WIN32
// A device gives its bytes once, and an endless one stops at the limit.
TEST_F(FileQueries, ReadInPiecesOfADevice) {
  bool rereadable = true;
  size_t got = 0;
  platform::FileError e;
  EXPECT_FALSE(platform::ReadFileInPieces(
      u"/dev/zero", 3 * platform::kReadPieceBytes + 1, &e,
      [&](bool again) { rereadable = again; },
      [&](std::string_view piece) {
        got += piece.size();
        return true;
      }));
  EXPECT_FALSE(rereadable);
  EXPECT_EQ(e.kind, platform::FileError::Kind::TooLarge);
  EXPECT_EQ(got, 3 * platform::kReadPieceBytes);
}
#endif

#ifndef _WIN32
// Symbolic links need no privilege here (they do on Windows).
TEST_F(FileQueries, SymbolicLinkCountsWhenItsTargetIsAFile) {
  Put(Path("target.txt"), "x");
  fs::create_symlink(dir_ / "target.txt", dir_ / "good");
  fs::create_symlink(dir_ / "gone.txt", dir_ / "dangling");
  fs::create_directory_symlink(dir_, dir_ / "dirlink");
  EXPECT_TRUE(platform::FileExists(Path("good")));
  EXPECT_FALSE(platform::FileExists(Path("dangling")));
  EXPECT_FALSE(platform::FileExists(Path("dirlink")));
}
#endif

#ifdef _WIN32
// A file that another program is still writing is not read half-done.
TEST_F(FileQueries, FileOpenForWritingIsNotRead) {
  const String file = Path("busy.txt");
  std::string bytes;
  {
    std::ofstream writer(fs::path(file), std::ios::binary);
    writer << "half" << std::flush;
    EXPECT_FALSE(platform::ReadWholeFile(file, bytes));
  }
  EXPECT_TRUE(platform::ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "half");
}
#endif

TEST(ExecutablePath, NamesThisTestProgram) {
  const String exe = platform::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(platform::FileExists(exe));
  EXPECT_NE(Utf16ToUtf8(exe).find("platform_files_test"), std::string::npos) << Utf16ToUtf8(exe);
}

// The fixture path is a Unix path; under Wine it must open as it is.
TEST(FixtureFile, ReadsAndSplitsAnAnsiTable) {
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(
      Utf8ToUtf16(Q362_FIXTURES "platform/cp932_lines.txt"), bytes));
  TextEncoding encoding = TextEncoding::Utf8Bom;
  const auto lines = SplitTextLines(DecodeByBom(bytes, &encoding));
  EXPECT_EQ(encoding, TextEncoding::Ansi);
  EXPECT_EQ(lines, (std::vector<String>{u"a\\,\uFF5E", u"\u2460", u"表ソ", u"end"}));
}

}  // namespace
