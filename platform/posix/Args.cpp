// The command line on POSIX: argv is already the bytes the user typed.
#include "platform/Platform.h"

namespace platform {

std::vector<std::string> CommandLineArgs(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

}  // namespace platform
