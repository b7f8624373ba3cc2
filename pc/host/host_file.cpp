#include "pc/host/host_file.h"

#include <filesystem>

namespace pc {

Status replace_file(const std::string& file, std::string_view bytes) {
  const Result<TemporaryFile> temporary = open_temporary_beside(file, 0666);
  Status done = temporary ? write_all(temporary->fd, bytes.data(), bytes.size()) : Status(temporary.failure());
  if (done) done = flush_to_disk(temporary->fd);
  if (temporary) {
    Status closed = close_host_file(temporary->fd);
    if (done) done = std::move(closed);
  }
  if (done) done = rename_over(temporary->path, file);
  if (!done) {
    // A temporary file that did not become the file goes: its own failure to go changes nothing.
    if (temporary) (void)remove_host_file(temporary->path);
    return system_failure("cannot write " + file, done.system_error());
  }
  sync_directory(std::filesystem::path(file).parent_path().string());
  return {};
}

}  // namespace pc
