// Whole-file reading, atomic replacement, existence and deletion of files.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "platform/FilesDetail.h"
#include "platform/Platform.h"
#include "platform/Seams.h"
#include "platform/posix/Paths.h"

namespace platform {
namespace {

// Closes a descriptor when the scope ends.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the system accepted the data (some file
  // systems report a failed write only at close).
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Bytes of a file written between two starts of its write-out to disk.
constexpr std::uint64_t kWriteOutBytes = std::uint64_t{8} << 20;

// Starts writing the bytes from `from` to `to` out to disk and returns at
// once, so that the fsync at the end has little left to wait for. Only a
// hint: where the system cannot, the fsync does it all.
void StartWriteOut(int fd, std::uint64_t from, std::uint64_t to) {
#if defined(__linux__)
  ::sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(to - from),
                    SYNC_FILE_RANGE_WRITE);
#else
  (void)fd, (void)from, (void)to;
#endif
}

// Writes the bytes, obeying the test seam that makes a write fail part-way.
// A file that is synced afterwards (`writeOut`) goes out to disk while it is
// being written.
bool WriteContent(int fd, const std::function<bool(std::string_view&)>& next, FileError& err,
                  bool writeOut = false) {
  std::int64_t limit = detail::WriteFailLimit();  // bytes still allowed; < 0: no limit
  std::uint64_t written = 0, outFrom = 0;
  std::string_view bytes;
  while (next(bytes)) {
    if (limit >= 0 && static_cast<std::uint64_t>(limit) < bytes.size()) {
      WriteAll(fd, bytes.data(), static_cast<size_t>(limit));
      detail::SetSystemError(err, "writing", ENOSPC);
      return false;
    }
    if (!WriteAll(fd, bytes.data(), bytes.size())) {
      detail::SetSystemError(err, "writing", errno);
      return false;
    }
    if (limit >= 0) limit -= static_cast<std::int64_t>(bytes.size());
    written += bytes.size();
    if (writeOut && written - outFrom >= kWriteOutBytes) {
      StartWriteOut(fd, outFrom, written);
      outFrom = written;
    }
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename itself durable; a failure here does not undo the write.
void SyncDirectory(const std::string& dir) {
  int fd = OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The file a chain of symbolic links leads to, even when it does not exist
// yet, so that a write replaces the file and keeps the links.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return path;
    link.resize(static_cast<size_t>(n));
    path = link[0] == '/' ? link : DirectoryOf(path) + "/" + link;
  }
  return path;
}

bool IsOurTempName(const char* name) {
  const size_t n = std::strlen(name);
  const size_t pre = sizeof kTempPrefix - 1, suf = sizeof kTempSuffix - 1;
  return n > pre + suf && std::strncmp(name, kTempPrefix, pre) == 0 &&
         std::strcmp(name + n - suf, kTempSuffix) == 0;
}

// Temporary files of writes that were killed stay behind. A running write
// holds a lock on its temporary file until the file has its final name, so a
// temporary file that can be locked belongs to no one and goes. Where the
// file system has no locks, only files untouched for ten minutes go.
void RemoveStaleTemps(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    if (!IsOurTempName(e->d_name)) continue;
    const std::string path = dir + "/" + e->d_name;
    const int raw = OpenRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (raw < 0) continue;
    Fd fd(raw);
    struct stat st, now;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    bool stale = false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
      stale = true;
    } else if (errno != EWOULDBLOCK) {
      stale = ::time(nullptr) - st.st_mtime > 600;
    }
    // Still the same file under that name (not one a new write just made).
    if (stale && ::lstat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino &&
        now.st_dev == st.st_dev) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(d);
}

// Creates a new temporary file in `dir`, locked against RemoveStaleTemps of
// other writes; -1 with `err` set when none can be made.
int CreateTemp(const std::string& dir, mode_t mode, std::string& temp, FileError& err) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A short name of its own, so a long target name cannot make it too long.
    temp = dir + "/" + kTempPrefix + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + kTempSuffix;
    const int fd = OpenRetrying(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      detail::SetSystemError(err, "creating a temporary file beside it", errno);
      return -1;
    }
    (void)::flock(fd, LOCK_EX | LOCK_NB);  // new: no one else can hold it
    // Another write's clean-up may have taken the file between its creation
    // and the lock: then make another.
    struct stat mine, named;
    if (::fstat(fd, &mine) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
        mine.st_ino == named.st_ino && mine.st_dev == named.st_dev) {
      return fd;
    }
    ::close(fd);
  }
  detail::SetSystemError(err, "creating a temporary file beside it", EEXIST);
  return -1;
}

// A device or a pipe (a terminal, /dev/null, a named pipe) cannot be
// replaced: it is written as it is.
bool WriteDirectly(const std::string& path, const std::function<bool(std::string_view&)>& next,
                   FileError& err) {
  const int raw = OpenRetrying(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (raw < 0) {
    detail::SetSystemError(err, "opening", errno);
    return false;
  }
  Fd fd(raw);
  if (!WriteContent(fd.get(), next, err)) return false;
  if (!fd.Close()) {
    detail::SetSystemError(err, "closing", errno);
    return false;
  }
  return true;
}

}  // namespace

namespace detail {

void SetSystemError(FileError& error, const char* action, long code) {
  error.kind = code == ENOENT ? FileError::Kind::NotFound : FileError::Kind::System;
  error.action = action;
  error.reason = std::strerror(static_cast<int>(code));
}

ReadHandle::~ReadHandle() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool ReadHandle::Open(const String& path, FileError& err) {
  std::string native;
  if (!posix::ToNativePath(path, native)) {
    SetSystemError(err, "opening", ENOENT);
    return false;
  }
  const int fd = OpenRetrying(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetSystemError(err, "opening", errno == ENOTDIR ? ENOENT : errno);
    return false;
  }
  handle_ = fd;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    SetSystemError(err, "reading", errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    SetSystemError(err, "reading", EISDIR);
    return false;
  }
  // The size is a hint: the file may still grow or shrink while it is read.
  if (S_ISREG(st.st_mode)) size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return true;
}

long long ReadHandle::Read(char* at, size_t room, FileError& err) {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), at, room);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    SetSystemError(err, "reading", errno);
    return -1;
  }
}

}  // namespace detail

bool WriteFileAtomic(const String& path,
                     const std::function<bool(std::string_view& piece)>& next,
                     FileError* error) {
  FileError local;
  FileError& err = error ? *error : local;
  err = FileError();
  if (path == kStandardOutput) {
    if (WriteContent(STDOUT_FILENO, next, err)) return true;
    err.action = "writing to standard output";
    return false;
  }
  std::string given;
  if (!posix::ToNativePath(path, given) || given.back() == '/') {
    err.kind = FileError::Kind::System;
    err.action = "opening";
    err.reason = "not a valid file name";
    return false;
  }

  // Where the user pointed: what the name (through any links) stands for.
  struct stat st;
  const bool exists = ::stat(given.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) {
    detail::SetSystemError(err, "looking up", errno);
    return false;
  }
  if (exists && S_ISDIR(st.st_mode)) {
    detail::SetSystemError(err, "replacing", EISDIR);
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) return WriteDirectly(given, next, err);
  const std::string target = FollowLinks(given);
  const std::string dir = DirectoryOf(target);

  RemoveStaleTemps(dir);
  // A new file gets the usual permissions (the umask applies); a replaced
  // one keeps its own.
  std::string temp;
  const int raw = CreateTemp(dir, exists ? 0600 : 0666, temp, err);
  if (raw < 0) return false;
  Fd fd(raw);
  if (exists) {
    // The replaced file's owner and permissions, as far as we may give them.
    (void)::fchown(fd.get(), st.st_uid, st.st_gid);
    (void)::fchmod(fd.get(), st.st_mode & 07777);
  }
  bool ok;
  try {
    ok = WriteContent(fd.get(), next, err, true);
  } catch (...) {
    ::unlink(temp.c_str());  // the pieces gave out (no memory, stopped): old file stays
    throw;
  }
  if (ok && ::fsync(fd.get()) != 0) {
    detail::SetSystemError(err, "flushing to disk", errno);
    ok = false;
  }
  // The temporary file stays open, and so locked, until it has its final
  // name, so no other write's clean-up can take it meanwhile.
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    detail::SetSystemError(err, "replacing", errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  fd.Close();  // the data is on disk already (fsync above)
  SyncDirectory(dir);
  return true;
}

bool FileExists(const String& path) {
  std::string native;
  if (!posix::ToNativePath(path, native)) return false;
  struct stat st;
  // stat follows symbolic links: a link counts when its target is a file.
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const String& path) {
  std::string native;
  if (!posix::ToNativePath(path, native)) return false;
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const String& path) {
  std::string native;
  if (!posix::ToNativePath(path, native)) return false;
  // Like a write, a deletion takes the file a link points to; the link stays.
  return ::unlink(FollowLinks(native).c_str()) == 0;
}

}  // namespace platform
