#include "pc/host/host_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace pc {

namespace {

// The failure errno says of the call just made.
Failure failed(const std::string& what) { return system_failure(what, errno); }

Status done_or_failed(bool done, const std::string& what) {
  if (done) return {};
  return failed(what);
}

}  // namespace

Result<TemporaryFile> open_temporary_beside(const std::string& target, mode_t mode) {
  // The process id keeps two processes apart, the sequence two calls of one process; a name
  // taken all the same (a file left by a process of the same id, something planted) is passed.
  static std::atomic<unsigned> sequence{0};
  const std::filesystem::path t(target);
  std::string temp;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = (t.parent_path() / ("." + t.filename().string() + "." + std::to_string(::getpid()) + "-" +
                               std::to_string(++sequence) + ".tmp"))
               .string();
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return TemporaryFile{fd, temp};
    if (errno != EEXIST) break;
  }
  return failed("cannot make a temporary file beside " + target);
}

std::filesystem::path host_path(const std::string& utf8) { return utf8; }

Result<OutputFile> open_output(const std::string& path) {
  // Without waiting: a FIFO with no reader refuses at once (ENXIO) instead of blocking.
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  bool created = false;
  int fd = ::open(path.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
  }
  if (fd >= 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) return OutputFile{fd, created};
  const Failure failure = failed("cannot write " + path);
  if (fd >= 0) ::close(fd);
  if (created) ::unlink(path.c_str());
  return failure;
}

bool same_host_file(int fd, const std::string& path) {
  struct stat out {
  }, st{};
  if (::fstat(fd, &out) != 0 || ::stat(path.c_str(), &st) != 0) return false;
  if (S_ISCHR(out.st_mode)) return S_ISCHR(st.st_mode) && out.st_rdev == st.st_rdev;
  return out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

Result<int> open_existing(const std::string& path, bool writing) {
  const int fd = ::open(path.c_str(), (writing ? O_RDWR | O_NOFOLLOW : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return failed("cannot open " + path);
  return fd;
}

Status rename_into_free_name(const std::string& from, const std::string& to) {
  const std::string what = "cannot rename " + from + " to " + to;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return failed(what);
  // A file system without the flag: a hard link is refused just the same when `to` exists.
  if (::link(from.c_str(), to.c_str()) != 0) return failed(what);
  ::unlink(from.c_str());
  return {};
}

bool is_host_link(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

Status rename_over(const std::string& from, const std::string& to) {
  return done_or_failed(::rename(from.c_str(), to.c_str()) == 0, "cannot rename " + from + " to " + to);
}

Status remove_host_file(const std::string& path) {
  return done_or_failed(::unlink(path.c_str()) == 0, "cannot remove " + path);
}

Result<std::size_t> read_some(int fd, void* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return failed("cannot read");
  }
}

Status write_all(int fd, const void* data, std::size_t size, std::size_t* written) {
  const char* at = static_cast<const char*>(data);
  std::size_t done = 0;
  Status status;
  while (done < size) {
    const ssize_t n = ::write(fd, at + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      status = system_failure("cannot write", n == 0 ? ENOSPC : errno);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (written) *written = done;
  return status;
}

Result<std::uint64_t> position_of(int fd) {
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0) return failed("cannot tell the position");
  return static_cast<std::uint64_t>(at);
}

Result<std::uint64_t> length_of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failed("cannot tell the length");
  return static_cast<std::uint64_t>(st.st_size);
}

Status flush_to_disk(int fd) { return done_or_failed(::fsync(fd) == 0, "cannot put the file on the disk"); }

Status close_host_file(int fd) { return done_or_failed(::close(fd) == 0, "cannot close the file"); }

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

std::FILE* scratch_file() { return std::tmpfile(); }

std::string narrow_name(const std::string& path) { return path; }

void sync_directory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace pc
