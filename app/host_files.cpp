#include "app/host_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "pc/host/host_file.h"

namespace app {

namespace {

bool fail(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

}  // namespace

bool is_input_file(const std::string& path, std::string* error) {
  const std::string what = "cannot read " + path + ": ";
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(pc::host_path(path), ec);
  if (ec) return fail(error, what + std::strerror(ec.value()));
  if (std::filesystem::is_directory(st)) return fail(error, what + "it is a directory");
  if (!std::filesystem::is_regular_file(st) && !std::filesystem::is_fifo(st))
    return fail(error, what + "it is a device, not a file");
  return true;
}

std::optional<std::string> read_input_file(const std::string& path, std::string* error) {
  const std::string what = "cannot read " + path + ": ";
  if (!is_input_file(path, error)) return std::nullopt;
  int fd = pc::open_existing(path, false);
  if (fd < 0) {
    fail(error, what + std::strerror(errno));
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const std::int64_t n = pc::read_some(fd, buffer, sizeof buffer);
    if (n < 0) {
      fail(error, what + std::strerror(errno));
      break;
    }
    if (n == 0) {
      pc::close_host_file(fd);
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxInputFile) {
      fail(error, what + "it holds more than " + std::to_string(kMaxInputFile) + " bytes");
      break;
    }
  }
  pc::close_host_file(fd);
  return std::nullopt;
}

int open_output_file(const std::string& path, std::string* error, bool* created) {
  namespace fs = std::filesystem;
  const std::string what = "cannot write " + path + ": ";
  *created = false;
  std::error_code ec;
  fs::path folder = pc::host_path(path).parent_path();
  if (fs::is_directory(pc::host_path(path), ec)) {
    fail(error, what + "it is a directory");
  } else if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fail(error, what + (fs::exists(folder, ec) ? folder.string() + " is not a folder"
                                               : "the folder " + folder.string() + " does not exist"));
  } else {
    int fd = pc::open_output(path, created);
    if (fd >= 0) return fd;
    const int err = errno;
    const bool unread_fifo = err == ENXIO && fs::is_fifo(pc::host_path(path), ec);
    fail(error, what + (unread_fifo ? std::string("it is a FIFO that nobody reads") : std::strerror(err)));
  }
  return -1;
}

}  // namespace app
