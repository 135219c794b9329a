// The q362cli command line: the help, the version and the choice of
// subcommand.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/CommandTable.h"
#include "cli/Commands.h"
#include "platform/Platform.h"
#include "q362/Version.h"
#include "util/Messages.h"
#include "util/TextDecode.h"

namespace {

int Dispatch(const std::vector<std::string>& all) {
  if (all.empty()) {
    cli::PrintErr("q362cli: " + msg::Utf8("cli.err.no-command") + "\n");
    return 2;
  }
  const std::string& cmd = all[0];
  const std::vector<std::string> rest(all.begin() + 1, all.end());
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    cli::PrintOut(cli::OverviewHelp());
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
  cli::PrintErr("q362cli: " + msg::Utf8("cli.err.unknown-command", {Utf8ToUtf16(cmd)}) + "\n");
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
    cli::PrintErr("q362cli: " + msg::Utf8("cli.err.no-memory") + "\n");
    return 1;
  }
  // Output that cannot reach its reader is a failure too.
  if (std::fflush(stdout) != 0 && rc == 0) return 1;
  return rc;
}
