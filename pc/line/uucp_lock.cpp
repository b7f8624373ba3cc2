#include "pc/line/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "pc/host/host_file.h"
#include "pc/line/host_tty.h"

namespace pc::tty {

namespace fs = std::filesystem;

namespace {

// The majors of the slave sides of pseudo-terminals (/dev/pts/N).
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorCount = 8;

// What is at a lock file's name.
struct LockSeen {
  enum class Kind { absent, lock, foreign } kind = Kind::absent;
  long pid = 0;  // the process a lock names; 0 when it names none
  dev_t device = 0;
  ino_t inode = 0;
};

// The process id of a lock file's text: ASCII digits after blanks, ending the text or a line,
// or else, in a file of just that size, a binary int as older programs write it. A file of that
// size with a NUL byte in it is binary whatever its first bytes read as: every process id is
// below 2^24, so its int holds one, and no text lock does (process 2614 is the bytes "6\n\0\0",
// which read as text would name process 6). 0 when it holds neither.
long pid_of(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
  long pid = 0;
  std::size_t digits = 0;
  for (; i < size && std::isdigit(static_cast<unsigned char>(text[i])) && digits < 12; ++i, ++digits)
    pid = pid * 10 + (text[i] - '0');
  const bool text_ends = i == size || text[i] == '\n' || text[i] == ' ' || text[i] == '\r';
  const bool binary_form = size == sizeof(int) && std::memchr(text, '\0', size) != nullptr;
  if (size == sizeof(int) && (binary_form || digits == 0 || !text_ends)) {
    int binary = 0;
    std::memcpy(&binary, text, sizeof binary);
    return binary > 0 ? binary : 0;
  }
  return digits > 0 && text_ends ? pid : 0;
}

// Looks at a lock file without trusting it: only a regular file is opened, without following a
// link and without waiting (a FIFO planted at its name would block an open for reading), and
// only its first bytes are read. A file that cannot be read is a foreign lock too: it may be
// another user's, and is never taken for stale.
LockSeen look_at(const std::string& lock_file) {
  LockSeen seen;
  struct stat st {};
  if (::lstat(lock_file.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) seen.kind = LockSeen::Kind::foreign;
    return seen;
  }
  seen.kind = LockSeen::Kind::foreign;
  if (!S_ISREG(st.st_mode)) return seen;
  const int fd = ::open(lock_file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) seen.kind = LockSeen::Kind::absent;
    return seen;
  }
  char text[kMaxLockFile];
  ssize_t n = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, text, sizeof text);
  ::close(fd);
  if (n < 0) return seen;
  seen.kind = LockSeen::Kind::lock;
  seen.pid = pid_of(text, static_cast<std::size_t>(n));
  seen.device = st.st_dev;
  seen.inode = st.st_ino;
  return seen;
}

bool alive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// The holder that a look at a lock file found; empty for none, or a stale lock.
std::string holder_seen(const std::string& lock_file, const LockSeen& seen) {
  if (seen.kind == LockSeen::Kind::foreign)
    return "another program (its lock file " + lock_file + " is no regular file)";
  if (seen.kind == LockSeen::Kind::lock && seen.pid > 0 && alive(seen.pid)) return process_named(seen.pid);
  return {};
}

bool same_file(const std::string& path, dev_t device, ino_t inode) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

bool same_lock(const struct stat& st, const MadeLock& made) {
  return st.st_dev == made.device && st.st_ino == made.inode && st.st_ctim.tv_sec == made.changed.tv_sec &&
         st.st_ctim.tv_nsec == made.changed.tv_nsec;
}

// Removes the stale lock file `seen`, but only that file: another opener may have removed it
// and made its own since. It is moved to a name of this open's own first, where nobody else
// makes or removes anything; only when it is still the stale file is it removed there.
// Another opener's lock, moved by mistake, goes back to its name unless a third one has
// taken the name meanwhile.
void remove_stale(const std::string& lock_file, const LockSeen& seen) {
  const Result<TemporaryFile> made = open_temporary_beside(lock_file, 0600);
  if (!made) return;
  ::close(made->fd);
  const std::string& aside = made->path;
  if (::rename(lock_file.c_str(), aside.c_str()) == 0 && !same_file(aside, seen.device, seen.inode))
      // Moved a fresh lock aside by mistake: put it back. Where its name is taken again by then,
      // the other opener's lock stands and this one goes.
      [[maybe_unused]]
    const int back = ::link(aside.c_str(), lock_file.c_str());
  ::unlink(aside.c_str());
}

// Makes the lock file whole in one step: written under a temporary name beside it, then linked
// to its name, which fails when another opener made it first.
bool make_lock_file(const std::string& lock_file, MadeLock* made) {
  const Result<TemporaryFile> beside = open_temporary_beside(lock_file, 0644);
  if (!beside) {
    errno = beside.system_error();  // the caller's channel
    return false;
  }
  const int fd = beside->fd;
  const std::string& temp = beside->path;
  char text[16];
  const int size = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(::getpid()));
  struct stat st {};
  bool ok = ::write(fd, text, static_cast<std::size_t>(size)) == size;
  ok = ::fchmod(fd, 0644) == 0 && ::fstat(fd, &st) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::link(temp.c_str(), lock_file.c_str()) == 0;
  const int err = errno;
  ::unlink(temp.c_str());  // which changes the file's status time: it is taken after
  struct stat linked {};
  if (ok && ::lstat(lock_file.c_str(), &linked) == 0 && linked.st_dev == st.st_dev && linked.st_ino == st.st_ino)
    *made = MadeLock{lock_file, linked.st_dev, linked.st_ino, linked.st_ctim};
  errno = err;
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

std::vector<std::string> lock_files_of(const std::string& device, const std::string& folder) {
  const std::string own = lock_file_of(device, folder);
  if (own.empty()) return {};
  std::vector<std::string> files{own};
  struct stat st {};
  if (::lstat(device.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    const std::string given = (fs::path(folder) / ("LCK.." + fs::path(device).filename().string())).string();
    if (given != own) files.push_back(given);
  }
  return files;
}

std::string lock_file_holder(const std::string& lock_file) { return holder_seen(lock_file, look_at(lock_file)); }

Result<MadeLock> take_lock_file(const std::string& lock_file) {
  const std::string folder = fs::path(lock_file).parent_path().string();
  for (int attempt = 0; attempt < 3; ++attempt) {
    const LockSeen seen = look_at(lock_file);
    if (std::string holder = holder_seen(lock_file, seen); !holder.empty()) return Failure{std::move(holder)};
    if (::access(folder.c_str(), W_OK) != 0) return MadeLock{};
    if (seen.kind == LockSeen::Kind::lock) remove_stale(lock_file, seen);
    MadeLock made;
    if (make_lock_file(lock_file, &made)) return made;
    if (errno != EEXIST) return MadeLock{};
  }
  // Taken and given up again under this open's eyes, attempt after attempt: held, as far as it
  // can tell.
  const std::string holder = lock_file_holder(lock_file);
  return Failure{holder.empty() ? "another program" : holder};
}

void release_lock_file(const MadeLock& made) {
  struct stat st {};
  if (!made.path.empty() && ::lstat(made.path.c_str(), &st) == 0 && same_lock(st, made)) ::unlink(made.path.c_str());
}

}  // namespace pc::tty
