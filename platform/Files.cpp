// The file functions that every system shares: error texts, the retries of a
// read, the test seam for failing reads, and the one-piece form of a write.
#include <chrono>
#include <cstdint>
#include <new>
#include <thread>

#include "platform/FilesDetail.h"
#include "platform/Platform.h"
#include "platform/Seams.h"

namespace platform {

std::string FileError::Text() const {
  if (kind == Kind::None) return std::string();
  return action.empty() ? reason : action + ": " + reason;
}

namespace detail {

bool ReadAll(std::uint64_t sizeHint, std::uint64_t limit, std::string& bytes, FileError& err,
             const std::function<long long(char* at, size_t room)>& readSome) {
  auto tooLarge = [&] {
    err.kind = FileError::Kind::TooLarge;
    err.action = "reading";
    err.reason = "larger than " + std::to_string(limit) + " bytes";
    std::string().swap(bytes);
    return false;
  };
  if (sizeHint > limit) return tooLarge();
  // One byte past the limit is room enough to see that it was passed.
  const std::uint64_t cap = limit == kNoSizeLimit ? limit : limit + 1;
  if (sizeHint >= SIZE_MAX) throw std::bad_alloc();
  bytes.resize(static_cast<size_t>(sizeHint + 1 < cap ? sizeHint + 1 : cap));
  size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used >= cap) return tooLarge();
      const std::uint64_t grown = static_cast<std::uint64_t>(bytes.size()) * 2 + 65536;
      bytes.resize(static_cast<size_t>(grown < cap ? grown : cap));
    }
    const long long n = readSome(bytes.data() + used, bytes.size() - used);
    if (n < 0) return false;
    if (n == 0) break;
    used += static_cast<size_t>(n);
    if (used > limit) return tooLarge();
  }
  bytes.resize(used);
  return true;
}

}  // namespace detail

bool ReadWholeFile(const String& path, std::string& bytes, std::uint64_t limit,
                   FileError* error) {
  FileError local;
  FileError& err = error ? *error : local;
  // Another program may still be closing the file (the host after writing
  // it, a virus scanner): a failure is tried again for about 300 ms. A file
  // that is missing or too large will not change its mind.
  constexpr int kAttempts = 7;
  constexpr auto kPause = std::chrono::milliseconds(50);
  for (int attempt = 1;; ++attempt) {
    bytes.clear();
    err = FileError();
    bool ok = false;
    if (detail::TakeReadFailure()) {
      err.kind = FileError::Kind::System;
      err.action = "reading";
      err.reason = "the file is held open by another program";
    } else {
      try {
        ok = detail::ReadFileOnce(path, bytes, limit, err);
      } catch (const std::bad_alloc&) {
        std::string().swap(bytes);
        err.kind = FileError::Kind::NoMemory;
        err.action = "reading";
        err.reason = "not enough memory";
      }
    }
    if (ok) return true;
    if (err.kind != FileError::Kind::System || attempt == kAttempts) return false;
    std::this_thread::sleep_for(kPause);
  }
}

bool WriteFileAtomic(const String& path, std::string_view bytes, FileError* error) {
  bool given = false;
  return WriteFileAtomic(
      path,
      [&](std::string_view& piece) {
        if (given) return false;
        piece = bytes;
        given = true;
        return true;
      },
      error);
}

}  // namespace platform
