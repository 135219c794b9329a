// q362cli draw: what the window does from show to close after OK, without the
// window: read the exchange file, import the table, lay it out, write back.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "app/TableImport.h"
#include "app/TableLayout.h"
#include "cli/Commands.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

namespace {

const char kDrawHelp[] =
    "usage: q362cli draw --exchange PATH --table PATH|- [options]\n"
    "\n"
    "Draws a table into a host exchange file, as the window does after OK:\n"
    "reads the exchange file (missing: start values), imports the table, lays\n"
    "it out at the host's first picked point in the host's current attributes\n"
    "and writes every entity back as command lines.\n"
    "\n"
    "  --exchange PATH        the exchange file (JWC_TEMP.TXT) to read\n"
    "  --table PATH           the table text file (CSV, tab or blank separated;\n"
    "                         decoded by its byte-order mark, else the ANSI code\n"
    "                         page)\n"
    "  --table -              read the table from standard input, decoded as\n"
    "                         UTF-8, split into lines like clipboard text\n"
    "  --margins T,B,L,R      cell margins in paper millimetres (default 0,0,0,0);\n"
    "                         write --margins=-1,0,0,0 for a leading minus\n"
    "  --right-align          right-align cells that are numbers\n"
    "  --out PATH             write here instead of over the exchange file\n"
    "  --ansi-codepage NAME   code page for files without byte-order mark\n"
    "                         (iconv name, default CP932; no effect on Windows)\n"
    "\n"
    "Exit codes: 0 written, 1 the output could not be written, 2 usage or input\n"
    "error (nothing written; a table of a single cell is refused).\n";

int Usage(const std::string& message) {
  std::fprintf(stderr, "q362cli draw: %s\n", message.c_str());
  std::fputs("Try 'q362cli draw --help'.\n", stderr);
  return 2;
}

// Splits "T,B,L,R" into four margins; each is read like the window's margin
// edits (a text that is not a number gives 0). False unless four parts.
bool ParseMargins(const std::string& text, TableMargins& m) {
  Double values[4] = {0, 0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = text.find(',', start);
    const bool last = i == 3;
    if (last != (comma == std::string::npos)) return false;
    const std::string part = text.substr(start, last ? std::string::npos : comma - start);
    values[i] = StrToFloatSafe(Utf8ToUtf16(part));
    start = comma + 1;
  }
  m.T = values[0];
  m.B = values[1];
  m.L = values[2];
  m.R = values[3];
  return true;
}

struct DrawOptions {
  std::string exchange, table, out, codepage;
  TableMargins margins;
  bool rightAlign = false;
  bool help = false;
};

// Returns 0 when the options are complete, else prints and returns 2.
int ParseDrawArgs(const std::vector<std::string>& args, DrawOptions& o) {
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
    auto take = [&](std::string& into) {
      if (!hasValue) {
        if (i + 1 >= args.size()) return false;
        value = args[++i];
      }
      into = value;
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--right-align" && !hasValue) {
      o.rightAlign = true;
    } else if (a == "--exchange") {
      if (!take(o.exchange)) return Usage("--exchange needs a path");
    } else if (a == "--table") {
      if (!take(o.table)) return Usage("--table needs a path or -");
    } else if (a == "--out") {
      if (!take(o.out)) return Usage("--out needs a path");
    } else if (a == "--ansi-codepage") {
      if (!take(o.codepage)) return Usage("--ansi-codepage needs a name");
    } else if (a == "--margins") {
      std::string text;
      if (!take(text)) return Usage("--margins needs T,B,L,R");
      if (!ParseMargins(text, o.margins)) {
        return Usage("--margins needs four values T,B,L,R, got '" + text + "'");
      }
    } else {
      return Usage("unknown argument '" + args[i] + "'");
    }
  }
  if (o.help) return 0;
  if (o.exchange.empty()) return Usage("--exchange PATH is required");
  if (o.table.empty()) return Usage("--table PATH is required");
  return 0;
}

String ReadStdinAsUtf8() {
  std::string bytes((std::istreambuf_iterator<char>(std::cin)),
                    std::istreambuf_iterator<char>());
  // A UTF-8 byte-order mark at the start is not part of the table.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  return Utf8ToUtf16(bytes);
}

}  // namespace

int CmdDraw(const std::vector<std::string>& args) {
  DrawOptions o;
  if (int rc = ParseDrawArgs(args, o)) return rc;
  if (o.help) {
    std::fputs(kDrawHelp, stdout);
    return 0;
  }
  if (!o.codepage.empty() && !platform::SetAnsiCodePage(o.codepage)) {
    return Usage("unknown code page '" + o.codepage + "'");
  }

  const String exchangePath = Utf8ToUtf16(o.exchange);
  TJGdata jg;
  jg.OpenTempFile(exchangePath);
  jg.S_Init();

  TableGrid grid;
  if (o.table == "-") {
    LoadTableText(ReadStdinAsUtf8(), grid);
  } else if (!LoadTableFile(Utf8ToUtf16(o.table), grid)) {
    std::fprintf(stderr, "q362cli draw: cannot read the table file '%s'; nothing written\n",
                 o.table.c_str());
    return 2;
  }
  if (grid.IsSingleCell()) {
    std::fprintf(stderr,
                 "q362cli draw: the table '%s' has a single cell (or nothing); a table needs "
                 "at least two cells; nothing written\n",
                 o.table.c_str());
    return 2;
  }

  AddTableEntities(jg, grid, o.margins, o.rightAlign ? 1 : 0);
  grid.Clear();  // the cell texts now live in the entity lists
  WriteTableOutput(jg);

  const std::string& outName = o.out.empty() ? o.exchange : o.out;
  if (!jg.SaveTempFile(Utf8ToUtf16(outName))) {
    std::fprintf(stderr, "q362cli draw: cannot write '%s'\n", outName.c_str());
    return 1;
  }
  return 0;
}
