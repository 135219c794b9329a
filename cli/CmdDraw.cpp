#include <cstdio>

#include "cli/Commands.h"

int CmdDraw(const std::vector<std::string>&) {
  std::fputs("q362cli: draw is not available yet\n", stderr);
  return 2;
}
