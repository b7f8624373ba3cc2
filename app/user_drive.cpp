#include "app/user_drive.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "pc/host/host_file.h"
#include "pc/host/user_folders.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The folder of the user's drive inside the data directory, and the driver directory the tool
// names (C:\ZEDRA) inside a drive and inside the data folder.
constexpr const char* kDriveInDataHome = "zedra/C";
constexpr const char* kDriverDirectory = "ZEDRA";

pc::Failure failure(const std::string& what, const std::error_code& ec) {
  return {what + ": " + ec.message(), ec.value()};
}

// A base folder by the XDG rules: the variable's value when it is an absolute path, else the
// folder of the home folder that the rules give by default.
std::string xdg_home(const char* value, const char* home, const char* in_home) {
  if (value != nullptr && value[0] == '/') return value;
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/" + in_home;
  return "";
}

// Copies `from` into the new file `fd`, flushed to the disk.
pc::Status copy_into(const fs::path& from, int fd) {
  const pc::Result<int> in = pc::open_existing(from.string(), false);
  if (!in) return in.failure();
  char buffer[65536];
  pc::Status copied;
  for (;;) {
    const pc::Result<std::size_t> n = pc::read_some(*in, buffer, sizeof buffer);
    if (!n) copied = n.failure();
    if (!n || *n == 0) break;
    if (!(copied = pc::write_all(fd, buffer, *n))) break;
  }
  // A file only read from: its close has nothing to report.
  (void)pc::close_host_file(*in);
  if (!copied) return copied;
  return pc::flush_to_disk(fd);
}

// Copies one file under a temporary name of its own beside its target (a dot name the virtual
// disk's searches do not show), then gives it the target's name if that is still free. Several
// first runs at once each write their own copy: the first to finish puts its copy in place, and
// the others take that one, which is the same file, and drop theirs.
pc::Status copy_whole(const fs::path& from, const fs::path& to) {
  const pc::Result<pc::TemporaryFile> part = pc::open_temporary_beside(to.string(), 0666);
  pc::Status done = part ? copy_into(from, part->fd) : pc::Status(part.failure());
  if (part) {
    pc::Status closed = pc::close_host_file(part->fd);
    if (done) done = std::move(closed);
  }
  bool placed = false;
  if (done) {
    done = pc::rename_into_free_name(part->path, to.string());
    placed = done.ok();
    // Another first run put its copy there first.
    if (done.system_error() == EEXIST) done = pc::Status();
  }
  if (part && !placed) (void)pc::remove_host_file(part->path);
  if (!done)
    return failure("cannot copy " + from.string() + " to " + to.string(),
                   std::error_code(done.system_error(), std::generic_category()));
  pc::sync_directory(to.parent_path().string());
  return {};
}

}  // namespace

std::string data_home(const char* xdg_data_home, const char* home) {
  return xdg_home(xdg_data_home, home, ".local/share");
}

std::string state_home(const char* xdg_state_home, const char* home) {
  return xdg_home(xdg_state_home, home, ".local/state");
}

std::string user_data_folder() {
  const std::string local = pc::host::local_app_data();
  return local.empty() ? data_home(getenv("XDG_DATA_HOME"), home_folder().c_str()) : local;
}

std::string user_state_folder() {
  const std::string local = pc::host::local_app_data();
  return local.empty() ? state_home(getenv("XDG_STATE_HOME"), home_folder().c_str()) : local;
}

std::string home_folder() {
  const char* home = getenv("HOME");
  return home != nullptr && home[0] != '\0' ? home : pc::host::home_of_user();
}

pc::Result<std::string> user_drive_c() {
  const std::string data = user_data_folder();
  if (data.empty()) return pc::Failure{"no home folder to keep the user's drive C in (HOME is not set)"};
  const fs::path drive = pc::host_path(data) / kDriveInDataHome;
  std::error_code ec;
  fs::create_directories(drive, ec);
  if (!ec && !fs::is_directory(drive, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) return failure("cannot make the user's drive C " + drive.string(), ec);
  return drive.string();
}

std::string driver_files_folder(const std::string& program_folder) {
  return (pc::host_path(program_folder).parent_path() / "share" / "zedra" / kDriverDirectory).string();
}

pc::Status set_up_driver_directory(const std::string& from, const std::string& drive) {
  std::error_code ec;
  if (!fs::is_directory(pc::host_path(from), ec)) return {};
  const fs::path target = pc::host_path(drive) / kDriverDirectory;
  fs::create_directories(target, ec);
  if (ec) return failure("cannot make " + target.string(), ec);
  fs::directory_iterator file(pc::host_path(from), ec);
  for (; !ec && file != fs::directory_iterator(); file.increment(ec)) {
    std::error_code kind;
    if (!file->is_regular_file(kind)) continue;
    const fs::path to = target / file->path().filename();
    if (fs::exists(fs::symlink_status(to, kind))) continue;
    if (pc::Status copied = copy_whole(file->path(), to); !copied) return copied;
  }
  if (ec) return failure("cannot read " + from, ec);
  return {};
}

}  // namespace app
