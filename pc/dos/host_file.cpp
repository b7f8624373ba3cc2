#include "pc/dos/host_file.h"

#include <fcntl.h>
#include <stdio.h>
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

bool rename_into_free_name(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link is refused just the same when `to` exists.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

void sync_directory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace pc
