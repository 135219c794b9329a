// Process, keyboard and clipboard.
#include "platform/win32/Wide.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Utf.h"
#include "platform/Platform.h"
#include "platform/Seams.h"

namespace platform {
namespace {

using win32::Wide;

// Another program may hold the clipboard open for a moment: try a few times.
bool OpenClipboardPatiently(HWND owner) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (::OpenClipboard(owner)) return true;
    ::Sleep(20);
  }
  return false;
}

// Setting clipboard data needs an owner window: a hidden message-only one.
HWND ClipboardOwner() {
  static HWND owner = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
  return owner;
}

}  // namespace

String ExecutablePath() {
  // The call cuts a long name short without saying so except by filling the
  // whole buffer: grow until it fits.
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return String();
    if (n < buf.size()) return String(reinterpret_cast<const char16_t*>(buf.data()), n);
    if (buf.size() >= 32768 * 2) return String();
    buf.resize(buf.size() * 2);
  }
}

std::optional<String> ClipboardText() {
  std::optional<String> text;
  if (detail::ClipboardOverridden(text)) return text;
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
  if (!OpenClipboardPatiently(nullptr)) return std::nullopt;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const char16_t*>(::GlobalLock(data))) {
      // The text ends at its NUL, but never past the memory block.
      const size_t capacity = ::GlobalSize(data) / sizeof(char16_t);
      size_t n = 0;
      while (n < capacity && p[n] != u'\0') ++n;
      text = String(p, n);
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

std::optional<std::string> ReadClipboardFormat(const String& formatName, std::uint64_t limit,
                                               bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  std::optional<std::string> bytes;
  if (detail::ClipboardFormatOverridden(formatName, bytes)) {
    if (bytes && bytes->size() > limit) {
      if (tooLarge) *tooLarge = true;
      return std::nullopt;
    }
    return bytes;
  }
  if (!win32::UsablePath(formatName)) return std::nullopt;
  // Registering a name that is registered already gives its number.
  const UINT format = ::RegisterClipboardFormatW(Wide(formatName));
  if (format == 0 || !::IsClipboardFormatAvailable(format)) return std::nullopt;
  if (!OpenClipboardPatiently(nullptr)) return std::nullopt;
  if (HANDLE data = ::GetClipboardData(format)) {
    if (const auto* p = static_cast<const char*>(::GlobalLock(data))) {
      const SIZE_T size = ::GlobalSize(data);
      if (size > limit) {
        if (tooLarge) *tooLarge = true;
      } else {
        try {
          bytes.emplace(p, size);
        } catch (...) {
          ::GlobalUnlock(data);
          ::CloseClipboard();
          throw;
        }
      }
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return bytes;
}

bool SetClipboardText(const String& text) {
  if (detail::SetOverriddenClipboard(text)) return true;
  const size_t size = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return false;
  if (void* p = ::GlobalLock(block)) {
    std::memcpy(p, text.c_str(), size);
    ::GlobalUnlock(block);
  } else {
    ::GlobalFree(block);
    return false;
  }
  if (!OpenClipboardPatiently(ClipboardOwner())) {
    ::GlobalFree(block);
    return false;
  }
  bool ok = ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  ::CloseClipboard();
  if (!ok) ::GlobalFree(block);  // the clipboard owns the block only on success
  return ok;
}

namespace {
// A movable block holding `bytes` and then `zeros` zero bytes, for the
// clipboard; null when there is no memory for it.
HGLOBAL GlobalCopy(const void* bytes, size_t size, size_t zeros) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size + zeros);
  if (!block) return nullptr;
  void* p = ::GlobalLock(block);
  if (!p) {
    ::GlobalFree(block);
    return nullptr;
  }
  std::memcpy(p, bytes, size);
  std::memset(static_cast<char*>(p) + size, 0, zeros);
  ::GlobalUnlock(block);
  return block;
}
}  // namespace

bool SetClipboardTextAndHtml(const String& text, std::string_view html) {
  if (detail::SetOverriddenClipboardHtml(text, html)) return true;
  const UINT htmlFormat = ::RegisterClipboardFormatW(L"HTML Format");
  if (htmlFormat == 0) return false;
  HGLOBAL textBlock = GlobalCopy(text.data(), text.size() * sizeof(char16_t), sizeof(char16_t));
  HGLOBAL htmlBlock = GlobalCopy(html.data(), html.size(), 1);
  if (!textBlock || !htmlBlock || !OpenClipboardPatiently(ClipboardOwner())) {
    if (textBlock) ::GlobalFree(textBlock);
    if (htmlBlock) ::GlobalFree(htmlBlock);
    return false;
  }
  // The clipboard owns each block once it took it.
  bool ok = ::EmptyClipboard() != 0;
  const bool textTaken = ok && ::SetClipboardData(CF_UNICODETEXT, textBlock) != nullptr;
  const bool htmlTaken = textTaken && ::SetClipboardData(htmlFormat, htmlBlock) != nullptr;
  ::CloseClipboard();
  if (!textTaken) ::GlobalFree(textBlock);
  if (!htmlTaken) ::GlobalFree(htmlBlock);
  // The text alone still pastes; the HTML adds the merged ranges.
  return textTaken;
}

// Large pages need a privilege that a user's program does not have.
void PreferLargePages(void*, std::size_t) {}

// Memory is given its pages as it is first written.
bool PreparesMemory() { return false; }
bool PrepareMemory(void*, std::size_t) { return false; }

bool EscKeyDown() {
  bool down = false;
  if (detail::EscOverridden(down)) return down;
  // The physical key state now, not a key message waiting in the queue.
  return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

bool WriteStandardOutput(std::string_view bytes) {
  std::fflush(stdout);
  // Text mode would turn every LF into CR LF, and CR LF into CR CR LF.
  const int previous = ::_setmode(::_fileno(stdout), _O_BINARY);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
                  std::fflush(stdout) == 0;
  if (previous != -1) ::_setmode(::_fileno(stdout), previous);
  return ok;
}

bool WriteMessage(bool toStandardError, std::string_view utf8) {
  FILE* stream = toStandardError ? stderr : stdout;
  std::fflush(stream);
  const HANDLE h = ::GetStdHandle(toStandardError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  const String text = Utf8ToUtf16(utf8);
  DWORD mode;
  if (h != nullptr && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode)) {
    // A console: its own Unicode call, since no code page holds every
    // character of a file name. Line ends as a console wants them.
    String wide;
    wide.reserve(text.size());
    for (char16_t c : text) {
      if (c == u'\n' && (wide.empty() || wide.back() != u'\r')) wide += u'\r';
      wide += c;
    }
    size_t done = 0;
    while (done < wide.size()) {
      DWORD written = 0;
      const DWORD n = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
      if (!::WriteConsoleW(h, Wide(wide) + done, n, &written, nullptr) || written == 0) return false;
      done += written;
    }
    return true;
  }
  // Redirected: the console's code page, which a program reading the pipe in
  // that console expects; the system's ANSI code page without a console.
  UINT cp = ::GetConsoleOutputCP();
  if (cp == 0) cp = CP_ACP;
  std::string bytes;
  if (!text.empty()) {
    const int len = ::WideCharToMultiByte(cp, 0, Wide(text), static_cast<int>(text.size()), nullptr,
                                          0, nullptr, nullptr);
    bytes.resize(static_cast<size_t>(len > 0 ? len : 0));
    if (len > 0) {
      ::WideCharToMultiByte(cp, 0, Wide(text), static_cast<int>(text.size()), bytes.data(), len,
                            nullptr, nullptr);
    }
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
         std::fflush(stream) == 0;
}

void ShowMessageBox(const String& caption, const String& text, bool failure) {
  ::MessageBoxW(nullptr, Wide(text), Wide(caption),
                MB_OK | MB_SETFOREGROUND | (failure ? MB_ICONERROR : MB_ICONINFORMATION));
}

std::optional<std::uint64_t> FileSize(const String& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!win32::UsablePath(path) ||
      !::GetFileAttributesExW(Wide(path), GetFileExInfoStandard, &data))
    return std::nullopt;
  return static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

bool AnsiCodePageIsSetting() { return false; }

bool UserLanguageIsJapanese() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

}  // namespace platform
