// The port search's readers on folders the input makes: links in the by-id folder leading
// anywhere, a sysfs tree of terminal devices with their device, driver and type entries, the
// running programs' names, and the text of the kernel's lock table. Whatever they hold, every
// device is listed once, the USB adapters first and those with stable names in the order of
// their names; the listing names every device; the automatic choice is the first adapter not
// taken, or says why there is none; and a holder read from the lock table is a process number
// the table holds on the line of that file.
//
// Input: the number of by-id links (up to 7), each a name and a target; the number of sysfs
// devices (up to 7), each a name, a device path, a flags byte (bit 0 on USB, bit 1 a driver,
// bit 2 behind the serial core's own device, bit 3 a type entry) and the driver's name or the
// type; the number of programs (up to 3), each a process number and a name; a file system
// device and an inode; the rest is the lock table. Each string is a length byte (its low five
// bits) and its bytes.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "pc/line/host_tty.h"
#include "pc/line/serial_ports.h"

namespace {

namespace fs = std::filesystem;

// A name of one path component: no "/" or NUL, and never "." or "..".
std::string Component(fuzz::Input& in) {
  std::string s = in.bytes(in.byte() & 0x1F);
  std::replace(s.begin(), s.end(), '/', '_');
  std::replace(s.begin(), s.end(), '\0', '_');
  if (s.empty() || s == "." || s == "..") s = "x" + s;
  return s;
}

// A relative path inside the folder it is made in: its components as above.
fs::path Inside(fuzz::Input& in) {
  std::string s = in.bytes(in.byte() & 0x1F);
  fs::path p;
  std::string part;
  for (char c : s + "/") {
    if (c != '/') {
      part += c == '\0' ? '_' : c;
      continue;
    }
    if (!part.empty() && part != "." && part != "..") p /= part;
    part.clear();
  }
  return p.empty() ? fs::path("d") : p;
}

void Write(const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream(file, std::ios::binary) << text << "\n";
}

void Link(const fs::path& target, const fs::path& link) {
  std::error_code ec;
  fs::create_directories(link.parent_path(), ec);
  fs::create_symlink(target, link, ec);
}

// A folder of the run's own in the working directory (a run's scratch folder), removed at the
// end; the lock folder, for lock files looked for, is inside it.
struct Scratch {
  Scratch() {
    std::string name = (fs::current_path() / "ports-XXXXXX").string();
    fuzz::check(::mkdtemp(name.data()) != nullptr, "a folder of its own");
    path = name;
    ::setenv("ZEDRA_LOCK_DIR", (path / "lock").c_str(), 1);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  const fs::path& root = scratch.path;
  fuzz::Input in(data, size);
  std::error_code ec;
  fs::remove_all(root / "t", ec);
  pc::PortSearch search;
  search.by_id = (root / "t/by-id").string();
  search.sysfs = (root / "t/sys").string();
  search.proc = (root / "t/proc").string();
  fs::create_directories(search.by_id);

  for (int n = in.byte() % 8; n > 0; --n) {
    const std::string name = Component(in);
    Link(in.bytes(in.byte() & 0x1F), fs::path(search.by_id) / name);
  }
  const fs::path sys = search.sysfs;
  for (int n = in.byte() % 8; n > 0; --n) {
    const std::string name = Component(in);
    const fs::path path = Inside(in);
    const std::uint8_t flags = in.byte();
    const std::string value = Component(in);
    fs::path device = sys / "devices" / ((flags & 1) ? "pci0000:00/usb1/1-1" : "platform") / path;
    fs::create_directories(device, ec);
    Link(device, sys / "class/tty" / name / "device");
    if (flags & 4) {
      Link(sys / "bus/serial-base/drivers/port", device / "driver");
      device = device.parent_path();
    }
    if (flags & 2) Link(sys / "bus/usb-serial/drivers" / value, device / "driver");
    if (flags & 8) Write(sys / "class/tty" / name / "type", value);
  }
  for (int n = in.byte() % 4; n > 0; --n) {
    const std::string pid = Component(in);
    Write(fs::path(search.proc) / pid / "comm", Component(in));
  }
  const dev_t device = in.byte();
  const ino_t inode = in.byte();
  const std::string table = in.bytes(size);

  const auto ports = pc::find_serial_ports(search);
  // Each stable name is listed (two may lead to one device); a device the kernel lists is
  // listed once, and not again when a stable name leads to it.
  std::set<std::string> named, unnamed;
  for (const pc::SerialPort& p : ports)
    if (!p.stable_name.empty()) named.insert(fs::weakly_canonical(p.device, ec).string());
  bool others = false;
  std::string last_stable;
  for (const pc::SerialPort& p : ports) {
    fuzz::check(!p.device.empty(), "a port has a device");
    if (p.stable_name.empty()) {
      const std::string key = fs::weakly_canonical(p.device, ec).string();
      fuzz::check(!named.count(key) && unnamed.insert(key).second, "a device is listed once");
    }
    if (!p.usb) others = true;
    fuzz::check(!(p.usb && others), "the adapters come first");
    if (p.usb && !p.stable_name.empty()) {
      fuzz::check(p.stable_name >= last_stable, "the adapters with stable names come in their order");
      last_stable = p.stable_name;
    }
  }
  const std::string listing = pc::describe_serial_ports(ports, search);
  for (const pc::SerialPort& p : ports)
    fuzz::check(listing.find("device " + p.device) != std::string::npos, "the listing names every device");

  std::string error;
  const auto first = pc::first_free_adapter(ports, {}, search, &error);
  const auto usb = std::find_if(ports.begin(), ports.end(), [](const pc::SerialPort& p) { return p.usb; });
  fuzz::check(first ? usb != ports.end() && first->device == usb->device : usb == ports.end() && !error.empty(),
              "the automatic choice is the first adapter, or says why there is none");
  std::vector<std::string> taken;
  for (const pc::SerialPort& p : ports)
    if (p.usb) taken.push_back(p.device);
  error.clear();
  fuzz::check(!pc::first_free_adapter(ports, taken, search, &error) && !error.empty(),
              "with every adapter taken none is chosen, and why is said");

  std::istringstream locks(table);
  const long holder = pc::tty::lock_table_holder(locks, device, inode);
  if (holder != 0) {
    fuzz::check(holder > 0, "a holder is a process number");
    fuzz::check(table.find(std::to_string(holder)) != std::string::npos, "a holder is one the table names");
  }
  return 0;
}
