// q362cli: the table tool's work without a window, for scripts and tests.
#include "cli/Commands.h"

int main(int argc, char** argv) { return RunQ362Cli(argc, argv); }
