// q362cli draw: what the window does from show to close after OK, without the
// window: read the exchange file, import the table, lay it out, write back.
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include "table/TableImport.h"
#include "table/TableLayout.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

const char kDrawHelp[] =
    "usage: q362cli draw --exchange PATH --table PATH|- [options]\n"
    "\n"
    "Draws a table into a host exchange file, as the window does after OK:\n"
    "reads the exchange file (missing: start values), imports the table, lays\n"
    "it out at the host's first picked point in the host's current attributes\n"
    "and writes every entity back as command lines.\n"
    "\n"
    "  --exchange PATH        the exchange file (JWC_TEMP.TXT) to read\n"
    "  --table PATH           the table text file (CSV, tab or blank separated;\n"
    "                         decoded by its byte-order mark, else the ANSI code\n"
    "                         page)\n"
    "  --table -              read the table from standard input, decoded as\n"
    "                         UTF-8, split into lines like clipboard text\n"
    "  --margins T,B,L,R      cell margins in paper millimetres (default 0,0,0,0);\n"
    "                         write --margins=-1,0,0,0 for a leading minus\n"
    "  --right-align          right-align cells that are numbers\n"
    "  --out PATH             write here instead of over the exchange file;\n"
    "                         - writes to standard output\n"
    "  --ansi-codepage NAME   code page for files without byte-order mark\n"
    "                         (iconv name, default CP932; no effect on Windows)\n"
    "\n"
    "Exit codes: 0 written; 1 the exchange file exists but cannot be read\n"
    "(nothing written), or the output could not be written (a failed write\n"
    "removes the output file, so the host never takes a partial one); 2 usage\n"
    "or input error (nothing written; a table of a single cell, an unreadable\n"
    "table file, a table of more than 64 MiB and margins that would make a\n"
    "coordinate infinite are refused).\n";

// Splits "T,B,L,R" into four margins; each is read like the window's margin
// edits (a text that is not a number gives 0). False unless four parts.
bool ParseMargins(const std::string& text, TableMargins& m) {
  Double values[4] = {0, 0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = text.find(',', start);
    const bool last = i == 3;
    if (last != (comma == std::string::npos)) return false;
    const std::string part = text.substr(start, last ? std::string::npos : comma - start);
    values[i] = StrToFloatSafe(Utf8ToUtf16(part));
    start = comma + 1;
  }
  m.T = values[0];
  m.B = values[1];
  m.L = values[2];
  m.R = values[3];
  return true;
}

String ReadStdinAsUtf8() {
  // Reads at most one byte past the limit, so that an endless input is
  // refused instead of filling the memory.
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= kTableMaxFileBytes &&
         std::cin.read(buffer, sizeof buffer).gcount() > 0) {
    bytes.append(buffer, static_cast<size_t>(std::cin.gcount()));
  }
  if (bytes.size() > kTableMaxFileBytes) return String(kTableMaxTextLength + 1, u' ');
  // A UTF-8 byte-order mark at the start is not part of the table.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  return Utf8ToUtf16(bytes);
}

}  // namespace

int CmdDraw(const std::vector<std::string>& args) {
  const std::string cmd = "draw";
  const auto parsed = cli::ParseArgs(
      cmd, args, {{"--exchange", "--table", "--margins", "--out", "--ansi-codepage"},
                  {"--right-align"}});
  if (!parsed) return 2;
  if (parsed->Has("--help")) {
    std::fputs(kDrawHelp, stdout);
    return 0;
  }
  if (!parsed->positionals.empty()) {
    return cli::UsageError(cmd, "unexpected argument '" + parsed->positionals[0] + "'");
  }
  if (!parsed->Has("--exchange")) return cli::UsageError(cmd, "--exchange PATH is required");
  if (!parsed->Has("--table")) return cli::UsageError(cmd, "--table PATH is required");
  const std::string exchangeArg = parsed->Value("--exchange");
  const std::string tableArg = parsed->Value("--table");
  const std::string outArg = parsed->Value("--out", exchangeArg);
  const auto exchangePath = cli::PathFromArg(exchangeArg);
  const auto outPath = cli::OutputPathFromArg(outArg);
  if (!exchangePath || !outPath) return cli::UsageError(cmd, "a path is not valid UTF-8");
  TableMargins margins;
  if (parsed->Has("--margins") && !ParseMargins(parsed->Value("--margins"), margins)) {
    return cli::UsageError(
        cmd, "--margins needs four values T,B,L,R, got '" + parsed->Value("--margins") + "'");
  }
  if (!cli::ApplyAnsiCodePage(cmd, *parsed)) return 2;

  TJGdata jg;
  // A missing exchange file gives the start values; one that exists but
  // cannot be read is refused, since writing over it would lose every entity
  // the host passed.
  platform::FileError readError;
  if (!jg.OpenTempFile(*exchangePath, &readError) &&
      readError.kind != platform::FileError::Kind::NotFound) {
    return cli::Fail(cmd,
                     cli::ReadFailure("the exchange file", exchangeArg, readError) +
                         "; nothing written",
                     1);
  }
  jg.S_Init();

  TableGrid grid;
  const std::string tooLarge = "the table '" + tableArg + "' is larger than " +
                               std::to_string(kTableMaxFileBytes >> 20) +
                               " MiB; nothing written";
  if (tableArg == "-") {
    if (!LoadTableText(ReadStdinAsUtf8(), grid)) return cli::Fail(cmd, tooLarge, 2);
  } else {
    const auto tablePath = cli::PathFromArg(tableArg);
    platform::FileError tableError;
    const TableFileStatus status =
        tablePath ? LoadTableFile(*tablePath, grid, &tableError) : TableFileStatus::Unreadable;
    if (status == TableFileStatus::TooLarge) return cli::Fail(cmd, tooLarge, 2);
    if (status != TableFileStatus::Ok) {
      if (!tablePath) tableError = {platform::FileError::Kind::System, "opening", "not valid UTF-8"};
      return cli::Fail(
          cmd, cli::ReadFailure("the table file", tableArg, tableError) + "; nothing written", 2);
    }
  }
  if (grid.IsSingleCell()) {
    return cli::Fail(cmd,
                     "the table '" + tableArg +
                         "' has a single cell (or nothing); a table needs at least two "
                         "cells; nothing written",
                     2);
  }

  // The rows are given back as they are drawn.
  if (!DrawTable(jg, std::move(grid), margins, parsed->Has("--right-align") ? 1 : 0)) {
    return cli::UsageError(cmd,
                           "the table's coordinates would not be finite numbers (margins too "
                           "large for the host's text size and picked point); nothing written");
  }

  platform::FileError writeError;
  const bool existed = platform::FileExists(*outPath);
  if (!jg.SaveTempFile(*outPath, &writeError)) {
    return cli::Fail(cmd, cli::WriteFailure(outArg, *outPath, writeError, true, existed), 1);
  }
  return 0;
}
