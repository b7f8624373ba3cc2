#include "app/user_drive.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace app {

namespace fs = std::filesystem;

namespace {

// The folder of the user's drive inside the data directory, and the driver directory the tool
// names (C:\ZEDRA) inside a drive and inside the data folder.
constexpr const char* kDriveInDataHome = "zedra/C";
constexpr const char* kDriverDirectory = "ZEDRA";

bool set(std::string* error, const std::string& what, const std::error_code& ec) {
  *error = what + ": " + ec.message();
  return false;
}

// The home folder of the user database, for a process started without HOME.
std::string home_of_user() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr)
    return "";
  return found->pw_dir;
}

// A base folder by the XDG rules: the variable's value when it is an absolute path, else the
// folder of the home folder that the rules give by default.
std::string xdg_home(const char* value, const char* home, const char* in_home) {
  if (value != nullptr && value[0] == '/') return value;
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/" + in_home;
  return "";
}

// Copies one file under a temporary dot name beside its target (a name the virtual disk's
// searches do not show), then renames it into place.
bool copy_whole(const fs::path& from, const fs::path& to, std::string* error) {
  const fs::path part = to.parent_path() / ("." + to.filename().string() + ".part");
  std::error_code ec;
  fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(part, to, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(part, ignored);
    return set(error, "cannot copy " + from.string() + " to " + to.string(), ec);
  }
  return true;
}

}  // namespace

std::string data_home(const char* xdg_data_home, const char* home) {
  return xdg_home(xdg_data_home, home, ".local/share");
}

std::string state_home(const char* xdg_state_home, const char* home) {
  return xdg_home(xdg_state_home, home, ".local/state");
}

std::string home_folder() {
  const char* home = getenv("HOME");
  return home != nullptr && home[0] != '\0' ? home : home_of_user();
}

std::optional<std::string> user_drive_c(std::string* error) {
  const std::string user_home = home_folder();
  const std::string data = data_home(getenv("XDG_DATA_HOME"), user_home.c_str());
  if (data.empty()) {
    *error = "no home folder to keep the user's drive C in (HOME is not set)";
    return std::nullopt;
  }
  const fs::path drive = fs::path(data) / kDriveInDataHome;
  std::error_code ec;
  fs::create_directories(drive, ec);
  if (!ec && !fs::is_directory(drive, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    set(error, "cannot make the user's drive C " + drive.string(), ec);
    return std::nullopt;
  }
  return drive.string();
}

std::string driver_files_folder(const std::string& program_folder) {
  return (fs::path(program_folder).parent_path() / "share/zedra" / kDriverDirectory).string();
}

bool set_up_driver_directory(const std::string& from, const std::string& drive, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return true;
  const fs::path target = fs::path(drive) / kDriverDirectory;
  fs::create_directories(target, ec);
  if (ec) return set(error, "cannot make " + target.string(), ec);
  fs::directory_iterator file(from, ec);
  for (; !ec && file != fs::directory_iterator(); file.increment(ec)) {
    std::error_code kind;
    if (!file->is_regular_file(kind)) continue;
    const fs::path to = target / file->path().filename();
    if (fs::exists(fs::symlink_status(to, kind))) continue;
    if (!copy_whole(file->path(), to, error)) return false;
  }
  if (ec) return set(error, "cannot read " + from, ec);
  return true;
}

}  // namespace app
