#include "pc/host/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace pc::host {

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

std::string local_app_data() { return ""; }

std::string program_file(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.string();
}

std::string shared_data_file(const std::string& name) { return "/usr/share/" + name; }

Status make_new_folder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return {};
  return system_failure("cannot make " + path, errno);
}

}  // namespace pc::host
