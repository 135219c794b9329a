#include "cli/Extract.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "table/FoundGrid.h"
#include "table/TableExport.h"
#include "table/TableFind.h"
#include "table/TableParts.h"
#include "table/TableHtml.h"
#include "cli/CliArgs.h"
#include "cli/CommandTable.h"
#include "cli/ReadExchange.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/Messages.h"
#include "util/TextDecode.h"
#include "workbook/XlsxWrite.h"

namespace {

// The tables as one sheet, one under another with an empty row between, as
// the text formats put them.
workbook::Sheet StackedSheet(const std::vector<const FoundTable*>& tables) {
  workbook::Sheet out;
  for (const FoundTable* t : tables) {
    workbook::Sheet one = FoundTableSheet(*t);
    const Integer top = out.Rows == 0 ? 0 : out.Rows + 1;
    for (workbook::SheetCell& c : one.Cells) {
      c.Row += top;
      out.Cells.push_back(std::move(c));
    }
    for (workbook::SheetMerge m : one.Merges) {
      m.Row += top;
      out.Merges.push_back(m);
    }
    out.Rows = top + one.Rows;
    out.Cols = std::max(out.Cols, one.Cols);
  }
  return out;
}

class Extractor {
 public:
  Extractor(ExtractRun& run) : run_(run) {}

  int Run(const std::vector<std::string>& args) {
    std::string error;
    const cli::CommandSpec& spec = *cli::FindCommand("extract");
    const auto parsed = cli::ParseArgs(args, cli::Known(spec), error);
    if (!parsed) return Usage(error);
    if (parsed->Has("--help")) {
      run_.help = run_.windowless ? msg::Utf8("extract.help.q362x") : cli::CommandHelp(spec);
      return 0;
    }
    if (!parsed->positionals.empty()) {
      return Usage(msg::Utf8("cli.err.unexpected", {Utf8ToUtf16(parsed->positionals[0])}));
    }

    // Where the table comes from and where it goes.
    std::string exchangeArg = parsed->Value("--exchange");
    std::optional<String> exchangePath;
    if (parsed->Has("--exchange")) {
      exchangePath = cli::PathFromArg(exchangeArg);
    } else if (run_.windowless) {
      // Started by the host: the exchange file lies beside the executable.
      String exe = platform::ExecutablePath();
      exe.erase(exe.find_last_of(u"\\/") + 1);
      exchangePath = exe + u"JWC_TEMP.TXT";
      exchangeArg = Utf16ToUtf8(*exchangePath);
    } else {
      return Usage(msg::Utf8("cli.err.required", {u"--exchange PATH"}));
    }
    const bool toClipboard =
        parsed->Has("--clipboard") || (run_.windowless && !parsed->Has("--out"));
    if (parsed->Has("--clipboard") && parsed->Has("--out")) {
      return Usage(msg::Utf8("extract.err.clipboard-and-out"));
    }
    const std::string outArg = parsed->Value("--out", "-");
    const auto outPath = cli::PathFromArg(outArg);
    if (!exchangePath || !outPath) return Usage(msg::Utf8("cli.err.path-not-utf8"));
    if (outArg != "-" && *outPath == *exchangePath) {
      return Usage(msg::Utf8("extract.err.out-is-exchange"));
    }
    if (outArg != "-" && platform::IsDirectory(*outPath)) return Fail(cli::FolderMessage(outArg), 2);

    const std::string format = parsed->Value("--format", toClipboard ? "tsv" : "csv");
    if (format != "csv" && format != "tsv" && format != "xlsx") {
      return Usage(msg::Utf8("extract.err.format", {Utf8ToUtf16(format)}));
    }
    const bool toWorkbook = format == "xlsx";
    if (toWorkbook && (toClipboard || outArg == "-")) {
      return Usage(msg::Utf8("extract.err.xlsx-needs-file"));
    }
    if (toWorkbook && parsed->Has("--encoding")) return Usage(msg::Utf8("extract.err.xlsx-encoding"));
    if (toClipboard && format != "tsv") {
      return Usage(msg::Utf8("extract.err.clipboard-tsv"));
    }
    const std::string encoding = parsed->Value("--encoding", "utf8");
    if (encoding != "utf8" && encoding != "ansi") {
      return Usage(msg::Utf8("extract.err.encoding", {Utf8ToUtf16(encoding)}));
    }
    // Only q362cli on other systems than Windows knows code pages by name; it
    // prints its own usage error.
    if (!cli::ApplyAnsiCodePage("extract", *parsed)) return 2;

    lap_ = std::chrono::steady_clock::now();
    TableSearch found;
    {
      TJGdata jg;
      // A file that exists but cannot be read holds no table we could trust:
      // say why instead of reporting an empty drawing.
      if (const auto problem =
              cli::ReadExchange(exchangeArg, *exchangePath, jg, cli::MissingExchange::Refuse)) {
        return Fail(problem->message, problem->code);
      }
      Lap("read");
      found = FindTableGrids(jg);
      Lap("find");
      // Where each text stands in its cell tells its alignment, which the
      // workbook and the clipboard's HTML keep.
      PlaceTableTexts(jg, found, toWorkbook || toClipboard);
      // A table drawn in parts with its header repeated is one table.
      JoinTableParts(found);
      Lap("place");
    }
    Lap("release");
    if (found.Tables.empty()) {
      return Fail(msg::Utf8("extract.err.no-table",
                            {Utf8ToUtf16(exchangeArg), Utf8ToUtf16(found.WhyNone)}),
                  2);
    }

    // The tables to write: the largest, or all of them.
    std::vector<const FoundTable*> tables;
    if (parsed->Has("--all")) {
      for (const FoundTable& t : found.Tables) tables.push_back(&t);
    } else {
      const FoundTable& t = found.Tables[found.Largest];
      tables.push_back(&t);
      if (found.Tables.size() > 1) {
        const size_t others = found.Tables.size() - 1;
        auto number = [](size_t n) { return Utf8ToUtf16(std::to_string(n)); };
        const String rows = number(static_cast<size_t>(t.RowCount));
        const String cols = number(static_cast<size_t>(t.ColCount));
        Note(others == 1 ? msg::Utf8("extract.note.two", {rows, cols})
                         : msg::Utf8("extract.note.several",
                                     {number(found.Tables.size()), rows, cols, number(others)}));
      }
    }
    if (toWorkbook) {
      const workbook::Sheet sheet = StackedSheet(tables);
      tables.clear();
      found = {};
      Lap("export");
      platform::FileError writeError;
      const bool existed = platform::FileExists(*outPath);
      if (!workbook::WriteXlsx(*outPath, sheet, &writeError)) {
        if (writeError.kind == platform::FileError::Kind::TooLarge) {
          return Fail(msg::Utf8("extract.err.xlsx-too-large", {Utf8ToUtf16(outArg)}), 1);
        }
        return Fail(cli::WriteFailure(outArg, *outPath, writeError, false, existed), 1);
      }
      Lap("write");
      return 0;
    }
    // The clipboard takes an HTML table beside the text, with the merged ranges.
    const std::string html = toClipboard ? ClipboardHtml(StackedSheet(tables)) : std::string();
    const TableTextFormat tf = format == "csv" ? TableTextFormat::Csv : TableTextFormat::Tsv;

    // UTF-8 is written straight from the cells; the clipboard and the ANSI
    // code page take the text in UTF-16 first.
    std::string bytes;
    String text;
    if (!toClipboard && encoding == "utf8") {
      // The mark tells a spreadsheet that a file is UTF-8; a program reading
      // standard output would take it as part of the first cell.
      if (outArg != "-") bytes = "\xEF\xBB\xBF";
      for (size_t i = 0; i < tables.size(); ++i) {
        if (i > 0) bytes += "\r\n";
        AppendTableUtf8(bytes, *tables[i], tf);
      }
    } else {
      for (size_t i = 0; i < tables.size(); ++i) {
        if (i > 0) text += u"\r\n";
        AppendTableText(text, *tables[i], tf);
      }
    }
    tables.clear();
    found = {};
    if (!toClipboard && encoding == "ansi") {
      bytes = platform::Utf16ToAnsi(text);
      if (platform::AnsiToUtf16(bytes) != text) {
        Note(msg::Utf8("extract.note.replaced"));
      }
      text = String();
    }
    Lap("export");

    if (toClipboard) {
      if (!platform::SetClipboardTextAndHtml(text, html)) {
        return Fail(msg::Utf8("extract.err.clipboard"), 1);
      }
      Lap("write");
      return 0;
    }
    if (outArg == "-") {
      if (!platform::WriteStandardOutput(bytes)) return Fail(msg::Utf8("extract.err.stdout"), 1);
      Lap("write");
      return 0;
    }
    platform::FileError writeError;
    const bool existed = platform::FileExists(*outPath);
    if (!platform::WriteFileAtomic(*outPath, bytes, &writeError)) {
      return Fail(cli::WriteFailure(outArg, *outPath, writeError, false, existed), 1);
    }
    Lap("write");
    return 0;
  }

 private:
  ExtractRun& run_;
  std::chrono::steady_clock::time_point lap_;

  // Ends a step: how long it took since the last one ended.
  void Lap(const char* phase) {
    const auto now = std::chrono::steady_clock::now();
    run_.phases.emplace_back(phase, std::chrono::duration<double>(now - lap_).count());
    lap_ = now;
  }

  void Note(const std::string& message) {
    run_.messages.push_back(run_.program.empty() ? message : run_.program + ": " + message);
  }
  int Fail(const std::string& message, int code) {
    Note(message);
    return code;
  }
  int Usage(const std::string& message) {
    return Fail(run_.windowless ? msg::Utf8("extract.err.see-q362x-help", {Utf8ToUtf16(message)})
                                : cli::SeeHelp("extract", message),
                2);
  }
};

}  // namespace

int RunExtract(const std::vector<std::string>& args, ExtractRun& run) {
  return Extractor(run).Run(args);
}
