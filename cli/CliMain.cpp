// The q362cli command line: the help text, the version and the choice of
// subcommand.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "platform/Platform.h"
#include "q362/Version.h"

namespace {

const char kHelp[] =
    "usage: q362cli COMMAND [options]\n"
    "       q362cli COMMAND --help\n"
    "       q362cli --version\n"
    "\n"
    "Draws tables into host exchange files (JWC_TEMP.TXT) without a window.\n"
    "\n"
    "Commands:\n"
    "  draw       draw a table file into an exchange file, as the window does on OK\n"
    "  rewrite    read an exchange file and write its entities back unchanged\n"
    "  rewritep   the same, with the host's polylines gathered into blocks\n"
    "  preview    render an exchange file as an SVG picture\n"
    "  extract    write a table drawn in an exchange file as CSV for a spreadsheet\n"
    "\n"
    "Exit codes: 0 success, 1 the output could not be written, 2 usage or\n"
    "input error.\n";

int Dispatch(const std::vector<std::string>& all) {
  if (all.empty()) {
    std::fputs("q362cli: a command is needed (see q362cli --help)\n", stderr);
    return 2;
  }
  const std::string& cmd = all[0];
  const std::vector<std::string> rest(all.begin() + 1, all.end());
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (cmd == "--version") {
    std::printf("q362cli %s\n", Q362_VERSION);
    return 0;
  }
  if (cmd == "rewrite") return CmdRewrite(rest, false);
  if (cmd == "rewritep") return CmdRewrite(rest, true);
  if (cmd == "draw") return CmdDraw(rest);
  if (cmd == "preview") return CmdPreview(rest);
  if (cmd == "extract") return CmdExtract(rest);
  std::fprintf(stderr, "q362cli: unknown command '%s' (see q362cli --help)\n",
               cmd.c_str());
  return 2;
}

}  // namespace

int RunQ362Cli(int argc, char** argv) {
  int rc;
  try {
    rc = Dispatch(platform::CommandLineArgs(argc, argv));
  } catch (const std::bad_alloc&) {
    // Every file is written in one step at the very end, so nothing was
    // changed: an exchange file is as it was.
    std::fputs("q362cli: not enough memory for this input; no file was changed\n", stderr);
    return 1;
  }
  // Output that cannot reach its reader is a failure too.
  if (std::fflush(stdout) != 0 && rc == 0) return 1;
  return rc;
}
