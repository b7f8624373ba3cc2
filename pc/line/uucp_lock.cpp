#include "pc/line/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pc/dos/host_file.h"
#include "pc/line/host_tty.h"

namespace pc::tty {

namespace fs = std::filesystem;

namespace {

// The majors of the slave sides of pseudo-terminals (/dev/pts/N).
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorCount = 8;

// The process id a lock file holds, 0 when it holds none.
long lock_file_pid(const std::string& lock_file) {
  std::ifstream in(lock_file);
  long pid = 0;
  if (!(in >> pid) || pid <= 0) return 0;
  return pid;
}

bool alive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Makes the lock file whole in one step: written under a temporary name beside it, then linked
// to its name, which fails when another opener made it first.
bool make_lock_file(const std::string& lock_file) {
  std::string temp;
  const int fd = open_temporary_beside(lock_file, 0644, &temp);
  if (fd < 0) return false;
  char text[16];
  const int size = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(::getpid()));
  bool ok = ::write(fd, text, static_cast<std::size_t>(size)) == size;
  ok = ::fchmod(fd, 0644) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::link(temp.c_str(), lock_file.c_str()) == 0;
  ::unlink(temp.c_str());
  return ok;
}

}  // namespace

std::string lock_folder() {
  const char* v = std::getenv("ZEDRA_LOCK_DIR");
  return v && *v ? v : "/run/lock";
}

std::string lock_file_of(const std::string& device, const std::string& folder) {
  struct stat st {};
  if (::stat(device.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= kPtySlaveMajorFirst &&
      major(st.st_rdev) < kPtySlaveMajorFirst + kPtySlaveMajorCount)
    return {};
  std::error_code ec;
  fs::path path = fs::canonical(device, ec);
  if (ec) path = fs::path(device).lexically_normal();
  std::string name = path.lexically_relative("/dev").string();
  if (name.empty() || name.rfind("..", 0) == 0) name = path.filename().string();
  for (char& c : name)
    if (c == '/') c = '_';
  return (fs::path(folder) / ("LCK.." + name)).string();
}

std::string lock_file_holder(const std::string& lock_file) {
  const long pid = lock_file_pid(lock_file);
  return pid > 0 && alive(pid) ? process_named(pid) : std::string();
}

bool take_lock_file(const std::string& lock_file, std::string* holder) {
  const std::string folder = fs::path(lock_file).parent_path().string();
  for (int attempt = 0; attempt < 2; ++attempt) {
    *holder = lock_file_holder(lock_file);
    if (!holder->empty()) return false;
    if (::access(folder.c_str(), W_OK) != 0) return true;
    struct stat st {};
    if (::lstat(lock_file.c_str(), &st) == 0) ::unlink(lock_file.c_str());  // stale
    if (make_lock_file(lock_file) || errno != EEXIST) return true;
  }
  *holder = lock_file_holder(lock_file);
  return holder->empty();
}

void release_lock_file(const std::string& lock_file) {
  if (!lock_file.empty() && lock_file_pid(lock_file) == ::getpid()) ::unlink(lock_file.c_str());
}

}  // namespace pc::tty
