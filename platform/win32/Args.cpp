// The command line on Windows, read as UTF-16 so that paths with characters
// outside the ANSI code page survive.
#include <windows.h>
#include <shellapi.h>

#include "platform/Platform.h"

namespace platform {

namespace {

std::string ToUtf8(const wchar_t* s) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n) - 1);  // the terminating NUL
  return out;
}

}  // namespace

std::vector<std::string> CommandLineArgs(int argc, char** argv) {
  int n = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  std::vector<std::string> args;
  if (wide == nullptr) {
    // Without the wide command line, the ANSI argv is the best there is.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
  }
  for (int i = 1; i < n; ++i) args.push_back(ToUtf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

}  // namespace platform
