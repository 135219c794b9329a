// Option parsing shared by the q362cli subcommands.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/CliArgs.h"

namespace {

// Runs cli::ParseArgs over short argument lists and checks the values, flags and positionals it
// returns, the error line it prints when it returns nothing, and the decoding of path arguments.
// The parsing tests share this table: the first list holds the options that take a value, the
// second the flags that take none.
const cli::KnownOptions kKnown{{"--exchange", "--out"}, {"--right-align"}};

TEST(CliArgs, OptionsFlagsAndPositionals) {
  struct {
    std::vector<std::string> args;
    std::string exchange, out;
    bool rightAlign, help;
    std::vector<std::string> positionals;
  } cases[] = {
      {{"--exchange", "a b.txt", "--out=c"}, "a b.txt", "c", false, false, {}},
      {{"--exchange=x=y", "--right-align"}, "x=y", "", true, false, {}},
      {{"--exchange", "--out"}, "--out", "", false, false, {}},  // a value may look like an option
      {{"--exchange=", "-h"}, "", "", false, true, {}},
      {{"p1", "-", "--exchange", "e", "--", "--out", "-h"}, "e", "", false, false,
       {"p1", "-", "--out", "-h"}},
      {{"--exchange", "first", "--exchange", "second"}, "second", "", false, false, {}},
  };
  // `--exchange=x=y` is split at the first `=`, so the value is `x=y`. A bare `--` ends the
  // options, which makes the `-h` after it a positional, and a repeated option keeps its last
  // value. An absent option and an empty one both read as an empty string.
  for (const auto& c : cases) {
    const auto p = cli::ParseArgs("t", c.args, kKnown);
    ASSERT_TRUE(p.has_value()) << c.args[0];
    EXPECT_EQ(p->Value("--exchange"), c.exchange) << c.args[0];
    EXPECT_EQ(p->Value("--out"), c.out) << c.args[0];
    EXPECT_EQ(p->Has("--right-align"), c.rightAlign) << c.args[0];
    EXPECT_EQ(p->Has("--help"), c.help) << c.args[0];
    EXPECT_EQ(p->positionals, c.positionals) << c.args[0];
  }
}

TEST(CliArgs, UsageErrorsNameTheCommand) {
  struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--exchange"}, "q362cli t: --exchange needs a value"},
      {{"--bogus"}, "q362cli t: unknown option '--bogus'"},
      {{"-x"}, "q362cli t: unknown option '-x'"},
      {{"--right-align=yes"}, "q362cli t: --right-align takes no value"},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    const auto p = cli::ParseArgs("t", c.args, kKnown);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(p.has_value()) << c.args[0];
    // Only the start is compared, so more text may follow the message on its line.
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
  }
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(cli::UsageError("draw", "bad"), 2);
  ::testing::internal::GetCapturedStderr();
}

TEST(CliArgs, PathsMustBeUtf8) {
  EXPECT_EQ(cli::PathFromArg("/tmp/図面 ü.txt"), std::optional<String>(u"/tmp/図面 ü.txt"));
  // The byte 0xFF occurs nowhere in UTF-8; such a path gives no value rather than one with a
  // substituted character.
  EXPECT_EQ(cli::PathFromArg("/tmp/\xff.txt"), std::nullopt);
  EXPECT_EQ(cli::PathFromArg("/tmp/\xe5\x9b.txt"), std::nullopt);  // cut short
}

}  // namespace
