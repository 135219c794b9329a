// The per-system file primitives behind the shared file functions of
// Platform.h: posix/Files.cpp and win32/Files.cpp implement them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Platform.h"

namespace platform::detail {

// One attempt at reading the whole file, at most `limit` bytes. Sets `error`
// on failure; NotFound when there is no such file.
bool ReadFileOnce(const String& path, std::string& bytes, std::uint64_t limit, FileError& error);

// Reads everything a file gives into `bytes`, at most `limit` bytes, checked
// as bytes come (a device or a growing file can pass any size the file system
// gave as `sizeHint`). `readSome(at, room)` reads up to room bytes: the count,
// 0 at the end, or -1 after setting `error`.
bool ReadAll(std::uint64_t sizeHint, std::uint64_t limit, std::string& bytes, FileError& error,
             const std::function<long long(char* at, size_t room)>& readSome);

// Fills `error` with the system's words for its error code (errno, or
// GetLastError() on Windows).
void SetSystemError(FileError& error, const char* action, long code);

}  // namespace platform::detail
