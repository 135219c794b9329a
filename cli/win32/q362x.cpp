// q362x: the extract command for the host to start, without a console window
// that would flash up. It puts the table drawn in the exchange file beside it
// on the clipboard, and speaks (in a message box) only when that fails.
#include <string>
#include <vector>

#include "cli/Extract.h"
#include "platform/Platform.h"
#include "util/TextDecode.h"

int main(int argc, char** argv) {
  ExtractRun run;
  run.windowless = true;
  run.program.clear();  // the message box's caption names the program
  const int rc = RunExtract(platform::CommandLineArgs(argc, argv), run);
  if (!run.help.empty()) platform::ShowMessageBox(u"q362x", Utf8ToUtf16(run.help), false);
  if (rc != 0) {
    std::string text;
    for (const std::string& m : run.messages) text += m + "\n";
    platform::ShowMessageBox(u"q362x", Utf8ToUtf16(text), true);
  }
  return rc;
}
