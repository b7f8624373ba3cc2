#include "pc/dos/host_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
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

bool rename_into_free_name(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link is refused just the same when `to` exists.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

bool write_all(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool replace_file(const std::string& file, std::string_view bytes, std::string* error) {
  std::string temporary;
  const int fd = open_temporary_beside(file, 0666, &temporary);
  int failed = fd < 0 ? errno : 0;
  if (!failed && !write_all(fd, bytes.data(), bytes.size())) failed = errno;
  if (!failed && ::fsync(fd) != 0) failed = errno;
  if (fd >= 0 && ::close(fd) != 0 && !failed) failed = errno;
  if (!failed && ::rename(temporary.c_str(), file.c_str()) != 0) failed = errno;
  if (failed) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    *error = "cannot write " + file + ": " + std::strerror(failed);
    return false;
  }
  sync_directory(std::filesystem::path(file).parent_path().string());
  return true;
}

void sync_directory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace pc
