// q362cli rewrite and rewritep: read an exchange file and write every entity
// in it back as the tool's own command lines, with nothing added.
#include <cstdio>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"

namespace {

const char kRewriteHelp[] =
    "usage: q362cli %s --exchange PATH [--out PATH] [--ansi-codepage NAME]\n"
    "\n"
    "Reads a host exchange file and writes its entities back as command lines,\n"
    "exactly as the tool does after drawing, but with nothing added: every\n"
    "entity with its layer group, layer, colour, line type, width, text style\n"
    "and attribute flags, in the order of the file, and the host's current\n"
    "layer group and layer at the end. Blocks are not written back.%s\n"
    "\n"
    "  --exchange PATH       the exchange file (JWC_TEMP.TXT); a missing file\n"
    "                        reads as an empty drawing\n"
    "  --out PATH            write here instead of over the exchange file;\n"
    "                        - writes to standard output\n"
    "  --ansi-codepage NAME  code page of files without byte-order mark (iconv\n"
    "                        name, default CP932; no effect on Windows)\n"
    "\n"
    "The output is in UTF-8 when the exchange file began with a UTF-8 byte-order\n"
    "mark, else in the ANSI code page.\n"
    "\n"
    "Exit codes: 0 written; 1 the exchange file exists but cannot be read, or\n"
    "the output cannot be written (a failed write removes the output file, so\n"
    "the host never takes a partial one); 2 usage error.\n";

const char kGatherNote[] =
    "\nLines of the host's polylines are gathered after all other entities, one\n"
    "block per polyline.";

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
  const auto parsed =
      cli::ParseArgs(cmd, args, {{"--exchange", "--out", "--ansi-codepage"}, {}});
  if (!parsed) return 2;
  if (parsed->Has("--help")) {
    std::printf(kRewriteHelp, cmd.c_str(), gatherPolylines ? kGatherNote : "");
    return 0;
  }
  if (!parsed->positionals.empty())
    return cli::UsageError(cmd, "unexpected argument '" + parsed->positionals[0] + "'");
  if (!parsed->Has("--exchange")) return cli::UsageError(cmd, "--exchange PATH is required");
  if (!cli::ApplyAnsiCodePage(cmd, *parsed)) return 2;

  const std::string exchangeArg = parsed->Value("--exchange");
  const std::string outArg = parsed->Value("--out", exchangeArg);
  const auto exchange = cli::PathFromArg(exchangeArg);
  if (!exchange || exchangeArg.empty())
    return cli::UsageError(cmd, "--exchange needs a valid path");
  const auto out = cli::OutputPathFromArg(outArg);
  if (!out || outArg.empty()) return cli::UsageError(cmd, "--out needs a valid path");

  TJGdata& jg = FreshExchangeObject();
  // A missing exchange file is an empty drawing; one that exists but cannot be
  // read is not, and writing "hq" over it would lose the host's drawing.
  platform::FileError error;
  if (!jg.OpenTempFile(*exchange, &error) && error.kind != platform::FileError::Kind::NotFound)
    return cli::Fail(
        cmd, cli::ReadFailure("the exchange file", exchangeArg, error) + "; nothing written", 1);
  jg.S_Init();
  // The command lines are made part by part while the file is written, so
  // they never exist in memory as a whole. The write replaces the file in one
  // step and never leaves a partial file behind.
  const bool existed = platform::FileExists(*out);
  if (!jg.SaveEntAll(*out, gatherPolylines, TJGdata::kNoOverrides, &error))
    return cli::Fail(cmd, cli::WriteFailure(outArg, *out, error, true, existed), 1);
  return 0;
}
