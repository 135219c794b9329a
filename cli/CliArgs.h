// Argument handling shared by the q362cli subcommands: options given as
// "--name VALUE" or "--name=VALUE", flags, positionals, usage errors, paths.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Types.h"
#include "platform/Platform.h"

namespace cli {

// Which options a subcommand knows. "--help" and "-h" are always known.
struct KnownOptions {
  std::vector<std::string> valued;  // take a value: "--out PATH" or "--out=PATH"
  std::vector<std::string> flags;   // take none: "--right-align"
};

struct ParsedArgs {
  std::map<std::string, std::string> values;  // by option name, "--out"; last wins
  std::set<std::string> flags;                // flag names given ("--help" for -h too)
  std::vector<std::string> positionals;       // in order; "-" is one, "--" ends options

  bool Has(const std::string& name) const {
    return flags.count(name) != 0 || values.count(name) != 0;
  }
  std::string Value(const std::string& name, const std::string& fallback = {}) const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
  }
};

// Parses the arguments after the subcommand name. On an unknown option, a
// missing value or a value given to a flag it prints the usage error and
// returns nullopt; the caller then exits with 2.
std::optional<ParsedArgs> ParseArgs(const std::string& cmd,
                                    const std::vector<std::string>& args,
                                    const KnownOptions& known);
// The same, silent: on a usage error `error` says what is wrong.
std::optional<ParsedArgs> ParseArgs(const std::vector<std::string>& args,
                                    const KnownOptions& known, std::string& error);

// Messages for the user on standard output and standard error, shown right
// on a Windows console (see platform::WriteMessage).
void PrintOut(const std::string& text);
void PrintErr(const std::string& text);

// "<message> (see q362cli <cmd> --help)" in the user's language.
std::string SeeHelp(const std::string& cmd, const std::string& message);

// Prints the one-line usage error "q362cli <cmd>: <message>", with a pointer
// to the help, on standard error. Returns 2, the exit code of a usage error.
int UsageError(const std::string& cmd, const std::string& message);

// Prints "q362cli <cmd>: <message>" on standard error and returns `code`.
int Fail(const std::string& cmd, const std::string& message, int code);

// A path argument as the platform layer takes it. Arguments are UTF-8 (on
// Windows converted from the UTF-16 command line); nullopt when the bytes are
// not valid UTF-8, since a path with replaced bytes would name another file.
std::optional<String> PathFromArg(const std::string& arg);

// An output path argument: "-" is standard output, anything else as above.
std::optional<String> OutputPathFromArg(const std::string& arg);

// The message for a file that could not be read: "cannot read the exchange
// file 'X' (reading: Permission denied)"; `whatKey` names the file's kind in
// the catalogue ("cli.what.exchange").
std::string ReadFailure(const std::string& whatKey, const std::string& arg,
                        const platform::FileError& error);

// "<message>; nothing written".
std::string NothingWritten(const std::string& message);

// The message for a failed write of `path` (given as `arg`). A failed write
// of the exchange file removes it, as the host expects; `removes` says the
// write was one of those, `existed` that a file stood there before, and the
// message then says whether it is gone.
std::string WriteFailure(const std::string& arg, const String& path,
                         const platform::FileError& error, bool removes, bool existed);

// Applies "--ansi-codepage NAME" when given (an iconv name; no effect on
// Windows, which uses the system's code page). False, after a usage error,
// when the name is unknown.
bool ApplyAnsiCodePage(const std::string& cmd, const ParsedArgs& args);

}  // namespace cli
