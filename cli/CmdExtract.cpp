// q362cli extract: a drawn table out of an exchange file, for a spreadsheet.
#include <cstdio>

#include "cli/Commands.h"
#include "cli/Extract.h"

int CmdExtract(const std::vector<std::string>& args) {
  ExtractRun run;
  const int rc = RunExtract(args, run);
  std::fputs(run.help.c_str(), stdout);
  for (const std::string& m : run.messages) std::fprintf(stderr, "%s\n", m.c_str());
  return rc;
}
