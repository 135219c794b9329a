// A Windows program that plays a spreadsheet copying cells: it puts files on
// the clipboard, each under the format given before it, all at once.
//   clip_put READY_FILE SECONDS FORMAT FILE [FORMAT FILE ...]
// FORMAT "text" is the Unicode text (the file in UTF-8); any other name is a
// registered format that gets the file's bytes as they are and a NUL. Once
// the clipboard holds them it creates READY_FILE, then keeps the clipboard's
// owner window alive for SECONDS (or until it is ended).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const wchar_t* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

HGLOBAL Block(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5 || (argc - 3) % 2 != 0) {
    std::fprintf(stderr, "usage: clip_put READY_FILE SECONDS FORMAT FILE [FORMAT FILE ...]\n");
    return 2;
  }
  HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!owner || !OpenClipboard(owner)) {
    std::fprintf(stderr, "cannot open the clipboard: error %lu\n", GetLastError());
    return 1;
  }
  EmptyClipboard();
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string bytes = ReadFile(argv[i + 1]);
    HGLOBAL block = nullptr;
    UINT format = 0;
    if (std::wcscmp(argv[i], L"text") == 0) {
      const int n =
          MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
      std::wstring text(static_cast<size_t>(n), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
      block = Block(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
      format = CF_UNICODETEXT;
    } else {
      block = Block(bytes.c_str(), bytes.size() + 1);
      format = RegisterClipboardFormatW(argv[i]);
    }
    if (!block || !format || !SetClipboardData(format, block)) {
      std::fprintf(stderr, "cannot put format %ls: error %lu\n", argv[i], GetLastError());
      CloseClipboard();
      return 1;
    }
  }
  CloseClipboard();
  HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  // The owner answers the clipboard's messages until its time is up.
  const DWORD end = GetTickCount() + static_cast<DWORD>(_wtoi(argv[2])) * 1000;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Sleep(50);
  }
  return 0;
}
