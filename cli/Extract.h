// The extract command: a drawn table out of an exchange file into a
// spreadsheet's text (a file, standard output or the clipboard). Shared by
// q362cli and the windowless q362x, which differ only in their defaults and in
// where their messages go.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ExtractRun {
  // The windowless variant: the exchange file defaults to the one beside the
  // executable and the table goes to the clipboard unless --out is given.
  bool windowless = false;
  std::string program = "q362cli extract";  // prefix of every message (none when empty)
  std::string help;                         // set when --help was asked for
  std::vector<std::string> messages;        // notes and errors, one per line
  // How long each step took, in seconds, in the order they ran: read, find,
  // place, release (of the drawing), export, write.
  std::vector<std::pair<std::string, double>> phases;
};

// Returns the exit code: 0 the table was written, 1 the output could not be
// written, 2 a usage error, no exchange file or no table in it.
int RunExtract(const std::vector<std::string>& args, ExtractRun& run);
