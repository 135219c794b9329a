// The file functions that every system shares: error texts, whole and piece
// by piece reads with their retries and limit, the test seam for failing
// reads, and the one-piece form of a write.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "platform/FilesDetail.h"
#include "platform/Platform.h"
#include "platform/Seams.h"

namespace platform {

std::string FileError::Text() const {
  if (kind == Kind::None) return std::string();
  return action.empty() ? reason : action + ": " + reason;
}

namespace {

void SetTooLarge(FileError& err, std::uint64_t limit) {
  err.kind = FileError::Kind::TooLarge;
  err.action = "reading";
  err.reason = "larger than " + std::to_string(limit) + " bytes";
}

// What a file gives when another program holds it: a failure that may pass.
void SetHeldOpen(FileError& err) {
  err.kind = FileError::Kind::System;
  err.action = "reading";
  err.reason = "the file is held open by another program";
}

void SetNoMemory(FileError& err) {
  err.kind = FileError::Kind::NoMemory;
  err.action = "reading";
  err.reason = "not enough memory";
}

// Reads everything a file gives into `bytes`, at most `limit` bytes, checked
// as bytes come (a device or a growing file can pass any size the file system
// gave as `sizeHint`).
bool ReadAll(std::uint64_t sizeHint, std::uint64_t limit, std::string& bytes, FileError& err,
             detail::ReadHandle& file) {
  auto tooLarge = [&] {
    SetTooLarge(err, limit);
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
    const long long n = file.Read(bytes.data() + used, bytes.size() - used, err);
    if (n < 0) return false;
    if (n == 0) break;
    used += static_cast<size_t>(n);
    if (used > limit) return tooLarge();
  }
  bytes.resize(used);
  return true;
}

// Makes attempts at a read until one succeeds or fails for good. Another
// program may still be closing the file (the host after writing it, a virus
// scanner): a failure is tried again for about 300 ms. A file that is missing
// or too large will not change its mind. `attempt(err)` is one try.
bool Retrying(FileError& err, const std::function<bool(FileError&)>& attempt) {
  constexpr int kAttempts = 7;
  constexpr auto kPause = std::chrono::milliseconds(50);
  for (int n = 1;; ++n) {
    err = FileError();
    bool ok = false;
    if (detail::TakeReadFailure()) {
      SetHeldOpen(err);
    } else {
      ok = attempt(err);
    }
    if (ok) return true;
    if (err.kind != FileError::Kind::System || n == kAttempts) return false;
    std::this_thread::sleep_for(kPause);
  }
}

}  // namespace

bool ReadWholeFile(const String& path, std::string& bytes, std::uint64_t limit,
                   FileError* error) {
  FileError local;
  bytes.clear();
  return Retrying(error ? *error : local, [&](FileError& err) {
    bytes.clear();
    try {
      detail::ReadHandle file;
      return file.Open(path, err) && ReadAll(file.Size().value_or(0), limit, bytes, err, file);
    } catch (const std::bad_alloc&) {
      std::string().swap(bytes);
      SetNoMemory(err);
      return false;
    }
  });
}

bool ReadFileInPieces(const String& path, std::uint64_t limit, FileError* error,
                      const std::function<void(bool rereadable)>& start,
                      const std::function<bool(std::string_view piece)>& piece) {
  FileError local;
  std::unique_ptr<char[]> buffer;
  return Retrying(error ? *error : local, [&](FileError& err) {
    detail::ReadHandle file;
    if (!file.Open(path, err)) return false;
    const std::optional<std::uint64_t> size = file.Size();
    if (size && *size > limit) {
      SetTooLarge(err, limit);
      return false;
    }
    if (!buffer) {
      try {
        buffer.reset(new char[kReadPieceBytes]);
      } catch (const std::bad_alloc&) {
        SetNoMemory(err);
        return false;
      }
    }
    start(size.has_value());
    std::uint64_t total = 0;
    for (;;) {
      // Every piece is full but the last.
      size_t used = 0;
      while (used < kReadPieceBytes) {
        const long long n = file.Read(buffer.get() + used, kReadPieceBytes - used, err);
        if (n < 0) return false;
        if (n == 0) break;
        used += static_cast<size_t>(n);
      }
      total += used;
      if (total > limit) {
        SetTooLarge(err, limit);
        return false;
      }
      if (used > 0 && !piece(std::string_view(buffer.get(), used))) return true;
      if (detail::TakeReadBreak(total)) {
        SetHeldOpen(err);
        return false;
      }
      if (used < kReadPieceBytes) return true;
    }
  });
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
