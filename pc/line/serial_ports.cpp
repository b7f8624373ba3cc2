#include "pc/line/serial_ports.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace pc {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBrailleService = "brltty";

// The device a by-id link names, one level of link resolved as the system makes them
// ("../../ttyUSB0"), without following further links.
std::string link_target(const PortHost& host, const fs::path& link) {
  const std::optional<std::string> held = host.link(link.string());
  if (!held) return link.string();
  fs::path target = *held;
  if (target.is_relative()) target = link.parent_path() / target;
  return target.lexically_normal().string();
}

std::string same_file_key(const PortHost& host, const std::string& path) {
  const std::optional<std::string> p = host.resolved(path);
  return p ? *p : fs::path(path).lexically_normal().string();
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
std::string driver_of(const PortHost& host, fs::path device) {
  for (int depth = 0; depth < 4 && !device.empty(); ++depth, device = device.parent_path()) {
    const std::optional<std::string> driver = host.link((device / "driver").string());
    if (!driver) return {};
    if (driver->find("/serial-base/") == std::string::npos) return fs::path(*driver).filename().string();
  }
  return {};
}

TtyFacts tty_facts(const PortSearch& search, const std::string& name) {
  const PortHost& host = search.reads();
  TtyFacts f;
  const fs::path entry = fs::path(search.sysfs) / "class" / "tty" / name;
  if (!host.exists((entry / "device").string())) return f;
  f.known = true;
  const std::optional<std::string> device = host.resolved((entry / "device").string());
  if (!device) return f;
  f.driver = driver_of(host, *device);
  f.usb = device->find("/usb") != std::string::npos;
  // A port of the serial core with type 0 is one its driver found no UART for.
  f.no_hardware = host.first_line((entry / "type").string()) == "0";
  return f;
}

// Why the device cannot be opened by this user, or empty when it can.
std::string unusable(const std::string& device, const PortSearch& search) {
  const PortHost& host = search.reads();
  if (std::string problem = host.access_problem(device); !problem.empty()) return problem;
  const std::string holder = host.holder(device);
  if (holder.empty()) return {};
  if (holder.rfind(kBrailleService, 0) == 0) return "in use by " + holder + ", " + braille_note(search);
  return "in use by " + holder;
}

// The paths in a folder, sorted.
std::vector<fs::path> sorted_entries(const PortHost& host, const fs::path& folder) {
  std::vector<fs::path> paths;
  for (const std::string& name : host.names(folder.string())) paths.push_back(folder / name);
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

PortSearch PortSearch::from_environment() {
  PortSearch s;
  // A variable set to an empty string counts as unset and leaves the default.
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
  const PortHost& host = search.reads();
  std::vector<SerialPort> adapters, others;
  // The devices the links lead to, by path and by the kernel's name of them.
  std::set<std::string> seen;
  for (const fs::path& link : sorted_entries(host, search.by_id)) {
    SerialPort p;
    p.stable_name = link.string();
    p.device = link_target(host, link);
    const TtyFacts f = tty_facts(search, fs::path(p.device).filename().string());
    p.driver = f.driver;
    p.usb = !f.known || f.usb;
    p.unusable = unusable(p.device, search);
    seen.insert(same_file_key(host, p.device));
    seen.insert(fs::path(p.device).filename().string());
    (p.usb ? adapters : others).push_back(p);
  }
  for (const fs::path& entry : sorted_entries(host, fs::path(search.sysfs) / "class" / "tty")) {
    const std::string name = entry.filename().string();
    const TtyFacts f = tty_facts(search, name);
    if (!f.known || f.no_hardware) continue;
    SerialPort p;
    p.device = "/dev/" + name;
    if (seen.count(name) || seen.count(same_file_key(host, p.device))) continue;
    p.driver = f.driver;
    p.usb = f.usb;
    p.unusable = unusable(p.device, search);
    (p.usb ? adapters : others).push_back(p);
  }
  adapters.insert(adapters.end(), others.begin(), others.end());
  return adapters;
}

std::string braille_service(const PortSearch& search) {
  const PortHost& host = search.reads();
  for (const fs::path& entry : sorted_entries(host, search.proc)) {
    const std::string pid = entry.filename().string();
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    if (host.first_line((entry / "comm").string()) == kBrailleService)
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

Result<SerialPort> first_free_adapter(const std::vector<SerialPort>& ports, const std::vector<std::string>& taken,
                                      const PortSearch& search) {
  std::vector<std::string> keys;
  for (const std::string& t : taken) keys.push_back(same_file_key(search.reads(), t));
  int given = 0;
  for (const SerialPort& p : ports) {
    if (!p.usb) continue;
    if (std::find(keys.begin(), keys.end(), same_file_key(search.reads(), p.device)) != keys.end()) {
      ++given;
      continue;
    }
    return p;
  }
  std::string error = given ? "no USB-serial adapter left: the other port has the one found"
                            : "no USB-serial adapter found (stable names looked for in " + search.by_id +
                                  "): is it plugged in? --list-ports shows the serial devices there are";
  if (const std::string note = braille_note(search); !note.empty()) error += "; " + note;
  return Failure{error};
}

}  // namespace pc
