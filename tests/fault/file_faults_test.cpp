// Faults injected into real writes and reads: a write that fails after every
// number of bytes, reads that fail for a while, temporary files left by killed
// runs, links, devices and sources that never end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

#include "app/DatFile.h"
#include "table/TableLayout.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/TextDecode.h"

namespace fs = std::filesystem;

namespace {

std::string Get(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void Put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("q362-fault-" + std::string(info->name()) + "-" + std::to_string(serial++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    platform::testing::FailWritesAfter(-1);
    platform::testing::FailReads(0);
    platform::testing::FailReadsAfter(0, 0);
    platform::testing::BeforeEachRead(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Temporary files of writes left in the folder.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("~q362-", 0) == 0) names.push_back(name);
    }
    return names;
  }
  fs::path dir_;
};

// The host's realistic file with a table drawn into it: the output buffer of
// a real OK, in the encoding the host's file came in.
void DrawIntoHostFile(TJGdata& jg, const fs::path& host) {
  ASSERT_TRUE(jg.OpenTempFile(host.u16string()));
  jg.S_Init();
  TableGrid grid;
  MemoToGridLines({u"品名,数量,単価", u"ボルト M8,120,35.5", u"ナット,80,12"}, grid);
  DrawTable(jg, grid, TableMargins{0.5, 0.5, 1, 1}, 1);
}

// Whatever byte a write fails at, the file is the complete new content or,
// as the host expects after a failed write, gone; never a part, and no
// temporary file stays.
TEST_F(Faults, WriteFailingAfterEveryByteCount) {
  const fs::path exchange = dir_ / "JWC_TEMP.TXT";
  const std::string host = Get(fs::path(Q362_FIXTURES) / "exchange" / "host_realistic.txt");
  ASSERT_FALSE(host.empty());
  Put(exchange, host);
  TJGdata jg;
  DrawIntoHostFile(jg, exchange);
  ASSERT_TRUE(jg.SaveTempFile(exchange.u16string()));
  const std::string drawn = Get(exchange);

  const fs::path dat = dir_ / "q362.dat";
  TDatSettings s;
  s.left = -120;
  s.teFile = u"C:\\表\\部品.csv";
  s.mg1 = 1.5;
  const std::string settings = DatFileBytes(s);

  struct Target {
    const char* what;
    fs::path path;
    std::string old, fresh;
    std::function<bool()> write;
  };
  // The host's file rewritten as it stands, its lines made in small parts
  // while the file is written.
  auto rewrite = [&] {
    TJGdata g;
    if (!g.OpenTempFile(exchange.u16string())) return false;
    g.S_Init();
    return g.SaveEntAll(exchange.u16string(), false, TJGdata::kNoOverrides, nullptr, 64);
  };
  Put(exchange, host);
  ASSERT_TRUE(rewrite());
  const std::string rewritten = Get(exchange);
  ASSERT_GT(rewritten.size(), 4 * 64u);

  const Target targets[] = {
      {"exchange file", exchange, host, drawn,
       [&] { return jg.SaveTempFile(exchange.u16string()); }},
      {"exchange file written in parts", exchange, host, rewritten, rewrite},
      {"settings file", dat, "\xEF\xBB\xBF" "1\r\n2\r\n", settings,
       [&] { return WriteDatFile(dat.u16string(), s); }},
  };
  for (const Target& t : targets) {
    // Every byte count for the short file; for the long one every count
    // near its ends and a prime stride between.
    std::vector<std::int64_t> counts;
    const auto size = static_cast<std::int64_t>(t.fresh.size());
    for (std::int64_t n = 0; n <= size + 1; n += (n < 64 || n > size - 64) ? 1 : 97)
      counts.push_back(n);
    for (std::int64_t n : counts) {
      SCOPED_TRACE(std::string(t.what) + " failing after " + std::to_string(n) + " bytes");
      Put(t.path, t.old);
      platform::testing::FailWritesAfter(n);
      const bool ok = t.write();
      platform::testing::FailWritesAfter(-1);
      EXPECT_EQ(ok, n >= size);
      if (ok) {
        EXPECT_EQ(Get(t.path), t.fresh);
      } else {
        EXPECT_FALSE(fs::exists(t.path));
      }
      EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    }
  }
}

// A failed write says what failed and why, in the system's words.
TEST_F(Faults, FailuresNameTheCause) {
  platform::FileError e;
  EXPECT_FALSE(platform::WriteFileAtomic((dir_ / "no folder" / "x.txt").u16string(), "x", &e));
  EXPECT_TRUE(e);
  EXPECT_EQ(e.action, "creating a temporary file beside it");
  EXPECT_FALSE(e.reason.empty());

  platform::testing::FailWritesAfter(1);
  EXPECT_FALSE(platform::WriteFileAtomic((dir_ / "x.txt").u16string(), "xyz", &e));
  EXPECT_EQ(e.action, "writing");
  EXPECT_NE(e.Text().find(e.reason), std::string::npos);
  platform::testing::FailWritesAfter(-1);

  std::string bytes;
  EXPECT_FALSE(platform::ReadWholeFile((dir_ / "none").u16string(), bytes, 100, &e));
  EXPECT_EQ(e.kind, platform::FileError::Kind::NotFound);
  Put(dir_ / "big", std::string(101, 'x'));
  EXPECT_FALSE(platform::ReadWholeFile((dir_ / "big").u16string(), bytes, 100, &e));
  EXPECT_EQ(e.kind, platform::FileError::Kind::TooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(platform::ReadWholeFile((dir_ / "big").u16string(), bytes, 101, &e));
  EXPECT_EQ(bytes.size(), 101u);
}

// A read that fails for a moment (another program still closing the file) is
// tried again; one that keeps failing is reported, and the exchange reader
// tells it apart from a missing file.
TEST_F(Faults, ReadRetriesThenReports) {
  const fs::path exchange = dir_ / "JWC_TEMP.TXT";
  Put(exchange, "0 0 10 0\r\n");
  struct Case {
    int failures;
    bool read;
  };
  for (const Case c : {Case{0, true}, Case{3, true}, Case{6, true}, Case{7, false}}) {
    SCOPED_TRACE(c.failures);
    platform::testing::FailReads(c.failures);
    TJGdata jg;
    platform::FileError e;
    EXPECT_EQ(jg.OpenTempFile(exchange.u16string(), &e), c.read);
    EXPECT_EQ(jg.EntLineN, c.read ? 1 : 0);
    if (!c.read) {
      EXPECT_EQ(e.kind, platform::FileError::Kind::System);
    }
  }
  platform::testing::FailReads(0);
  TJGdata jg;
  platform::FileError e;
  EXPECT_FALSE(jg.OpenTempFile((dir_ / "missing.txt").u16string(), &e));
  EXPECT_EQ(e.kind, platform::FileError::Kind::NotFound);
}

// The exchange file is read twice: once to count the room its lists need,
// once to parse it. Whatever the file became in between is what is read.
TEST_F(Faults, ExchangeFileChangesBetweenReadings) {
  const fs::path exchange = dir_ / "JWC_TEMP.TXT";
  auto lines = [](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "0 0 " + std::to_string(i) + " 1\r\n";
    return s;
  };
  struct Case {
    const char* what;
    std::string before, after;  // after: empty = the file is gone
    bool read;
    Integer lines, texts;
    bool utf8;
  };
  const Case cases[] = {
      {"grows", lines(1000), lines(100000), true, 100000, 0, false},
      {"shrinks", lines(100000), lines(10), true, 10, 0, false},
      {"becomes UTF-8", lines(10), "\xEF\xBB\xBF" "ch 1 2 3 4 \"\xE8\xA1\xA8\r\n", true, 0, 1, true},
      {"loses its mark", "\xEF\xBB\xBF" + lines(10), lines(5), true, 5, 0, false},
      {"is gone", lines(100000), "", false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(exchange, c.before);
    int reads = 0;
    platform::testing::BeforeEachRead([&] {
      if (++reads != 2) return;
      if (c.after.empty()) {
        fs::remove(exchange);
      } else {
        Put(exchange, c.after);
      }
    });
    TJGdata jg;
    platform::FileError e;
    EXPECT_EQ(jg.OpenTempFile(exchange.u16string(), &e), c.read);
    platform::testing::BeforeEachRead(nullptr);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(jg.EntLineN, c.lines);
    EXPECT_EQ(jg.EntTextN, c.texts);
    EXPECT_EQ(jg.MojiCode, c.utf8);
    if (c.lines > 0) {
      EXPECT_EQ(jg.EntLine[c.lines - 1].x2, c.lines - 1);
    }
    if (c.texts > 0) {
      EXPECT_EQ(jg.EntText[0].st, u"表");
    }
    if (!c.read) {
      EXPECT_EQ(e.kind, platform::FileError::Kind::NotFound);
    }
  }
}

// A parsing reading that fails part-way is tried again from the start: the
// object starts over and ends as one clean reading leaves it; once every
// attempt failed it is left empty and the failure is reported. The same for
// a file of one piece and for a big one, whose lines are split on a second
// thread; what that thread throws reaches the caller.
TEST_F(Faults, ExchangeReadFailingPartWay) {
  const fs::path exchange = dir_ / "JWC_TEMP.TXT";
  auto file = [](size_t lines) {
    std::string s = "\xEF\xBB\xBF" "hk 2\r\nch 1 2 3 4 \"\xE8\xA1\xA8\r\n";
    for (size_t i = 0; i < lines; ++i) s += "0 0 " + std::to_string(i) + " 1\r\n";
    return s;
  };
  struct Case {
    const char* what;
    size_t lines;
    int failures;  // attempts that fail part-way; a reading makes seven
    bool read;
  };
  const Case cases[] = {
      {"one piece, fails once", 100, 1, true},
      {"one piece, fails always", 100, 7, false},
      {"many pieces, fails twice", 200000, 2, true},
      {"many pieces, fails always", 200000, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(exchange, file(c.lines));
    int reads = 0;
    // The parsing reading, the second, fails after its first piece or three.
    const std::uint64_t after = c.lines > 1000 ? 3 * platform::kReadPieceBytes : 1;
    platform::testing::BeforeEachRead([&] {
      if (++reads == 2) platform::testing::FailReadsAfter(after, c.failures);
    });
    TJGdata jg;
    platform::FileError e;
    EXPECT_EQ(jg.OpenTempFile(exchange.u16string(), &e), c.read);
    platform::testing::BeforeEachRead(nullptr);
    platform::testing::FailReadsAfter(0, 0);
    EXPECT_EQ(reads, 1 + std::min(c.failures + 1, 7));
    const Integer lines = c.read ? static_cast<Integer>(c.lines) : 0;
    EXPECT_EQ(jg.EntLineN, lines);
    EXPECT_EQ(jg.EntTextN, c.read ? 1 : 0);
    EXPECT_EQ(jg.EntN, c.read ? lines + 1 : 0);
    EXPECT_EQ(jg.MojiCode, c.read);
    EXPECT_EQ(jg.Jikukaku, c.read ? 2.0 : 0.0);
    if (c.read) {
      EXPECT_EQ(jg.EntLine[lines - 1].x2, lines - 1);
    } else {
      EXPECT_EQ(e.kind, platform::FileError::Kind::System);
    }
  }

  int reads = 0;
  platform::testing::BeforeEachRead([&] {
    if (++reads == 2) throw std::runtime_error("the reading thread gives up");
  });
  TJGdata jg;
  EXPECT_THROW(jg.OpenTempFile(exchange.u16string()), std::runtime_error);
  platform::testing::BeforeEachRead(nullptr);
  EXPECT_EQ(reads, 2);
}

// The pieces of a read end anywhere: inside a double-byte character, inside
// a UTF-8 character, between CR and LF. The lines are the same.
TEST_F(Faults, ExchangeReadCutsInsideCharacters) {
  const fs::path exchange = dir_ / "JWC_TEMP.TXT";
  const size_t k = platform::kReadPieceBytes;
  const std::string head = "ch 1 2 3 4 \"a";
  struct Case {
    const char* what;
    std::string bom, ch;  // the character the piece cuts, as bytes
    std::vector<String> texts;
  };
  const Case cases[] = {
      {"UTF-8, three bytes", "\xEF\xBB\xBF", "\xE8\xA1\xA8", {u"a表b", u"z"}},
      {"UTF-8, four bytes", "\xEF\xBB\xBF", "\xF0\x9F\x98\x80", {u"a\U0001F600b", u"z"}},
      {"code page 932, a trail byte that is a backslash", "", "\x95\x5C", {u"a表b", u"z"}},
      {"code page 932, a half-width kana", "", "\xB1\x82\xA0", {u"aｱあb", u"z"}},
      {"CR LF", "", "\r\n", {u"a", u"z"}},
  };
  for (const Case& c : cases) {
    for (size_t cut = 1; cut < c.ch.size(); ++cut) {
      SCOPED_TRACE(std::string(c.what) + ", cut after byte " + std::to_string(cut));
      // A filler line puts the character across the end of the first piece.
      const size_t filler = k - cut - c.bom.size() - head.size();
      const std::string bytes = c.bom + std::string(filler - 2, 'x') + "\r\n" + head + c.ch +
                                "b\r\nch 5 6 7 8 \"z\r\n";
      ASSERT_EQ(bytes.substr(k - cut, c.ch.size()), c.ch);
      Put(exchange, bytes);
      TJGdata jg;
      ASSERT_TRUE(jg.OpenTempFile(exchange.u16string()));
      std::vector<String> texts;
      for (Integer i = 0; i < jg.EntTextN; ++i) texts.emplace_back(jg.EntText[i].st);
      EXPECT_EQ(texts, c.texts);
    }
  }
}

// Temporary files of killed runs go at the next write in their folder; one
// that a running write owns stays.
TEST_F(Faults, StaleTemporaryFilesAreRemoved) {
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  const fs::path stale = dir_ / "~q362-999999-0.tmp";     // no such process runs
  const fs::path foreign = dir_ / "~other-1.tmp";          // not ours
  Put(stale, "half a file");
  Put(foreign, "x");
#ifndef _WIN32
  const fs::path owned = dir_ / "~q362-1-7.tmp";
  Put(owned, "being written");
  const int fd = ::open(owned.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // as a running write holds it
#else
  const fs::path owned = dir_ / ("~q362-" + std::to_string(::GetCurrentProcessId()) + "-99.tmp");
  Put(owned, "being written");
#endif
  ASSERT_TRUE(platform::WriteFileAtomic(target.u16string(), "hq\r\n"));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(foreign));
  EXPECT_TRUE(fs::exists(owned));
#ifndef _WIN32
  ::close(fd);
#endif
  EXPECT_EQ(Get(target), "hq\r\n");
}

#ifndef _WIN32
// A write goes where the user pointed: through a link to its file (the link
// stays), straight into a device, and keeps the replaced file's permissions.
TEST_F(Faults, WritesFollowLinksAndKeepDevices) {
  const fs::path real = dir_ / "real.txt";
  const fs::path link = dir_ / "JWC_TEMP.TXT";
  Put(real, "old");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink("real.txt", link);
  ASSERT_TRUE(platform::WriteFileAtomic(link.u16string(), "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Get(real), "new");
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A link to a file not there yet creates that file.
  const fs::path dangling = dir_ / "out.txt";
  fs::create_symlink("made.txt", dangling);
  ASSERT_TRUE(platform::WriteFileAtomic(dangling.u16string(), "made"));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(Get(dir_ / "made.txt"), "made");

  // A failed write's removal takes the file, not the link.
  ASSERT_TRUE(platform::DeleteFile(link.u16string()));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(real));

  // Devices stay devices.
  ASSERT_TRUE(platform::WriteFileAtomic(u"/dev/null", "x"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  platform::FileError e;
  EXPECT_FALSE(platform::WriteFileAtomic(u"/dev/full", "x", &e));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(e.action, "writing");
}

// Sources without an end are refused once they pass the limit, not read
// until the memory is gone.
TEST_F(Faults, EndlessSourcesStopAtTheLimit) {
  std::string bytes;
  platform::FileError e;
  EXPECT_FALSE(platform::ReadWholeFile(u"/dev/zero", bytes, 1 << 20, &e));
  EXPECT_EQ(e.kind, platform::FileError::Kind::TooLarge);
  EXPECT_LE(bytes.capacity(), size_t{4} << 20);

  // A pipe that a writer keeps filling (and that the reader leaves early).
  ::signal(SIGPIPE, SIG_IGN);
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    const std::string chunk(65536, 'a');
    while (!stop && fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
  });
  EXPECT_FALSE(platform::ReadWholeFile(fifo.u16string(), bytes, 1 << 20, &e));
  EXPECT_EQ(e.kind, platform::FileError::Kind::TooLarge);
  stop = true;
  writer.join();
}
#endif

}  // namespace
