// Whole-file reading, atomic replacement, existence and deletion of files.
#include "platform/win32/Wide.h"  // <windows.h> first: Platform.h undoes its DeleteFile macro

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/FilesDetail.h"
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
    if (!::WriteFile(h, data, part, &written, nullptr)) return false;
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// Writes the bytes, obeying the test seam that makes a write fail part-way.
bool WriteContent(HANDLE h, const std::function<bool(std::string_view&)>& next, FileError& err) {
  std::int64_t limit = detail::WriteFailLimit();  // bytes still allowed; < 0: no limit
  std::string_view bytes;
  while (next(bytes)) {
    if (limit >= 0 && static_cast<std::uint64_t>(limit) < bytes.size()) {
      WriteAll(h, bytes.data(), static_cast<size_t>(limit));
      detail::SetSystemError(err, "writing", ERROR_DISK_FULL);
      return false;
    }
    if (!WriteAll(h, bytes.data(), bytes.size())) {
      detail::SetSystemError(err, "writing", static_cast<long>(::GetLastError()));
      return false;
    }
    if (limit >= 0) limit -= static_cast<std::int64_t>(bytes.size());
  }
  return true;
}

bool Passing(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Puts the written temporary file in the target's place. ReplaceFileW keeps
// the replaced file's attributes and permissions; a new target is a plain
// rename. Another program (a virus scanner, the host reading its file) may
// hold the target open for a moment: each is tried a few times.
bool ReplaceWith(const String& temp, const String& target, FileError& err) {
  const bool exists = ::GetFileAttributesW(Wide(target)) != INVALID_FILE_ATTRIBUTES;
  bool useReplace = exists;
  for (int attempt = 0;; ++attempt) {
    if (useReplace) {
      if (::ReplaceFileW(Wide(target), Wide(temp), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                         nullptr)) {
        return true;
      }
    } else if (::MoveFileExW(Wide(temp), Wide(target),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD error = ::GetLastError();
    if (useReplace && !Passing(error)) {
      // Some file systems (and Wine on some of them) cannot do what
      // ReplaceFileW asks: the plain rename still puts the content in place,
      // at the cost of the old file's attributes.
      useReplace = false;
      continue;
    }
    if (attempt >= 5 || !Passing(error)) {
      detail::SetSystemError(err, "replacing", static_cast<long>(error));
      return false;
    }
    ::Sleep(20);
  }
}

String FolderOf(const String& path) {
  const size_t cut = path.find_last_of(u"\\/:");
  return cut == String::npos ? String() : path.substr(0, cut + 1);
}

// A symbolic link is followed to the file it names, so the write replaces
// that file and the link stays.
String FollowLinks(const String& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path));
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return path;
  }
  Handle h(::CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return path;
  std::wstring buf(32768, L'\0');
  const DWORD n = ::GetFinalPathNameByHandleW(h.get(), buf.data(), static_cast<DWORD>(buf.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= buf.size()) return path;
  return String(reinterpret_cast<const char16_t*>(buf.data()), n);
}

// Temporary files of writes that were killed stay behind. One whose process
// no longer runs belongs to no one; a write in progress keeps its file open
// without sharing, so even a wrong guess cannot delete it.
void RemoveStaleTemps(const String& folder) {
  String pattern = folder;
  for (const char* p = kTempPrefix; *p; ++p) pattern += static_cast<char16_t>(*p);
  pattern += u"*";
  for (const char* p = kTempSuffix; *p; ++p) pattern += static_cast<char16_t>(*p);
  WIN32_FIND_DATAW found;
  HANDLE find = ::FindFirstFileW(Wide(pattern), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const wchar_t* name = found.cFileName;
    DWORD pid = 0;
    for (const wchar_t* c = name + sizeof kTempPrefix - 1; *c >= L'0' && *c <= L'9'; ++c)
      pid = pid * 10 + static_cast<DWORD>(*c - L'0');
    if (pid == ::GetCurrentProcessId()) continue;
    if (HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid)) {
      const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
      ::CloseHandle(process);
      if (running) continue;
    }
    const String path = folder + String(reinterpret_cast<const char16_t*>(name));
    ::DeleteFileW(Wide(path));
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
}


}  // namespace

namespace detail {

void SetSystemError(FileError& error, const char* action, long code) {
  const DWORD c = static_cast<DWORD>(code);
  error.kind = c == ERROR_FILE_NOT_FOUND || c == ERROR_PATH_NOT_FOUND ? FileError::Kind::NotFound
                                                                      : FileError::Kind::System;
  error.action = action;
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, c, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words;
  if (n > 0 && text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0,
                                           nullptr, nullptr);
    words.resize(size > 0 ? static_cast<size_t>(size) : 0);
    if (size > 0)
      ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), words.data(), size, nullptr,
                            nullptr);
  }
  if (text) ::LocalFree(text);
  while (!words.empty() && (words.back() == '\r' || words.back() == '\n' ||
                            words.back() == ' ' || words.back() == '.')) {
    words.pop_back();
  }
  error.reason = (words.empty() ? std::string("system error") : words) + " (error " +
                 std::to_string(c) + ")";
}

ReadHandle::~ReadHandle() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool ReadHandle::Open(const String& path, FileError& err) {
  if (!UsablePath(path)) {
    SetSystemError(err, "opening", ERROR_FILE_NOT_FOUND);
    return false;
  }
  // Others may read the file meanwhile, but not change it.
  const HANDLE h = ::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    SetSystemError(err, "opening", static_cast<long>(::GetLastError()));
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  // The size is a hint: the file may still grow while it is read.
  LARGE_INTEGER li;
  if (::GetFileType(h) == FILE_TYPE_DISK)
    size_ = ::GetFileSizeEx(h, &li) && li.QuadPart > 0 ? static_cast<std::uint64_t>(li.QuadPart)
                                                        : 0;
  return true;
}

long long ReadHandle::Read(char* at, size_t room, FileError& err) {
  const DWORD part = room > kChunk ? kChunk : static_cast<DWORD>(room);
  DWORD got = 0;
  if (::ReadFile(reinterpret_cast<HANDLE>(handle_), at, part, &got, nullptr)) return got;
  const DWORD error = ::GetLastError();
  if (error == ERROR_BROKEN_PIPE) return 0;  // a pipe's writer is done
  SetSystemError(err, "reading", static_cast<long>(error));
  return -1;
}

}  // namespace detail

bool WriteFileAtomic(const String& path,
                     const std::function<bool(std::string_view& piece)>& next,
                     FileError* error) {
  FileError local;
  FileError& err = error ? *error : local;
  err = FileError();
  if (path == kStandardOutput) {
    if (WriteContent(::GetStdHandle(STD_OUTPUT_HANDLE), next, err)) return true;
    err.action = "writing to standard output";
    return false;
  }
  if (!UsablePath(path)) {
    err.kind = FileError::Kind::System;
    err.action = "opening";
    err.reason = "not a valid file name";
    return false;
  }
  const DWORD attributes = ::GetFileAttributesW(Wide(path));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    detail::SetSystemError(err, "replacing", ERROR_DIRECTORY);
    return false;
  }
  {
    // A device or a pipe (NUL, a console) cannot be replaced: it is written
    // as it is. A disk file opened here is only looked at.
    Handle h(::CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h.valid() && ::GetFileType(h.get()) != FILE_TYPE_DISK) return WriteContent(h.get(), next, err);
  }
  const String target = FollowLinks(path);
  const String folder = FolderOf(target);
  RemoveStaleTemps(folder);

  static std::atomic<unsigned> counter{0};
  String temp;
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && raw == INVALID_HANDLE_VALUE; ++attempt) {
    // A short name of its own beside the target ("C:name" included), so a
    // long target name cannot push it past the path limit.
    std::string name = kTempPrefix;
    name += std::to_string(::GetCurrentProcessId());
    name += '-';
    name += std::to_string(counter++);
    name += kTempSuffix;
    temp = folder;
    temp.append(name.begin(), name.end());
    raw = ::CreateFileW(Wide(temp), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    const DWORD e = ::GetLastError();
    if (raw == INVALID_HANDLE_VALUE && e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) {
      detail::SetSystemError(err, "creating a temporary file beside it", static_cast<long>(e));
      return false;
    }
  }
  if (raw == INVALID_HANDLE_VALUE) {
    detail::SetSystemError(err, "creating a temporary file beside it", ERROR_FILE_EXISTS);
    return false;
  }
  Handle h(raw);
  bool ok;
  try {
    ok = WriteContent(h.get(), next, err);
  } catch (...) {
    h.Close();
    ::DeleteFileW(Wide(temp));  // the pieces gave out (no memory, stopped): old file stays
    throw;
  }
  if (ok && !::FlushFileBuffers(h.get())) {
    detail::SetSystemError(err, "flushing to disk", static_cast<long>(::GetLastError()));
    ok = false;
  }
  if (!h.Close() && ok) {
    detail::SetSystemError(err, "closing", static_cast<long>(::GetLastError()));
    ok = false;
  }
  ok = ok && ReplaceWith(temp, target, err);
  if (!ok) {
    ::DeleteFileW(Wide(temp));
    return false;
  }
  return true;
}

bool IsDirectory(const String& path) {
  if (!UsablePath(path)) return false;
  // FILE_FLAG_BACKUP_SEMANTICS opens a directory, and a link's target.
  Handle h(::CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  return h.valid() && ::GetFileInformationByHandle(h.get(), &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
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
  // Like a write, a deletion takes the file a link points to; the link stays.
  return UsablePath(path) && ::DeleteFileW(Wide(FollowLinks(path))) != 0;
}

}  // namespace platform
