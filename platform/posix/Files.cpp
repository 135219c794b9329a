// Whole-file reading, atomic replacement, existence and deletion of files.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <cstdint>
#include <string>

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

// Writes the bytes, obeying the test seam that makes a write fail part-way.
bool WriteContent(int fd, const std::function<bool(std::string_view&)>& next) {
  std::int64_t limit = detail::WriteFailLimit();  // bytes still allowed; < 0: no limit
  std::string_view bytes;
  while (next(bytes)) {
    if (limit >= 0 && static_cast<std::uint64_t>(limit) < bytes.size()) {
      WriteAll(fd, bytes.data(), static_cast<size_t>(limit));
      errno = ENOSPC;
      return false;
    }
    if (!WriteAll(fd, bytes.data(), bytes.size())) return false;
    if (limit >= 0) limit -= static_cast<std::int64_t>(bytes.size());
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
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReadWholeFile(const String& path, std::string& bytes) {
  bytes.clear();
  std::string native;
  if (!posix::ToNativePath(path, native)) return false;
  int raw;
  do {
    raw = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) return false;
  Fd fd(raw);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  std::string data;
  // The size is a hint: the file may still grow or shrink while it is read.
  size_t capacity = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  data.resize(capacity + 1);
  size_t used = 0;
  for (;;) {
    if (used == data.size()) data.resize(data.size() * 2 + 4096);
    ssize_t n = ::read(fd.get(), data.data() + used, data.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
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
  std::string target;
  if (!posix::ToNativePath(path, target) || target.back() == '/') return false;

  // A new file gets the usual permissions (the umask applies); a replaced
  // one keeps its own.
  struct stat st;
  const bool replacing = ::stat(target.c_str(), &st) == 0;
  if (replacing && S_ISDIR(st.st_mode)) return false;

  static std::atomic<unsigned> counter{0};
  std::string temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    // A short name of its own, so a long target name cannot make it too long.
    temp = DirectoryOf(target) + "/~q362-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + ".tmp";
    raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
    if (raw < 0 && errno != EEXIST && errno != EINTR) return false;
  }
  if (raw < 0) return false;
  Fd fd(raw);
  if (replacing) (void)::fchmod(fd.get(), st.st_mode & 07777);  // a courtesy only
  bool ok = WriteContent(fd.get(), next) && ::fsync(fd.get()) == 0;
  ok = fd.Close() && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectory(DirectoryOf(target));
  return true;
}

bool FileExists(const String& path) {
  std::string native;
  if (!posix::ToNativePath(path, native)) return false;
  struct stat st;
  // stat follows symbolic links: a link counts when its target is a file.
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteFile(const String& path) {
  std::string native;
  if (!posix::ToNativePath(path, native)) return false;
  return ::unlink(native.c_str()) == 0;
}

}  // namespace platform
