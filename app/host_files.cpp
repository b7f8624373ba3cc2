#include "app/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace app {

namespace {

bool fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

}  // namespace

bool is_input_file(const std::string& path, std::string* error) {
  const std::string what = "cannot read " + path + ": ";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(error, what + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail(error, what + "it is a directory");
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return fail(error, what + "it is a device, not a file");
  return true;
}

std::optional<std::string> read_input_file(const std::string& path, std::string* error) {
  const std::string what = "cannot read " + path + ": ";
  if (!is_input_file(path, error)) return std::nullopt;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fail(error, what + std::strerror(errno));
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      fail(error, what + std::strerror(errno));
      break;
    }
    if (n == 0) {
      ::close(fd);
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxInputFile) {
      fail(error, what + "it holds more than " + std::to_string(kMaxInputFile) + " bytes");
      break;
    }
  }
  ::close(fd);
  return std::nullopt;
}

int open_output_file(const std::string& path, std::string* error, bool* created) {
  namespace fs = std::filesystem;
  const std::string what = "cannot write " + path + ": ";
  *created = false;
  std::error_code ec;
  fs::path folder = fs::path(path).parent_path();
  if (fs::is_directory(path, ec)) {
    fail(error, what + "it is a directory");
  } else if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fail(error, what + (fs::exists(folder, ec) ? folder.string() + " is not a folder"
                                               : "the folder " + folder.string() + " does not exist"));
  } else {
    // Without waiting: a FIFO with no reader refuses at once (ENXIO) instead of blocking.
    constexpr int kFlags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
      *created = fd >= 0;
    }
    if (fd >= 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) return fd;
    const int err = errno;
    if (fd >= 0) ::close(fd);
    struct stat st {};
    const bool unread_fifo = err == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    fail(error, what + (unread_fifo ? std::string("it is a FIFO that nobody reads") : std::strerror(err)));
  }
  return -1;
}

}  // namespace app
