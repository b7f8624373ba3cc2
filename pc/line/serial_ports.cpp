#include "pc/line/serial_ports.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "pc/line/host_tty.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBrailleService = "brltty";

std::string first_line(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The device a by-id link names, one level of link resolved as the system makes them
// ("../../ttyUSB0"), without following further links.
std::string link_target(const fs::path& link) {
  std::error_code ec;
  fs::path target = fs::read_symlink(link, ec);
  if (ec) return link.string();
  if (target.is_relative()) target = link.parent_path() / target;
  return target.lexically_normal().string();
}

std::string same_file_key(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::canonical(path, ec);
  return ec ? fs::path(path).lexically_normal().string() : p.string();
}

// The kernel's facts of a terminal device by its name: its driver, whether it sits on USB, and
// whether it is a PC serial port with no UART behind it.
struct TtyFacts {
  bool known = false;
  std::string driver;
  bool usb = false;
  bool no_hardware = false;
};
// The driver of a device; the serial core's own port and controller devices (the serial-base
// bus of recent kernels) stand between a port and its hardware's driver, so those are passed.
std::string driver_of(fs::path device) {
  std::error_code ec;
  for (int depth = 0; depth < 4 && !device.empty(); ++depth, device = device.parent_path()) {
    const fs::path driver = fs::read_symlink(device / "driver", ec);
    if (ec) return {};
    if (driver.string().find("/serial-base/") == std::string::npos) return driver.filename().string();
  }
  return {};
}

TtyFacts tty_facts(const PortSearch& search, const std::string& name) {
  TtyFacts f;
  const fs::path entry = fs::path(search.sysfs) / "class" / "tty" / name;
  std::error_code ec;
  if (!fs::exists(entry / "device", ec)) return f;
  f.known = true;
  const fs::path device = fs::canonical(entry / "device", ec);
  if (ec) return f;
  f.driver = driver_of(device);
  f.usb = device.string().find("/usb") != std::string::npos;
  // A port of the serial core with type 0 is one its driver found no UART for.
  f.no_hardware = first_line(entry / "type") == "0";
  return f;
}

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

// Why the device cannot be opened by this user, or empty when it can.
std::string unusable(const std::string& device, const PortSearch& search) {
  if (::access(device.c_str(), R_OK | W_OK) != 0) {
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
  const std::string holder = tty::holder_of(device);
  if (holder.empty()) return {};
  if (holder.rfind(kBrailleService, 0) == 0) return "in use by " + holder + ", " + braille_note(search);
  return "in use by " + holder;
}

}  // namespace

PortSearch PortSearch::from_environment() {
  PortSearch s;
  if (const char* v = std::getenv("ZEDRA_SERIAL_BY_ID"); v && *v) s.by_id = v;
  if (const char* v = std::getenv("ZEDRA_SYSFS"); v && *v) s.sysfs = v;
  if (const char* v = std::getenv("ZEDRA_PROC"); v && *v) s.proc = v;
  return s;
}

std::string permission_hint(const std::string& group, bool listed_in_group, bool session_has_group) {
  if (!listed_in_group)
    return "no permission: the device belongs to the group '" + group +
           "', which this user is not in (sudo usermod -aG " + group + " $USER, then log out and in again)";
  if (!session_has_group)
    return "no permission yet: this user was added to the group '" + group +
           "' after this session began (log out and in again)";
  return "no permission: the device's mode does not let its group '" + group + "' read and write it";
}

std::vector<SerialPort> find_serial_ports(const PortSearch& search) {
  std::vector<SerialPort> adapters, others;
  // The devices the links lead to, by path and by the kernel's name of them.
  std::set<std::string> seen;
  std::error_code ec;
  std::vector<fs::path> links;
  for (const auto& e : fs::directory_iterator(search.by_id, ec)) links.push_back(e.path());
  std::sort(links.begin(), links.end());
  for (const fs::path& link : links) {
    SerialPort p;
    p.stable_name = link.string();
    p.device = link_target(link);
    const TtyFacts f = tty_facts(search, fs::path(p.device).filename().string());
    p.driver = f.driver;
    p.usb = !f.known || f.usb;
    p.unusable = unusable(p.device, search);
    seen.insert(same_file_key(p.device));
    seen.insert(fs::path(p.device).filename().string());
    (p.usb ? adapters : others).push_back(p);
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(search.sysfs) / "class" / "tty", ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const TtyFacts f = tty_facts(search, name);
    if (!f.known || f.no_hardware) continue;
    SerialPort p;
    p.device = "/dev/" + name;
    if (seen.count(name) || seen.count(same_file_key(p.device))) continue;
    p.driver = f.driver;
    p.usb = f.usb;
    p.unusable = unusable(p.device, search);
    (p.usb ? adapters : others).push_back(p);
  }
  adapters.insert(adapters.end(), others.begin(), others.end());
  return adapters;
}

std::string braille_service(const PortSearch& search) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(search.proc, ec)) {
    const std::string pid = e.path().filename().string();
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    if (first_line(e.path() / "comm") == kBrailleService)
      return std::string(kBrailleService) + " (process " + pid + ")";
  }
  return {};
}

std::string braille_note(const PortSearch& search) {
  const std::string service = braille_service(search);
  if (service.empty()) return {};
  return "the braille-display service " + service +
         " is running: it claims some USB-serial adapters (CH340, CP210x) as braille displays, so that they vanish "
         "or are busy; without a braille display, stop it (sudo systemctl disable --now brltty) or remove it "
         "(sudo apt remove brltty)";
}

std::string describe_serial_ports(const std::vector<SerialPort>& ports, const PortSearch& search) {
  std::string text;
  if (ports.empty()) {
    text = "No serial devices found (stable names looked for in " + search.by_id + ").\n";
  } else {
    text = "Serial devices (stable names from " + search.by_id + "):\n";
    for (const SerialPort& p : ports) {
      text += "  " + (p.stable_name.empty() ? p.device : p.stable_name) + "\n      device " + p.device + ", driver " +
              (p.driver.empty() ? "unknown" : p.driver) + (p.usb ? ", USB-serial adapter" : "") + "\n      " +
              (p.unusable.empty() ? "may be opened by this user" : "cannot be opened: " + p.unusable) + "\n";
    }
  }
  if (const std::string note = braille_note(search); !note.empty()) text += "Note: " + note + ".\n";
  return text;
}

std::optional<SerialPort> first_free_adapter(const std::vector<SerialPort>& ports,
                                             const std::vector<std::string>& taken, const PortSearch& search,
                                             std::string* error) {
  std::vector<std::string> keys;
  for (const std::string& t : taken) keys.push_back(same_file_key(t));
  int given = 0;
  for (const SerialPort& p : ports) {
    if (!p.usb) continue;
    if (std::find(keys.begin(), keys.end(), same_file_key(p.device)) != keys.end()) {
      ++given;
      continue;
    }
    return p;
  }
  *error = given ? "no USB-serial adapter left: the other port has the one found"
                 : "no USB-serial adapter found (stable names looked for in " + search.by_id +
                       "): is it plugged in? --list-ports shows the serial devices there are";
  if (const std::string note = braille_note(search); !note.empty()) *error += "; " + note;
  return std::nullopt;
}

}  // namespace pc
