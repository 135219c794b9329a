// q362cli preview: an SVG picture of an exchange file, read as the tool reads it.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "cli/SvgPreview.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/TextDecode.h"

namespace {

const char kPreviewHelp[] =
    "usage: q362cli preview --exchange PATH --svg PATH [--ansi-codepage NAME]\n"
    "\n"
    "Reads an exchange file (JWC_TEMP.TXT) the way the tool reads it and writes\n"
    "an SVG picture of every entity in it: lines, curves, circles, arcs, points,\n"
    "marks, solids, dimensions and texts, in the host's display colours on white,\n"
    "y axis up, fitted to the drawing. Texts use their height and are stretched\n"
    "to their drawn length; anchor codes 0..8 are left/centre/right (code % 3)\n"
    "on the baseline/middle/top (code / 3).\n"
    "\n"
    "  --exchange PATH        the exchange file to read\n"
    "  --svg PATH             the SVG file to write\n"
    "  --ansi-codepage NAME   code page for files without byte-order mark\n"
    "                         (iconv name, default CP932; no effect on Windows)\n"
    "\n"
    "Exit codes: 0 written, 1 the picture could not be written, 2 usage or input\n"
    "error.\n";

int Usage(const std::string& message) {
  std::fprintf(stderr, "q362cli preview: %s\n", message.c_str());
  std::fputs("Try 'q362cli preview --help'.\n", stderr);
  return 2;
}

}  // namespace

int CmdPreview(const std::vector<std::string>& args) {
  std::string exchange, svg, codepage;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool hasValue = false;
    const size_t eq = a.find('=');
    if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      hasValue = true;
    }
    if (a == "--help" || a == "-h") {
      std::fputs(kPreviewHelp, stdout);
      return 0;
    }
    std::string* into = a == "--exchange" ? &exchange
                        : a == "--svg"    ? &svg
                        : a == "--ansi-codepage" ? &codepage
                                                 : nullptr;
    if (!into) return Usage("unknown argument '" + args[i] + "'");
    if (!hasValue) {
      if (i + 1 >= args.size()) return Usage(a + " needs a value");
      value = args[++i];
    }
    *into = value;
  }
  if (exchange.empty()) return Usage("--exchange PATH is required");
  if (svg.empty()) return Usage("--svg PATH is required");
  if (!codepage.empty() && !platform::SetAnsiCodePage(codepage)) {
    return Usage("unknown code page '" + codepage + "'");
  }
  const String exchangePath = Utf8ToUtf16(exchange);
  if (!platform::FileExists(exchangePath)) {
    std::fprintf(stderr, "q362cli preview: no exchange file '%s'\n", exchange.c_str());
    return 2;
  }
  TJGdata jg;
  jg.OpenTempFile(exchangePath);
  if (!platform::WriteFileAtomic(Utf8ToUtf16(svg), RenderSvg(jg))) {
    std::fprintf(stderr, "q362cli preview: cannot write '%s'\n", svg.c_str());
    return 1;
  }
  return 0;
}
