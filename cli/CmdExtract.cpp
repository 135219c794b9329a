// q362cli extract: a drawn table out of an exchange file, for a spreadsheet.
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/Extract.h"

int CmdExtract(const std::vector<std::string>& args) {
  ExtractRun run;
  const int rc = RunExtract(args, run);
  if (!run.help.empty()) cli::PrintOut(run.help);
  for (const std::string& m : run.messages) cli::PrintErr(m + "\n");
  return rc;
}
