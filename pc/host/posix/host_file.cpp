#include "pc/host/host_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

namespace pc {

int open_temporary_beside(const std::string& target, mode_t mode, std::string* temp) {
  // The process id keeps two processes apart, the sequence two calls of one process; a name
  // taken all the same (a file left by a process of the same id, something planted) is passed.
  static std::atomic<unsigned> sequence{0};
  const std::filesystem::path t(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = (t.parent_path() / ("." + t.filename().string() + "." + std::to_string(::getpid()) + "-" +
                                std::to_string(++sequence) + ".tmp"))
                .string();
    const int fd = ::open(temp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  const int cause = errno;
  temp->clear();
  errno = cause;
  return -1;
}

std::filesystem::path host_path(const std::string& utf8) { return utf8; }

int open_output(const std::string& path, bool* created) {
  *created = false;
  // Without waiting: a FIFO with no reader refuses at once (ENXIO) instead of blocking.
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    *created = fd >= 0;
  }
  if (fd >= 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) return fd;
  const int cause = errno;
  if (fd >= 0) ::close(fd);
  if (*created) ::unlink(path.c_str());
  *created = false;
  errno = cause;
  return -1;
}

bool same_host_file(int fd, const std::string& path) {
  struct stat out {
  }, st{};
  if (::fstat(fd, &out) != 0 || ::stat(path.c_str(), &st) != 0) return false;
  if (S_ISCHR(out.st_mode)) return S_ISCHR(st.st_mode) && out.st_rdev == st.st_rdev;
  return out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

int open_existing(const std::string& path, bool writing) {
  return ::open(path.c_str(), (writing ? O_RDWR | O_NOFOLLOW : O_RDONLY) | O_CLOEXEC);
}

bool rename_into_free_name(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link is refused just the same when `to` exists.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

bool is_host_link(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool rename_over(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool remove_host_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::int64_t read_some(int fd, void* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool write_all(int fd, const void* data, std::size_t size, std::size_t* written) {
  const char* at = static_cast<const char*>(data);
  std::size_t done = 0;
  bool ok = true;
  while (done < size) {
    const ssize_t n = ::write(fd, at + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (written) *written = done;
  return ok;
}

std::int64_t position_of(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

std::int64_t length_of(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

bool flush_to_disk(int fd) { return ::fsync(fd) == 0; }

bool close_host_file(int fd) { return ::close(fd) == 0; }

void keep_permissions(const std::string& replaced, int fd, bool program) {
  struct stat old {
  }, created{};
  if (::stat(replaced.c_str(), &old) != 0) return;
  mode_t mode = old.st_mode & 07777;
  // The run bits the host let the new file have are those the umask allows.
  if (program && ::fstat(fd, &created) == 0) mode |= ((mode & 0444) >> 2) & created.st_mode & 0111;
  ::fchmod(fd, mode);
}

// The owner's write permission is the host's form of the attribute; the user's effective
// rights, ACLs included, say the rest.
bool read_only_on_host(const std::string& path) {
  std::error_code ec;
  if ((std::filesystem::status(path, ec).permissions() & std::filesystem::perms::owner_write) ==
      std::filesystem::perms::none)
    return true;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// A POSIX host's streams are bytes already.
void binary_standard_streams() {}

void sync_directory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace pc
