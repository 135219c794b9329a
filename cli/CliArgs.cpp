#include "cli/CliArgs.h"

#include <algorithm>
#include <cstdio>

#include "platform/Platform.h"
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
  if (!parsed) UsageError(cmd, error);
  return parsed;
}

std::optional<ParsedArgs> ParseArgs(const std::vector<std::string>& args,
                                    const KnownOptions& known, std::string& error) {
  ParsedArgs out;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
      out.positionals.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a == "-h" || a == "--help") {
      out.flags.insert("--help");
      continue;
    }
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    if (Contains(known.valued, name)) {
      if (eq != std::string::npos) {
        out.values[name] = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        out.values[name] = args[++i];
      } else {
        error = name + " needs a value";
        return std::nullopt;
      }
    } else if (Contains(known.flags, name)) {
      if (eq != std::string::npos) {
        error = name + " takes no value";
        return std::nullopt;
      }
      out.flags.insert(name);
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return out;
}

int UsageError(const std::string& cmd, const std::string& message) {
  std::fprintf(stderr, "q362cli %s: %s (see q362cli %s --help)\n", cmd.c_str(),
               message.c_str(), cmd.c_str());
  return 2;
}

int Fail(const std::string& cmd, const std::string& message, int code) {
  std::fprintf(stderr, "q362cli %s: %s\n", cmd.c_str(), message.c_str());
  return code;
}

std::optional<String> PathFromArg(const std::string& arg) {
  String path = Utf8ToUtf16(arg);
  if (Utf16ToUtf8(path) != arg) return std::nullopt;
  return path;
}

std::optional<String> OutputPathFromArg(const std::string& arg) {
  if (arg == "-") return platform::kStandardOutput;
  return PathFromArg(arg);
}

std::string ReadFailure(const std::string& what, const std::string& arg,
                        const platform::FileError& error) {
  return "cannot read " + what + " '" + arg + "' (" + error.Text() + ")";
}

std::string WriteFailure(const std::string& arg, const String& path,
                         const platform::FileError& error, bool removes, bool existed) {
  const std::string name = path == platform::kStandardOutput ? "standard output" : "'" + arg + "'";
  const std::string message = "cannot write " + name + " (" + error.Text() + ")";
  if (path == platform::kStandardOutput || !existed) return message;
  if (!removes) return message + "; the file is left as it was";
  if (platform::FileExists(path)) return message + "; it could not be removed either";
  return message + "; the file was removed, as the host expects after a failed write";
}

bool ApplyAnsiCodePage(const std::string& cmd, const ParsedArgs& args) {
  if (!args.Has("--ansi-codepage")) return true;
  const std::string name = args.Value("--ansi-codepage");
  // Windows always uses the system's code page; the option is accepted so
  // that the same command line works everywhere.
  if (!platform::AnsiCodePageIsSetting()) return true;
  if (platform::SetAnsiCodePage(name)) return true;
  UsageError(cmd, "unknown code page '" + name + "'");
  return false;
}

}  // namespace cli
