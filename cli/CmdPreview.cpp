// q362cli preview: an SVG picture of an exchange file, read as the tool reads it.
#include <cstdio>
#include <string>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/SvgPreview.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"

namespace {

const char kPreviewHelp[] =
    "usage: q362cli preview --exchange PATH --svg PATH [--cells]\n"
    "                       [--ansi-codepage NAME]\n"
    "\n"
    "Reads an exchange file (JWC_TEMP.TXT) the way the tool reads it and writes\n"
    "an SVG picture of every entity in it: lines, curves, circles, arcs, points,\n"
    "marks, solids, dimensions and texts, in the host's display colours on white,\n"
    "y axis up, fitted to the drawing. Texts use their height and are stretched\n"
    "to their drawn length; anchor codes 0..8 are left/centre/right (code % 3)\n"
    "on the baseline/middle/top (code / 3).\n"
    "\n"
    "  --exchange PATH        the exchange file to read\n"
    "  --svg PATH             the SVG file to write; - writes to standard output\n"
    "  --cells                lay the tables that extract finds over the picture:\n"
    "                         cell borders (a joined span as one cell) orange;\n"
    "                         in the table it writes (the largest), cells with\n"
    "                         text blue, empty cells yellow\n"
    "  --ansi-codepage NAME   code page for files without byte-order mark\n"
    "                         (iconv name, default CP932; no effect on Windows)\n"
    "\n"
    "Exit codes: 0 written; 1 the exchange file exists but cannot be read, or\n"
    "the picture could not be written; 2 usage or input error (no exchange\n"
    "file).\n";

}  // namespace

int CmdPreview(const std::vector<std::string>& args) {
  const std::string cmd = "preview";
  const auto parsed =
      cli::ParseArgs(cmd, args, {{"--exchange", "--svg", "--ansi-codepage"}, {"--cells"}});
  if (!parsed) return 2;
  if (parsed->Has("--help")) {
    std::fputs(kPreviewHelp, stdout);
    return 0;
  }
  if (!parsed->positionals.empty()) {
    return cli::UsageError(cmd, "unexpected argument '" + parsed->positionals[0] + "'");
  }
  if (!parsed->Has("--exchange")) return cli::UsageError(cmd, "--exchange PATH is required");
  if (!parsed->Has("--svg")) return cli::UsageError(cmd, "--svg PATH is required");
  const std::string exchangeArg = parsed->Value("--exchange");
  const std::string svgArg = parsed->Value("--svg");
  const auto exchangePath = cli::PathFromArg(exchangeArg);
  const auto svgPath = cli::OutputPathFromArg(svgArg);
  if (!exchangePath || !svgPath) return cli::UsageError(cmd, "a path is not valid UTF-8");
  if (!cli::ApplyAnsiCodePage(cmd, *parsed)) return 2;
  if (!platform::FileExists(*exchangePath)) {
    return cli::Fail(cmd, "no exchange file '" + exchangeArg + "'", 2);
  }
  TJGdata jg;
  platform::FileError error;
  if (!jg.OpenTempFile(*exchangePath, &error)) {
    if (error.kind == platform::FileError::Kind::NotFound)
      return cli::Fail(cmd, "no exchange file '" + exchangeArg + "'", 2);
    return cli::Fail(
        cmd, cli::ReadFailure("the exchange file", exchangeArg, error) + "; nothing written", 1);
  }
  TableSearch found;
  if (parsed->Has("--cells")) {
    found = FindTables(jg);
    if (found.Tables.empty()) {
      std::fprintf(stderr, "q362cli preview: no table: %s\n", found.WhyNone.c_str());
    }
  }
  const bool existed = platform::FileExists(*svgPath);
  if (!platform::WriteFileAtomic(*svgPath, RenderSvg(jg, parsed->Has("--cells") ? &found : nullptr),
                                 &error)) {
    return cli::Fail(cmd, cli::WriteFailure(svgArg, *svgPath, error, false, existed), 1);
  }
  return 0;
}
