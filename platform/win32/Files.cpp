// Whole-file reading, atomic replacement, existence and deletion of files.
#include "platform/win32/Wide.h"  // <windows.h> first: Platform.h undoes its DeleteFile macro

#include <atomic>
#include <functional>
#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "platform/Seams.h"

namespace platform {
namespace {

using win32::Handle;
using win32::UsablePath;
using win32::Wide;

// ReadFile and WriteFile take at most a DWORD per call.
constexpr DWORD kChunk = 1u << 30;

bool WriteAll(HANDLE h, const char* data, size_t size) {
  while (size > 0) {
    DWORD part = size > kChunk ? kChunk : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(h, data, part, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Writes the bytes, obeying the test seam that makes a write fail part-way.
bool WriteContent(HANDLE h, const std::function<bool(std::string_view&)>& next) {
  std::int64_t limit = detail::WriteFailLimit();  // bytes still allowed; < 0: no limit
  std::string_view bytes;
  while (next(bytes)) {
    if (limit >= 0 && static_cast<std::uint64_t>(limit) < bytes.size()) {
      WriteAll(h, bytes.data(), static_cast<size_t>(limit));
      ::SetLastError(ERROR_DISK_FULL);
      return false;
    }
    if (!WriteAll(h, bytes.data(), bytes.size())) return false;
    if (limit >= 0) limit -= static_cast<std::int64_t>(bytes.size());
  }
  return true;
}

// Another program (a virus scanner, the host reading its file) may hold the
// target open for a moment: the replacing rename is tried a few times.
bool ReplaceWith(const String& temp, const String& target) {
  for (int attempt = 0;; ++attempt) {
    if (::MoveFileExW(Wide(temp), Wide(target),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    DWORD error = ::GetLastError();
    if (attempt >= 5 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
                         error != ERROR_LOCK_VIOLATION)) {
      return false;
    }
    ::Sleep(20);
  }
}

}  // namespace

bool ReadWholeFile(const String& path, std::string& bytes) {
  bytes.clear();
  if (!UsablePath(path)) return false;
  // Others may read the file meanwhile, but not change it.
  Handle h(::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h.valid()) return false;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(h.get(), &size) || size.QuadPart < 0) return false;
  std::string data;
  data.resize(static_cast<size_t>(size.QuadPart) + 1);
  size_t used = 0;
  for (;;) {
    if (used == data.size()) data.resize(data.size() * 2 + 4096);
    size_t room = data.size() - used;
    DWORD part = room > kChunk ? kChunk : static_cast<DWORD>(room);
    DWORD got = 0;
    if (!::ReadFile(h.get(), data.data() + used, part, &got, nullptr)) return false;
    if (got == 0) break;
    used += got;
  }
  data.resize(used);
  bytes = std::move(data);
  return true;
}

bool WriteFileAtomic(const String& path, std::string_view bytes) {
  bool given = false;
  return WriteFileAtomic(path, [&](std::string_view& piece) {
    if (given) return false;
    piece = bytes;
    given = true;
    return true;
  });
}

bool WriteFileAtomic(const String& path,
                     const std::function<bool(std::string_view& piece)>& next) {
  if (!UsablePath(path)) return false;
  const DWORD attributes = ::GetFileAttributesW(Wide(path));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }

  static std::atomic<unsigned> counter{0};
  String temp;
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && raw == INVALID_HANDLE_VALUE; ++attempt) {
    // A short name of its own beside the target ("C:name" included), so a
    // long target name cannot push it past the path limit.
    std::string name = "~q362-";
    name += std::to_string(::GetCurrentProcessId());
    name += '-';
    name += std::to_string(counter++);
    name += ".tmp";
    const size_t cut = path.find_last_of(u"\\/:");
    temp = cut == String::npos ? String() : path.substr(0, cut + 1);
    temp.append(name.begin(), name.end());
    raw = ::CreateFileW(Wide(temp), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    if (raw == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  if (raw == INVALID_HANDLE_VALUE) return false;
  Handle h(raw);
  bool ok = WriteContent(h.get(), next) && ::FlushFileBuffers(h.get());
  ok = h.Close() && ok;
  ok = ok && ReplaceWith(temp, path);
  if (!ok) {
    ::DeleteFileW(Wide(temp));
    return false;
  }
  return true;
}

bool FileExists(const String& path) {
  if (!UsablePath(path)) return false;
  const DWORD attributes = ::GetFileAttributesW(Wide(path));
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  // The attributes above are the link's own: ask its target.
  Handle h(::CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  return h.valid() && ::GetFileInformationByHandle(h.get(), &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteFile(const String& path) {
  return UsablePath(path) && ::DeleteFileW(Wide(path)) != 0;
}

}  // namespace platform
