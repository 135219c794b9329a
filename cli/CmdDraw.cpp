// q362cli draw: what the window does from show to close after OK, without the
// window: read the exchange file, import the table, lay it out, write back.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "cli/CliArgs.h"
#include "cli/CommandTable.h"
#include "cli/Commands.h"
#include "cli/ReadExchange.h"
#include "cli/TableSniff.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "table/TableImport.h"
#include "table/TableLayout.h"
#include "table/TableReplace.h"
#include "table/TableSplit.h"
#include "table/WorkbookImport.h"
#include "util/Messages.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"
#include "util/TypedNumber.h"

namespace {

// Margins beyond this many paper millimetres are surely a slip of the finger.
constexpr Double kMaxMargin = 1000;

// Splits "T,B,L,R" into four margins, each a number as a user types it
// (full-width digits, point and minus too) within ±kMaxMargin. On a mistake
// the message says which part is wrong.
bool ParseMargins(const std::string& text, TableMargins& m, std::string& error) {
  Double values[4] = {0, 0, 0, 0};
  const String all = Utf8ToUtf16(text);
  // A full-width comma separates as well as an ASCII one.
  String parts = all;
  for (char16_t& c : parts) {
    if (c == u'\uFF0C') c = u',';
  }
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = parts.find(u',', start);
    const bool last = i == 3;
    if (last != (comma == String::npos)) {
      error = msg::Utf8("cli.err.margins-count", {all});
      return false;
    }
    const std::u16string_view part =
        std::u16string_view(parts).substr(start, last ? String::npos : comma - start);
    const auto value = ParseTypedNumber(part);
    if (!value) {
      error = msg::Utf8("cli.err.margins-number", {part});
      return false;
    }
    if (std::fabs(*value) > kMaxMargin) {
      error = msg::Utf8("cli.err.margins-range", {part});
      return false;
    }
    values[i] = *value;
    start = comma + 1;
  }
  m.T = values[0];
  m.B = values[1];
  m.L = values[2];
  m.R = values[3];
  return true;
}

// A whole number option of at least `least`; false when it is not one.
bool ParseCount(const std::string& text, Integer least, Integer& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = static_cast<Integer>(std::stol(text));
  return value >= least;
}

// A length in paper millimetres as a user types it; false when it is none.
bool ParseLength(const std::string& text, Double& value) {
  const auto v = ParseTypedNumber(Utf8ToUtf16(text));
  if (!v || !std::isfinite(*v)) return false;
  value = *v;
  return true;
}

// The split options; false after a usage error.
bool ParseSplit(const std::string& cmd, const cli::ParsedArgs& args, TableSplitLimits& limits) {
  if (args.Has("--split-rows")) {
    const std::string v = args.Value("--split-rows");
    if (!ParseCount(v, 1, limits.MaxRows)) {
      cli::UsageError(cmd, msg::Utf8("split.bad_count", {u"--split-rows", Utf8ToUtf16(v)}));
      return false;
    }
  }
  if (args.Has("--split-height")) {
    const std::string v = args.Value("--split-height");
    if (!ParseLength(v, limits.MaxHeight) || !(limits.MaxHeight > 0.0)) {
      cli::UsageError(cmd, msg::Utf8("split.bad_length", {u"--split-height", Utf8ToUtf16(v)}));
      return false;
    }
  }
  if (args.Has("--header-rows")) {
    const std::string v = args.Value("--header-rows");
    if (!ParseCount(v, 0, limits.HeaderRows)) {
      cli::UsageError(cmd, msg::Utf8("split.bad_header", {Utf8ToUtf16(v)}));
      return false;
    }
  }
  if (args.Has("--split-gap")) {
    const std::string v = args.Value("--split-gap");
    if (!ParseLength(v, limits.Gap) || limits.Gap < 0.0) {
      cli::UsageError(cmd, msg::Utf8("split.bad_gap", {Utf8ToUtf16(v)}));
      return false;
    }
  }
  for (const char* option : {"--header-rows", "--split-gap"}) {
    if (args.Has(option) && !limits.Splits()) {
      cli::UsageError(cmd, msg::Utf8("split.needs_limit", {Utf8ToUtf16(option)}));
      return false;
    }
  }
  return true;
}

// Where the table goes when it replaces a drawn one or is drawn in parts;
// the exit code of a refusal (after its message) when it cannot be placed.
std::optional<int> PlaceTable(const std::string& cmd, TJGdata& jg, const TableGrid& grid,
                              const TableMargins& margins, bool replace, bool keepWidths,
                              const TableSplitLimits& limits, TablePlacement& place) {
  const TablePlan plan = PlanTable(jg, grid, margins, replace, keepWidths, limits);
  if (plan.NoTable) {
    return cli::Fail(
        cmd,
        cli::NothingWritten(msg::Utf8("replace.no_table", {Utf8ToUtf16(plan.Target.WhyNone)})),
        2);
  }
  if (!plan.Problem.Key.empty()) return cli::Fail(cmd, Utf16ToUtf8(plan.Problem.Message()), 2);
  for (const String& note : plan.Notes) cli::PrintErr("q362cli draw: " + Utf16ToUtf8(note) + "\n");
  // Only now that the table can be drawn are the old table's entities left out.
  ApplyTablePlan(jg, plan);
  place = plan.Place;
  return std::nullopt;
}

// Reads standard input up to one byte past the limit, so that an endless
// input is refused instead of filling the memory. False when it is larger.
bool ReadStdin(std::string& bytes) {
  char buffer[65536];
  while (bytes.size() <= kTableMaxFileBytes &&
         std::cin.read(buffer, sizeof buffer).gcount() > 0) {
    bytes.append(buffer, static_cast<size_t>(std::cin.gcount()));
  }
  return bytes.size() <= kTableMaxFileBytes;
}

// The message that refuses a table which is not text; empty when it is text.
std::string NotTextMessage(const std::string& tableArg, std::string_view bytes) {
  std::string what;
  const String name = Utf8ToUtf16(tableArg);
  switch (cli::SniffTableBytes(bytes, &what)) {
    case cli::TableBytesKind::Text:
      return {};
    case cli::TableBytesKind::Nul:
      return msg::Utf8("cli.err.table-nul", {name});
    case cli::TableBytesKind::Zip:
      // Workbooks are taken before this refusal; this is a ZIP they are not.
      return msg::Utf8("cli.err.table-zip", {name});
    case cli::TableBytesKind::Binary:
      return msg::Utf8("cli.err.table-binary", {name, msg::Text(what)});
  }
  return {};
}

}  // namespace

int CmdDraw(const std::vector<std::string>& args) {
  const std::string cmd = "draw";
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
  if (!parsed->Has("--table"))
    return cli::UsageError(cmd, msg::Utf8("cli.err.required", {u"--table PATH"}));
  const std::string exchangeArg = parsed->Value("--exchange");
  const std::string tableArg = parsed->Value("--table");
  const std::string outArg = parsed->Value("--out", exchangeArg);
  const auto exchangePath = cli::PathFromArg(exchangeArg);
  const auto outPath = cli::OutputPathFromArg(outArg);
  if (!exchangePath || !outPath) return cli::UsageError(cmd, msg::Utf8("cli.err.path-not-utf8"));
  TableMargins margins;
  std::string marginError;
  if (parsed->Has("--margins") && !ParseMargins(parsed->Value("--margins"), margins, marginError)) {
    return cli::UsageError(cmd, marginError);
  }
  if (!cli::ApplyAnsiCodePage(cmd, *parsed)) return 2;
  const bool replace = parsed->Has("--replace");
  if (parsed->Has("--keep-widths") && !replace) {
    return cli::UsageError(cmd, msg::Utf8("replace.keep_needs_replace"));
  }
  TableSplitLimits limits;
  if (!ParseSplit(cmd, *parsed, limits)) return 2;
  if (platform::IsDirectory(*outPath)) return cli::Fail(cmd, cli::FolderMessage(outArg), 2);

  // The table first: a table that cannot be used is refused before the
  // exchange file is even read.
  std::string bytes;
  const String tableName = Utf8ToUtf16(tableArg);
  const std::string tooLarge = cli::NothingWritten(msg::Utf8(
      "cli.err.table-too-large", {tableName, Utf8ToUtf16(std::to_string(kTableMaxFileBytes >> 20))}));
  if (tableArg == "-") {
    if (!ReadStdin(bytes)) return cli::Fail(cmd, tooLarge, 2);
  } else {
    const auto tablePath = cli::PathFromArg(tableArg);
    if (!tablePath) return cli::UsageError(cmd, msg::Utf8("cli.err.path-not-utf8"));
    if (platform::IsDirectory(*tablePath)) {
      return cli::Fail(cmd, cli::NothingWritten(cli::FolderMessage(tableArg)), 2);
    }
    platform::FileError tableError;
    if (!platform::ReadWholeFile(*tablePath, bytes, kTableMaxFileBytes, &tableError)) {
      if (tableError.kind == platform::FileError::Kind::TooLarge) return cli::Fail(cmd, tooLarge, 2);
      return cli::Fail(
          cmd, cli::NothingWritten(cli::ReadFailure("cli.what.table", tableArg, tableError)), 2);
    }
  }
  // A workbook is read as its sheet shows it, and refused with its reason
  // before the exchange file is read, as a text table is.
  TableGrid grid;
  const bool workbook = IsWorkbookBytes(bytes);
  if (workbook) {
    const WorkbookLoad load = LoadWorkbookBytes(bytes, Utf8ToUtf16(parsed->Value("--sheet")), grid);
    bytes = std::string();
    if (!load.Ok) {
      return cli::Fail(
          cmd, cli::NothingWritten(msg::Utf8("workbook.unreadable", {tableName, load.Error})), 2);
    }
    for (const String& w : load.Warnings) {
      cli::PrintErr("q362cli draw: " + msg::Utf8("cli.warn", {w}) + "\n");
    }
  } else if (parsed->Has("--sheet")) {
    return cli::UsageError(cmd, msg::Utf8("workbook.sheet-not-workbook", {tableName}));
  }
  if (const std::string notText = workbook ? std::string() : NotTextMessage(tableArg, bytes);
      !notText.empty()) {
    return cli::Fail(cmd, cli::NothingWritten(notText), 2);
  }

  TJGdata jg;
  // A missing exchange file is most likely a mistyped path: the host never
  // reads a file it did not write. --new says to start from an empty drawing.
  if (const auto problem = cli::ReadExchange(exchangeArg, *exchangePath, jg,
                                             parsed->Has("--new")
                                                 ? cli::MissingExchange::EmptyDrawing
                                                 : cli::MissingExchange::RefuseUnlessNew,
                                             true)) {
    return cli::Fail(cmd, cli::NothingWritten(problem->message), problem->code);
  }
  jg.S_Init();

  TableImportNotes notes;
  if (!workbook) {
    String text = DecodeTableBytes(bytes);
    bytes = std::string();
    if (!LoadTableText(std::move(text), grid, &notes)) return cli::Fail(cmd, tooLarge, 2);
  }
  // What the import dropped or guessed; the table is drawn all the same.
  for (const String& note : DescribeImportNotes(notes)) {
    cli::PrintErr("q362cli draw: " + msg::Utf8("cli.warn", {note}) + "\n");
  }
  if (grid.IsSingleCell()) {
    return cli::Fail(cmd, cli::NothingWritten(msg::Utf8("cli.err.single-cell", {tableName})), 2);
  }

  const Integer numr = parsed->Has("--right-align") ? 1 : 0;
  bool drawn = false;
  if (!replace && !limits.Splits()) {
    // The rows are given back as they are drawn.
    drawn = DrawTable(jg, std::move(grid), margins, numr);
  } else {
    TablePlacement place;
    if (const auto refused = PlaceTable(cmd, jg, grid, margins, replace,
                                        parsed->Has("--keep-widths"), limits, place)) {
      return *refused;
    }
    drawn = DrawTable(jg, grid, margins, numr, place);
  }
  if (!drawn) {
    return cli::UsageError(cmd, cli::NothingWritten(msg::Utf8("cli.err.not-finite")));
  }

  platform::FileError writeError;
  const bool existed = platform::FileExists(*outPath);
  if (!jg.SaveTempFile(*outPath, &writeError)) {
    return cli::Fail(cmd, cli::WriteFailure(outArg, *outPath, writeError, true, existed), 1);
  }
  return 0;
}
