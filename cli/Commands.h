// The subcommands of q362cli. Each takes the arguments after its name and
// returns the exit code: 0 success, 1 output not written, 2 usage or input error.
#pragma once

#include <string>
#include <vector>

int CmdRewrite(const std::vector<std::string>& args, bool gatherPolylines);
int CmdDraw(const std::vector<std::string>& args);
int CmdPreview(const std::vector<std::string>& args);
int CmdExtract(const std::vector<std::string>& args);

// The whole command line of q362cli: runs the subcommand it names and
// returns the program's exit code.
int RunQ362Cli(int argc, char** argv);
