// Process, keyboard and clipboard: what a system without a desktop offers.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "platform/Seams.h"
#include "platform/posix/Paths.h"

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace platform {

#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23  // Linux 5.14 on; older systems refuse it
#endif

bool PreparesMemory() {
#if defined(__linux__)
  return true;
#else
  return false;
#endif
}

bool PrepareMemory(void* p, std::size_t bytes) {
#if defined(__linux__)
  // The whole pages the range touches: the system gives pages only whole,
  // and their content stays as it is.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(p) + bytes + page - 1) & ~(page - 1);
  if (p == nullptr || to <= from) return true;
  return ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
#else
  (void)p, (void)bytes;
  return false;
#endif
}

void PreferLargePages(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only the whole large pages inside the range: the memory around it may
  // belong to something else.
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  const auto from = (reinterpret_cast<std::uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kLarge - 1);
  if (p != nullptr && to > from)
    (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)p, (void)bytes;
#endif
}

String ExecutablePath() {
#if defined(__APPLE__)
  uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string buf(size, '\0');
  if (_NSGetExecutablePath(buf.data(), &size) != 0) return String();
  buf.resize(buf.find('\0') == std::string::npos ? buf.size() : buf.find('\0'));
  return posix::FromNativePath(buf);
#else
  // readlink does not say whether the name was cut short: grow until it fits.
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return String();
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return posix::FromNativePath(buf);
    }
    if (buf.size() >= (1u << 20)) return String();
    buf.resize(buf.size() * 2);
  }
#endif
}

// There is no system clipboard here: only one that a test put in place.
std::optional<String> ClipboardText() {
  std::optional<String> text;
  if (detail::ClipboardOverridden(text)) return text;
  return std::nullopt;
}

bool SetClipboardText(const String& text) { return detail::SetOverriddenClipboard(text); }
bool SetClipboardTextAndHtml(const String& text, std::string_view html) {
  return detail::SetOverriddenClipboardHtml(text, html);
}

std::optional<std::string> ReadClipboardFormat(const String& formatName, std::uint64_t limit,
                                               bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  std::optional<std::string> bytes;
  if (!detail::ClipboardFormatOverridden(formatName, bytes)) return std::nullopt;
  if (bytes && bytes->size() > limit) {
    if (tooLarge) *tooLarge = true;
    return std::nullopt;
  }
  return bytes;
}

// No keyboard to ask: Esc is never held unless a test says so.
bool EscKeyDown() {
  bool down = false;
  return detail::EscOverridden(down) && down;
}

bool WriteStandardOutput(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
         std::fflush(stdout) == 0;
}

bool WriteMessage(bool toStandardError, std::string_view utf8) {
  FILE* stream = toStandardError ? stderr : stdout;
  return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size() &&
         std::fflush(stream) == 0;
}

void ShowMessageBox(const String& caption, const String& text, bool failure) {
  (void)failure;
  std::string c, t;
  posix::ToNativePath(caption, c);
  posix::ToNativePath(text, t);
  std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
}

std::optional<std::uint64_t> FileSize(const String& path) {
  std::string native;
  struct stat st;
  if (!posix::ToNativePath(path, native) || ::stat(native.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool AnsiCodePageIsSetting() { return true; }

bool UserLanguageIsJapanese() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    return std::string_view(value).substr(0, 2) == "ja";
  }
  return false;
}

}  // namespace platform
