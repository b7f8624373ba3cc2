#include "app/host_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace app {

pc::Status is_input_file(const std::string& path) {
  const std::string what = "cannot read " + path;
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(pc::host_path(path), ec);
  if (ec) return pc::system_failure(what, ec.value());
  if (std::filesystem::is_directory(st)) return pc::Failure{what + ": it is a directory"};
  if (!std::filesystem::is_regular_file(st) && !std::filesystem::is_fifo(st))
    return pc::Failure{what + ": it is a device, not a file"};
  return {};
}

pc::Result<std::string> read_input_file(const std::string& path) {
  const std::string what = "cannot read " + path;
  if (pc::Status readable = is_input_file(path); !readable) return readable.failure();
  const pc::Result<int> fd = pc::open_existing(path, false);
  if (!fd) return pc::system_failure(what, fd.system_error());
  pc::Result<std::string> text = std::string();
  char buffer[4096];
  for (;;) {
    const pc::Result<std::size_t> n = pc::read_some(*fd, buffer, sizeof buffer);
    if (!n) {
      text = pc::system_failure(what, n.system_error());
      break;
    }
    if (*n == 0) break;
    text->append(buffer, *n);
    if (text->size() > kMaxInputFile) {
      text = pc::Failure{what + ": it holds more than " + std::to_string(kMaxInputFile) + " bytes"};
      break;
    }
  }
  // Only read from: its close has nothing to say.
  (void)pc::close_host_file(*fd);
  return text;
}

pc::Result<pc::OutputFile> open_output_file(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string what = "cannot write " + path + ": ";
  std::error_code ec;
  fs::path folder = pc::host_path(path).parent_path();
  if (fs::is_directory(pc::host_path(path), ec)) return pc::Failure{what + "it is a directory"};
  if (!folder.empty() && !fs::is_directory(folder, ec))
    return pc::Failure{what + (fs::exists(folder, ec) ? folder.string() + " is not a folder"
                                                      : "the folder " + folder.string() + " does not exist")};
  pc::Result<pc::OutputFile> opened = pc::open_output(path);
  if (opened) return opened;
  const int err = opened.system_error();
  const bool unread_fifo = err == ENXIO && fs::is_fifo(pc::host_path(path), ec);
  return pc::Failure{what + (unread_fifo ? std::string("it is a FIFO that nobody reads") : std::strerror(err)), err};
}

}  // namespace app
