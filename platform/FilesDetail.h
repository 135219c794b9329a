// The per-system file primitives behind the shared file functions of
// Platform.h: posix/Files.cpp and win32/Files.cpp implement them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace platform::detail {

// A file open for reading: others may read it meanwhile, but not write it.
// posix/Files.cpp and win32/Files.cpp implement it.
class ReadHandle {
 public:
  ReadHandle() = default;
  ~ReadHandle();
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;

  // Sets `error` on failure; NotFound when there is no such file.
  bool Open(const String& path, FileError& error);
  // The file system's size of a regular file, which can be read again from
  // its start; nullopt for a device or a pipe, which give their bytes once.
  std::optional<std::uint64_t> Size() const { return size_; }
  // Reads up to `room` bytes: the count, 0 at the end, or -1 after setting
  // `error`.
  long long Read(char* at, size_t room, FileError& error);

 private:
  std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE on Windows
  std::optional<std::uint64_t> size_;
};

// Fills `error` with the system's words for its error code (errno, or
// GetLastError() on Windows).
void SetSystemError(FileError& error, const char* action, long code);

}  // namespace platform::detail
