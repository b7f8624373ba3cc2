#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pc/line/host_tty.h"
#include "pc/line/port_host.h"
#include "pc/line/serial_ports.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

bool in_list(char** members, const char* name) {
  for (; members && *members; ++members)
    if (std::strcmp(*members, name) == 0) return true;
  return false;
}

bool session_has(gid_t gid) {
  if (getegid() == gid) return true;
  int n = getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  n = getgroups(n, groups.data());
  return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

class LinuxPortHost : public PortHost {
 public:
  std::vector<std::string> names(const std::string& folder) const override {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
    return out;
  }
  std::optional<std::string> link(const std::string& path) const override {
    std::error_code ec;
    fs::path target = fs::read_symlink(path, ec);
    if (ec) return std::nullopt;
    return target.string();
  }
  std::optional<std::string> resolved(const std::string& path) const override {
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    if (ec) return std::nullopt;
    return p.string();
  }
  bool exists(const std::string& path) const override {
    std::error_code ec;
    return fs::exists(path, ec);
  }
  std::string first_line(const std::string& file) const override {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
  }
  std::string access_problem(const std::string& device) const override {
    if (::access(device.c_str(), R_OK | W_OK) == 0) return {};
    const int err = errno;
    if (err == ENOENT) return "its device file is missing";
    if (err != EACCES && err != EPERM) return std::strerror(err);
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) return std::strerror(err);
    const group* g = getgrgid(st.st_gid);
    const passwd* me = getpwuid(getuid());
    const std::string name = g ? g->gr_name : std::to_string(st.st_gid);
    const bool listed = (g && me && in_list(g->gr_mem, me->pw_name)) || (me && me->pw_gid == st.st_gid);
    return permission_hint(name, listed, session_has(st.st_gid));
  }
  std::string holder(const std::string& device) const override { return tty::holder_of(device); }
};

}  // namespace

const PortHost& host_port_host() {
  static const LinuxPortHost host;
  return host;
}

}  // namespace pc
