// A Windows program that plays the other programs of the fault tests:
//   fault_helper hold PATH MODE SECONDS READY_FILE
//     opens PATH as MODE says and holds it; creates READY_FILE once it does
//     (MODE: r or w for read or write access, then the sharing it allows:
//     0 none, r read, rw read and write, rwd read, write and delete)
//   fault_helper window minimize|cancel
//     minimises the main window of q362.exe, or clicks its Cancel button
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int Hold(const wchar_t* path, const std::wstring& mode, int seconds, const wchar_t* ready) {
  const DWORD access = mode[0] == L'w' ? GENERIC_WRITE : GENERIC_READ;
  const std::wstring sharing = mode.substr(1);
  DWORD share = 0;
  if (sharing.find(L'r') != std::wstring::npos) share |= FILE_SHARE_READ;
  if (sharing.find(L"rw") != std::wstring::npos) share |= FILE_SHARE_WRITE;
  if (sharing.find(L'd') != std::wstring::npos) share |= FILE_SHARE_DELETE;
  HANDLE h = CreateFileW(path, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open the file: error %lu\n", GetLastError());
    return 1;
  }
  HANDLE flag = CreateFileW(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (flag != INVALID_HANDLE_VALUE) CloseHandle(flag);
  Sleep(static_cast<DWORD>(seconds) * 1000);
  CloseHandle(h);
  return 0;
}

HWND FindButton(HWND parent, const wchar_t* caption) {
  struct Search {
    const wchar_t* caption;
    HWND found;
  } s{caption, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t text[64];
        GetWindowTextW(child, text, 64);
        if (std::wcscmp(text, s->caption) == 0) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

int Window(const std::wstring& what) {
  HWND form = FindWindowW(nullptr, L"q362－表作図");
  if (!form) {
    std::fprintf(stderr, "no q362 window\n");
    return 1;
  }
  if (what == L"minimize") {
    SendMessageW(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return IsIconic(form) ? 0 : 1;
  }
  if (what == L"cancel") {
    HWND cancel = FindButton(form, L"キャンセル (&N)");
    if (!cancel) return 1;
    PostMessageW(cancel, BM_CLICK, 0, 0);
    return 0;
  }
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 6 && std::wcscmp(argv[1], L"hold") == 0)
    return Hold(argv[2], argv[3], _wtoi(argv[4]), argv[5]);
  if (argc == 3 && std::wcscmp(argv[1], L"window") == 0) return Window(argv[2]);
  std::fprintf(stderr, "usage: fault_helper hold PATH MODE SECONDS READY | window minimize|cancel\n");
  return 2;
}
