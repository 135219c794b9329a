/*
 * Turns a subcommand's arguments into named values, flags and positionals, and gives the
 * subcommands shared error wording and path conversion. The silent ParseArgs does the parsing and
 * the printing one wraps it, so both accept the same command lines. Error text passes from
 * UsageError through SeeHelp to Fail, which puts the command's name in front and hands the line to
 * PrintErr. ReadFailure, WriteFailure and NothingWritten only build text, so their caller prints
 * it and picks the exit code.
 */
#include "cli/CliArgs.h"

#include <algorithm>
#include <cstdio>

#include "platform/Platform.h"
#include "util/Messages.h"
#include "util/TextDecode.h"

namespace cli {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::optional<ParsedArgs> ParseArgs(const std::string& cmd,
                                    const std::vector<std::string>& args,
                                    const KnownOptions& known) {
  std::string error;
  auto parsed = ParseArgs(args, known, error);
  // The 2 that UsageError returns is dropped here; the caller sees only nullopt and has to return
  // 2 itself.
  if (!parsed) UsageError(cmd, error);
  return parsed;
}

std::optional<ParsedArgs> ParseArgs(const std::vector<std::string>& args,
                                    const KnownOptions& known, std::string& error) {
  ParsedArgs out;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After "--" even "--out" is a positional. A lone "-" is let through before the dash test
    // would take it for an option.
    if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
      out.positionals.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a == "-h" || a == "--help") {
      // Parsing goes on after the help flag, so "--help --bogus" is still a usage error.
      out.flags.insert("--help");
      continue;
    }
    const size_t eq = a.find('=');
    // Without "=" eq is npos and substr gives the whole argument. Only the first "=" splits, so
    // "--out=a=b" gives "--out" the value "a=b".
    const std::string name = a.substr(0, eq);
    if (Contains(known.valued, name)) {
      if (eq != std::string::npos) {
        out.values[name] = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like: "--out --help" sets "--out" to
        // "--help" and asks for no help. Advancing i keeps the loop from reading it again.
        out.values[name] = args[++i];
      } else {
        error = msg::Utf8("cli.err.needs-value", {Utf8ToUtf16(name)});
        return std::nullopt;
      }
    } else if (Contains(known.flags, name)) {
      if (eq != std::string::npos) {
        error = msg::Utf8("cli.err.takes-no-value", {Utf8ToUtf16(name)});
        return std::nullopt;
      }
      out.flags.insert(name);
    } else {
      error = msg::Utf8("cli.err.unknown-option", {Utf8ToUtf16(a)});
      return std::nullopt;
    }
  }
  return out;
}

void PrintOut(const std::string& text) { platform::WriteMessage(false, text); }

void PrintErr(const std::string& text) { platform::WriteMessage(true, text); }

std::string SeeHelp(const std::string& cmd, const std::string& message) {
  return msg::Utf8("cli.err.see-help", {Utf8ToUtf16(message), Utf8ToUtf16(cmd)});
}

int UsageError(const std::string& cmd, const std::string& message) {
  return Fail(cmd, SeeHelp(cmd, message), 2);
}

int Fail(const std::string& cmd, const std::string& message, int code) {
  PrintErr("q362cli " + cmd + ": " + message + "\n");
  return code;
}

std::optional<String> PathFromArg(const std::string& arg) {
  String path = Utf8ToUtf16(arg);
  // Malformed bytes do not survive the way to UTF-16 and back, so a changed string gives them
  // away.
  if (Utf16ToUtf8(path) != arg) return std::nullopt;
  return path;
}

std::optional<String> OutputPathFromArg(const std::string& arg) {
  // A file really named "-" can be given as "./-", which goes through PathFromArg.
  if (arg == "-") return platform::kStandardOutput;
  return PathFromArg(arg);
}

std::string ReadFailure(const std::string& whatKey, const std::string& arg,
                        const platform::FileError& error) {
  return msg::Utf8("cli.err.read", {msg::Text(whatKey), Utf8ToUtf16(arg), Utf8ToUtf16(error.Text())});
}

std::string NothingWritten(const std::string& message) {
  return msg::Utf8("cli.err.nothing-written", {Utf8ToUtf16(message)});
}

std::string WriteFailure(const std::string& arg, const String& path,
                         const platform::FileError& error, bool removes, bool existed) {
  const String name = path == platform::kStandardOutput ? msg::Text("cli.what.stdout")
                                                        : u"'" + Utf8ToUtf16(arg) + u"'";
  const String message = msg::Text("cli.err.write", {name, Utf8ToUtf16(error.Text())});
  // Without an earlier file there is nothing to add about what became of it.
  if (path == platform::kStandardOutput || !existed) return Utf16ToUtf8(message);
  if (!removes) return msg::Utf8("cli.err.write-kept", {message});
  // Looks at the disk after the failed write, so the message tells what is there now and not what
  // the write was meant to do.
  if (platform::FileExists(path)) return msg::Utf8("cli.err.write-not-removed", {message});
  return msg::Utf8("cli.err.write-removed", {message});
}

bool ApplyAnsiCodePage(const std::string& cmd, const ParsedArgs& args) {
  if (!args.Has("--ansi-codepage")) return true;
  const std::string name = args.Value("--ansi-codepage");
  // Windows always uses the system's code page; the option is accepted so
  // that the same command line works everywhere.
  if (!platform::AnsiCodePageIsSetting()) return true;
  if (platform::SetAnsiCodePage(name)) return true;
  UsageError(cmd, msg::Utf8("cli.err.codepage", {Utf8ToUtf16(name)}));
  return false;
}

}  // namespace cli
