// Reading the exchange file named on the command line, with the checks and
// messages every subcommand shares: a missing file, a folder, a file that is
// no exchange file at all (the table given as --exchange by mistake).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Types.h"
#include "exchange/JwwGaibu.h"

namespace cli {

// What a missing exchange file means to the command.
enum class MissingExchange {
  Refuse,         // "no exchange file" (preview, extract)
  RefuseUnlessNew,  // the same, with the hint that --new starts from nothing (draw)
  EmptyDrawing,   // the start values of an empty drawing (rewrite, draw --new)
};

// Why the exchange file was not read: the exit code and the message.
struct ExchangeProblem {
  int code;
  std::string message;
};

// Reads the exchange file `path` (typed as `arg`) into `jg`. Refused, with
// exit code 2 and nothing read: a missing file (unless `missing` says it is an
// empty drawing), a folder, and a file with content of which no line is an
// exchange line. A file that exists but cannot be read is exit code 1. On
// success `jg` holds the drawing and nullopt comes back. A command that also
// takes a table (`tableToo`) asks whether the two were swapped.
std::optional<ExchangeProblem> ReadExchange(const std::string& arg, const String& path,
                                            TJGdata& jg, MissingExchange missing,
                                            bool tableToo = false);

// Whether the file looks like an exchange file: empty, or at least one of its
// lines is an exchange line. Reads only up to the first such line.
bool LooksLikeExchangeFile(const String& path);

// Whether one line (without its line break) is a line of the exchange file:
// a known command word followed by a blank or the end, or four numbers.
bool IsExchangeLine(std::string_view line);

// The refusal of a path that names a folder, for any file argument.
std::string FolderMessage(const std::string& arg);

}  // namespace cli
