// q362cli rewrite and rewritep: read an exchange file and write every entity
// in it back as the tool's own command lines, with nothing added.
#include <cstdio>

#include "cli/CliArgs.h"
#include "cli/CommandTable.h"
#include "cli/Commands.h"
#include "cli/ReadExchange.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/Messages.h"
#include "util/TextDecode.h"

namespace {

// A fresh exchange object that is never destroyed by this run. The object of
// a big drawing holds hundreds of megabytes of records, and the process ends
// right after, so giving them back is left to the system. The pointer
// stays reachable, so leak checkers do not count it; a second call in the same
// process frees the first object.
TJGdata& FreshExchangeObject() {
  static TJGdata* kept = nullptr;
  delete kept;
  kept = new TJGdata;
  return *kept;
}

}  // namespace

int CmdRewrite(const std::vector<std::string>& args, bool gatherPolylines) {
  const std::string cmd = gatherPolylines ? "rewritep" : "rewrite";
  const cli::CommandSpec& spec = *cli::FindCommand(cmd);
  const auto parsed = cli::ParseArgs(cmd, args, cli::Known(spec));
  if (!parsed) return 2;
  if (parsed->Has("--help")) {
    cli::PrintOut(cli::CommandHelp(spec));
    return 0;
  }
  if (!parsed->positionals.empty())
    return cli::UsageError(cmd, msg::Utf8("cli.err.unexpected", {Utf8ToUtf16(parsed->positionals[0])}));
  if (!parsed->Has("--exchange"))
    return cli::UsageError(cmd, msg::Utf8("cli.err.required", {u"--exchange PATH"}));
  if (!cli::ApplyAnsiCodePage(cmd, *parsed)) return 2;

  const std::string exchangeArg = parsed->Value("--exchange");
  const std::string outArg = parsed->Value("--out", exchangeArg);
  const auto exchange = cli::PathFromArg(exchangeArg);
  if (!exchange) return cli::UsageError(cmd, msg::Utf8("cli.err.path-not-utf8"));
  if (exchangeArg.empty()) return cli::UsageError(cmd, msg::Utf8("cli.err.path-empty", {u"--exchange"}));
  const auto out = cli::OutputPathFromArg(outArg);
  if (!out) return cli::UsageError(cmd, msg::Utf8("cli.err.path-not-utf8"));
  if (outArg.empty()) return cli::UsageError(cmd, msg::Utf8("cli.err.path-empty", {u"--out"}));
  if (platform::IsDirectory(*out)) return cli::Fail(cmd, cli::FolderMessage(outArg), 2);

  TJGdata& jg = FreshExchangeObject();
  // A missing exchange file is an empty drawing; one that exists but cannot be
  // read is not, and writing "hq" over it would lose the host's drawing.
  if (const auto problem = cli::ReadExchange(exchangeArg, *exchange, jg,
                                             cli::MissingExchange::EmptyDrawing)) {
    return cli::Fail(cmd, cli::NothingWritten(problem->message), problem->code);
  }
  jg.S_Init();
  // The command lines are made part by part while the file is written, so
  // they never exist in memory as a whole. The write replaces the file in one
  // step and never leaves a partial file behind.
  platform::FileError error;
  const bool existed = platform::FileExists(*out);
  if (!jg.SaveEntAll(*out, gatherPolylines, TJGdata::kNoOverrides, &error))
    return cli::Fail(cmd, cli::WriteFailure(outArg, *out, error, true, existed), 1);
  return 0;
}
