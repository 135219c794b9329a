// q362cli preview: an SVG picture of an exchange file, read as the tool reads it.
#include <cstdio>
#include <string>

#include "cli/CliArgs.h"
#include "cli/CommandTable.h"
#include "cli/Commands.h"
#include "cli/ReadExchange.h"
#include "cli/SvgPreview.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/Messages.h"
#include "util/TextDecode.h"

// Checks the arguments before it reads a drawing, then takes the host's state, reads the exchange
// file, looks for tables and writes the picture last, so a refusal on the way leaves an earlier
// picture as it was. Returns 2 for a usage error, the reader's own code for a drawing it refuses
// and 1 when the write fails.
int CmdPreview(const std::vector<std::string>& args) {
  const std::string cmd = "preview";
  // FindCommand gives null for a name that is not in its table, so this name and the table's entry
  // have to change together.
  const cli::CommandSpec& spec = *cli::FindCommand(cmd);
  const auto parsed = cli::ParseArgs(cmd, args, cli::Known(spec));
  if (!parsed) return 2;
  if (parsed->Has("--help")) {
    cli::PrintOut(cli::CommandHelp(spec));
    return 0;
  }
  if (!parsed->positionals.empty()) {
    return cli::UsageError(cmd, msg::Utf8("cli.err.unexpected", {Utf8ToUtf16(parsed->positionals[0])}));
  }
  if (!parsed->Has("--exchange"))
    return cli::UsageError(cmd, msg::Utf8("cli.err.required", {u"--exchange PATH"}));
  if (!parsed->Has("--svg")) return cli::UsageError(cmd, msg::Utf8("cli.err.required", {u"--svg PATH"}));
  const std::string exchangeArg = parsed->Value("--exchange");
  const std::string svgArg = parsed->Value("--svg");
  const auto exchangePath = cli::PathFromArg(exchangeArg);
  const auto svgPath = cli::OutputPathFromArg(svgArg);
  if (!exchangePath || !svgPath) return cli::UsageError(cmd, msg::Utf8("cli.err.path-not-utf8"));
  if (!cli::ApplyAnsiCodePage(cmd, *parsed)) return 2;
  if (platform::IsDirectory(*svgPath)) return cli::Fail(cmd, cli::FolderMessage(svgArg), 2);
  TJGdata jg;
  if (parsed->Has("--host")) {
    // The file the command lines were drawn from: its text styles and scales
    // come first, as the host reads the lines with them.
    const std::string hostArg = parsed->Value("--host");
    const auto hostPath = cli::PathFromArg(hostArg);
    if (!hostPath) return cli::UsageError(cmd, msg::Utf8("cli.err.path-not-utf8"));
    // "--host=" counts as given, so Has is true although the value is empty.
    if (hostArg.empty()) return cli::UsageError(cmd, msg::Utf8("cli.err.path-empty", {u"--host"}));
    // The host file gets an object of its own; jg receives only what TakeDrawingState hands over.
    TJGdata host;
    if (const auto problem =
            cli::ReadExchange(hostArg, *hostPath, host, cli::MissingExchange::Refuse)) {
      return cli::Fail(cmd, cli::NothingWritten(problem->message), problem->code);
    }
    jg.TakeDrawingState(host);
  }
  if (const auto problem =
          cli::ReadExchange(exchangeArg, *exchangePath, jg, cli::MissingExchange::Refuse)) {
    return cli::Fail(cmd, cli::NothingWritten(problem->message), problem->code);
  }
  TableSearch found;
  if (parsed->Has("--cells")) {
    found = FindTables(jg);
    // Finding no table is just a note: the picture is still written and the exit code can still be
    // 0.
    if (found.Tables.empty()) {
      cli::PrintErr("q362cli preview: " +
                    msg::Utf8("extract.note.no-table-cells", {Utf8ToUtf16(found.WhyNone)}) + "\n");
    }
  }
  platform::FileError error;
  // Asked before the write, because afterwards it could not be told whether an older file had
  // stood there.
  const bool existed = platform::FileExists(*svgPath);
  // Without "--cells" RenderSvg gets null instead of an empty search, which keeps "not asked for"
  // apart from "none found".
  if (!platform::WriteFileAtomic(*svgPath, RenderSvg(jg, parsed->Has("--cells") ? &found : nullptr),
                                 &error)) {
    // The false says this write does not remove the file on failure, so an older picture is
    // reported as kept.
    return cli::Fail(cmd, cli::WriteFailure(svgArg, *svgPath, error, false, existed), 1);
  }
  return 0;
}
