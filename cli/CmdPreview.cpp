#include <cstdio>

#include "cli/Commands.h"

int CmdPreview(const std::vector<std::string>&) {
  std::fputs("q362cli: preview is not available yet\n", stderr);
  return 2;
}
