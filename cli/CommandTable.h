// The shape of the q362cli command line in one place: every subcommand with
// its options, their help (a message key, both languages) and the exit codes.
// The option parser, `--help` and the check of the README and the guides all
// read this table. To add an option, add a row to its command here and its
// help to the message catalogue under "q362cli: usage and files".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/CliArgs.h"

namespace cli {

struct OptionSpec {
  const char* name;     // "--exchange"
  const char* value;    // what it takes, "PATH"; nullptr for a flag
  const char* helpKey;  // its help in the catalogue; lines apart by '\n'
};

struct CommandSpec {
  const char* name;            // "draw"
  const char* usage;           // the arguments after the name, as typed
  const char* summaryKey;      // one line for the list of commands
  const char* descriptionKey;  // the paragraph of the command's own help
  std::vector<OptionSpec> options;
};

// The exit codes of every subcommand and of q362x: 0, 1 and 2, each with the
// catalogue key of what it means.
struct ExitCodeSpec {
  int code;
  const char* key;
};
const std::vector<ExitCodeSpec>& ExitCodes();

// Every subcommand, in the order the help lists them.
const std::vector<CommandSpec>& Commands();
// The subcommand called `name`; nullptr when there is none.
const CommandSpec* FindCommand(std::string_view name);
// The options `spec` knows, for ParseArgs.
KnownOptions Known(const CommandSpec& spec);

// The help of q362cli as a whole, and of one subcommand, in the user's
// language (UTF-8).
std::string OverviewHelp();
std::string CommandHelp(const CommandSpec& spec);

// The tables of the README and the guides, in the current language: one
// Markdown table per subcommand (its options), then one of the exit codes. A
// test checks that every document holds them word for word.
std::vector<std::string> MarkdownTables();

}  // namespace cli
