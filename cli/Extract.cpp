#include "cli/Extract.h"

#include <chrono>
#include <optional>

#include "table/TableExport.h"
#include "table/TableFind.h"
#include "cli/CliArgs.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"
#include "util/TextDecode.h"

namespace {

const char kExtractHelp[] =
    "usage: q362cli extract --exchange PATH [--out PATH|-] [--format csv|tsv]\n"
    "                       [--encoding utf8|ansi] [--clipboard] [--all]\n"
    "\n"
    "Finds the table drawn by the lines and texts of an exchange file\n"
    "(JWC_TEMP.TXT) and writes it for a spreadsheet. Horizontal and vertical\n"
    "lines are the rules (pieces of one rule are joined, rules that stick out\n"
    "are cut back); a missing inner rule joins cells, and the text goes into\n"
    "the first cell of the joined span. Each text goes into the cell that holds\n"
    "the centre of its drawn box; several texts in one cell are joined with a\n"
    "space. Texts outside the table (a title above it) are left out. The\n"
    "exchange file is only read.\n"
    "\n"
    "  --exchange PATH        the exchange file to read\n"
    "  --out PATH             write the table here (default: standard output)\n"
    "  --out -                write to standard output\n"
    "  --format csv|tsv       comma-separated values, quoted where needed\n"
    "                         (default), or tab-separated text\n"
    "  --encoding utf8|ansi   UTF-8 with byte-order mark, so that a spreadsheet\n"
    "                         reads Japanese correctly (default), or the ANSI\n"
    "                         code page\n"
    "  --clipboard            put the table on the clipboard as tab-separated\n"
    "                         text, ready to paste into a spreadsheet\n"
    "  --all                  when the drawing holds several tables, write every\n"
    "                         one, a blank line between (default: the largest)\n"
    "  --ansi-codepage NAME   code page for files without byte-order mark and\n"
    "                         for --encoding ansi (iconv name, default CP932;\n"
    "                         no effect on Windows)\n"
    "\n"
    "Exit codes: 0 written, 1 the output could not be written, 2 usage error,\n"
    "no exchange file, or no table in it (the message says why).\n";

const char kWindowlessHelp[] =
    "usage: q362x [--exchange PATH] [--out PATH] [options of q362cli extract]\n"
    "\n"
    "Puts the table drawn in the exchange file beside this program\n"
    "(JWC_TEMP.TXT) on the clipboard, ready to paste into a spreadsheet.\n"
    "Shows a message only when that fails. q362cli extract --help tells the\n"
    "options.\n";

class Extractor {
 public:
  Extractor(ExtractRun& run) : run_(run) {}

  int Run(const std::vector<std::string>& args) {
    std::string error;
    const auto parsed = cli::ParseArgs(
        args,
        {{"--exchange", "--out", "--format", "--encoding", "--ansi-codepage"},
         {"--clipboard", "--all"}},
        error);
    if (!parsed) return Usage(error);
    if (parsed->Has("--help")) {
      run_.help = run_.windowless ? kWindowlessHelp : kExtractHelp;
      return 0;
    }
    if (!parsed->positionals.empty()) {
      return Usage("unexpected argument '" + parsed->positionals[0] + "'");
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
      return Usage("--exchange PATH is required");
    }
    const bool toClipboard =
        parsed->Has("--clipboard") || (run_.windowless && !parsed->Has("--out"));
    if (parsed->Has("--clipboard") && parsed->Has("--out")) {
      return Usage("--clipboard and --out exclude each other");
    }
    const std::string outArg = parsed->Value("--out", "-");
    const auto outPath = cli::PathFromArg(outArg);
    if (!exchangePath || !outPath) return Usage("a path is not valid UTF-8");
    if (outArg != "-" && *outPath == *exchangePath) {
      return Usage("--out names the exchange file, which extract never changes");
    }

    const std::string format = parsed->Value("--format", toClipboard ? "tsv" : "csv");
    if (format != "csv" && format != "tsv") {
      return Usage("--format is csv or tsv, not '" + format + "'");
    }
    if (toClipboard && format != "tsv") {
      return Usage("the clipboard takes tab-separated text (--format tsv)");
    }
    const std::string encoding = parsed->Value("--encoding", "utf8");
    if (encoding != "utf8" && encoding != "ansi") {
      return Usage("--encoding is utf8 or ansi, not '" + encoding + "'");
    }
    // Only q362cli on other systems than Windows knows code pages by name; it
    // prints its own usage error.
    if (!cli::ApplyAnsiCodePage("extract", *parsed)) return 2;

    if (!platform::FileExists(*exchangePath)) {
      return Fail("no exchange file '" + exchangeArg + "'", 2);
    }
    lap_ = std::chrono::steady_clock::now();
    TableSearch found;
    {
      TJGdata jg;
      // A file that exists but cannot be read holds no table we could trust:
      // say why instead of reporting an empty drawing.
      platform::FileError readError;
      if (!jg.OpenTempFile(*exchangePath, &readError) &&
          readError.kind != platform::FileError::Kind::NotFound) {
        return Fail(cli::ReadFailure("the exchange file", exchangeArg, readError), 1);
      }
      Lap("read");
      found = FindTableGrids(jg);
      Lap("find");
      PlaceTableTexts(jg, found);
      Lap("place");
    }
    Lap("release");
    if (found.Tables.empty()) {
      return Fail("no table in '" + exchangeArg + "': " + found.WhyNone, 2);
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
        Note("the drawing holds " + std::to_string(found.Tables.size()) +
             " tables; wrote the largest (" + std::to_string(t.RowCount) + " rows, " +
             std::to_string(t.ColCount) + " columns) and left " + std::to_string(others) +
             (others == 1 ? " other" : " others") + " (--all writes every one)");
      }
    }
    const TableTextFormat tf = format == "csv" ? TableTextFormat::Csv : TableTextFormat::Tsv;

    // UTF-8 is written straight from the cells; the clipboard and the ANSI
    // code page take the text in UTF-16 first.
    std::string bytes;
    String text;
    if (!toClipboard && encoding == "utf8") {
      bytes = "\xEF\xBB\xBF";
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
        Note("some characters are not in the ANSI code page and were written as "
             "replacements; --encoding utf8 keeps them all");
      }
      text = String();
    }
    Lap("export");

    if (toClipboard) {
      if (!platform::SetClipboardText(text)) {
        return Fail("cannot put the table on the clipboard (none is within reach here); "
                    "write it with --format tsv --out - and hand that to the system's "
                    "clipboard tool",
                    1);
      }
      Lap("write");
      return 0;
    }
    if (outArg == "-") {
      if (!platform::WriteStandardOutput(bytes)) return Fail("cannot write the table to standard output", 1);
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
    return Fail(message + (run_.windowless ? std::string(" (see q362x --help)")
                                            : " (see q362cli extract --help)"),
                2);
  }
};

}  // namespace

int RunExtract(const std::vector<std::string>& args, ExtractRun& run) {
  return Extractor(run).Run(args);
}
