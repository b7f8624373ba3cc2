#include "pc/host/host_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace pc {

bool replace_file(const std::string& file, std::string_view bytes, std::string* error) {
  std::string temporary;
  const int fd = open_temporary_beside(file, 0666, &temporary);
  int failed = fd < 0 ? errno : 0;
  if (!failed && !write_all(fd, bytes.data(), bytes.size())) failed = errno;
  if (!failed && !flush_to_disk(fd)) failed = errno;
  if (fd >= 0 && !close_host_file(fd) && !failed) failed = errno;
  if (!failed && !rename_over(temporary, file)) failed = errno;
  if (failed) {
    if (!temporary.empty()) remove_host_file(temporary);
    *error = "cannot write " + file + ": " + std::strerror(failed);
    return false;
  }
  sync_directory(std::filesystem::path(file).parent_path().string());
  return true;
}

}  // namespace pc
