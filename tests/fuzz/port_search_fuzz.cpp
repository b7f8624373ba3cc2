// The port search's readers on a host held in memory that the input makes: links in the by-id
// folder leading anywhere, a sysfs tree of terminal devices with their device, driver and type entries, the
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
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fuzz_check.h"
#include "pc/line/host_tty.h"
#include "pc/line/port_host.h"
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

// The host as the search reads it, held in memory: folders, files and links, made as the file
// system makes them (a folder's parents made too, links on the way followed), and read as it
// reads them. Every device may be opened and none is held. Nothing touches the disk, so an
// input costs no file system work and no input meets the host's own devices.
class MemoryHost : public pc::PortHost {
 public:
  MemoryHost() { nodes_["/"] = Node{Kind::folder, {}, {}}; }
  // The folder at `path` and its parents; false where something else is in the way.
  bool folder(const fs::path& path) {
    std::string at = "/";
    for (const fs::path& part : path.relative_path()) {
      const std::string next = Join(at, part.string());
      auto it = nodes_.find(next);
      if (it == nodes_.end()) {
        Add(next, Node{Kind::folder, {}, {}});
        at = next;
      } else if (it->second.kind == Kind::link) {
        const auto to = Walk(next, true);
        if (!to || nodes_.at(*to).kind != Kind::folder) return false;
        at = *to;
      } else if (it->second.kind == Kind::folder) {
        at = next;
      } else {
        return false;
      }
    }
    return true;
  }
  // A link at `at` holding `target`, where nothing is at `at` yet.
  void link(const std::string& target, const fs::path& at) { Place(at, Node{Kind::link, target, {}}); }
  // A file's text, written through a link at its name as a file system writes it.
  void file(const fs::path& at, const std::string& text) {
    std::optional<std::string> parent = folder(at.parent_path()) ? Walk(at.parent_path().string(), true) : std::nullopt;
    if (!parent) return;
    std::string name = Join(*parent, at.filename().string());
    for (int hops = 0; nodes_.count(name) && nodes_.at(name).kind == Kind::link && hops < kMaxHops; ++hops) {
      fs::path target = nodes_.at(name).text;
      if (target.is_relative()) target = fs::path(*parent) / target;
      parent = Walk(target.parent_path().string(), true);
      if (!parent || target.filename().empty()) return;
      name = Join(*parent, target.filename().string());
    }
    auto it = nodes_.find(name);
    if (it == nodes_.end()) {
      Add(name, Node{Kind::file, text, {}});
    } else if (it->second.kind == Kind::file) {
      it->second.text = text;
    }
  }

  std::vector<std::string> names(const std::string& folder) const override {
    std::vector<std::string> out;
    const auto at = Walk(folder, true);
    if (!at || nodes_.at(*at).kind != Kind::folder) return out;
    return nodes_.at(*at).children;
  }
  std::optional<std::string> link(const std::string& path) const override {
    const fs::path p(path);
    const auto parent = Walk(p.parent_path().string(), true);
    if (!parent || p.filename().empty()) return std::nullopt;
    auto it = nodes_.find(Join(*parent, p.filename().string()));
    if (it == nodes_.end() || it->second.kind != Kind::link) return std::nullopt;
    return it->second.text;
  }
  std::optional<std::string> resolved(const std::string& path) const override { return Walk(path, true); }
  bool exists(const std::string& path) const override { return Walk(path, true).has_value(); }
  std::string first_line(const std::string& file) const override {
    const auto at = Walk(file, true);
    if (!at || nodes_.at(*at).kind != Kind::file) return {};
    const std::string& text = nodes_.at(*at).text;
    return text.substr(0, text.find('\n'));
  }
  std::string access_problem(const std::string& device) const override {
    return exists(device) ? std::string() : "its device file is missing";
  }
  std::string holder(const std::string&) const override { return {}; }

 private:
  enum class Kind { folder, file, link };
  struct Node {
    Kind kind;
    std::string text;                   // a file's text, a link's target
    std::vector<std::string> children;  // a folder's names
  };
  static constexpr int kMaxHops = 40;  // as the kernel follows links

  static std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
  }
  void Place(const fs::path& at, Node node) {
    if (!folder(at.parent_path())) return;
    const auto parent = Walk(at.parent_path().string(), true);
    if (!parent || at.filename().empty()) return;
    Add(Join(*parent, at.filename().string()), std::move(node));
  }
  // A node at `path` in its folder, where nothing is yet.
  void Add(const std::string& path, Node node) {
    if (!nodes_.emplace(path, std::move(node)).second) return;
    const std::size_t slash = path.rfind('/');
    nodes_.at(slash == 0 ? "/" : path.substr(0, slash)).children.push_back(path.substr(slash + 1));
  }
  // The node `path` leads to, with the links on the way (and the last one, when told) followed.
  // Walked in one string, the components taken as views of `path` and of the links' targets
  // (which stay put: a walk only reads) in a stack every walk reuses, since allocating is most
  // of what a walk costs.
  std::optional<std::string> Walk(const std::string& path, bool follow_last) const {
    std::vector<std::string_view>& parts = parts_;  // the components still to walk, the next one last
    parts.clear();
    Push(&parts, path);
    std::string at = "/";
    int hops = 0;
    while (!parts.empty()) {
      const std::string_view part = parts.back();
      parts.pop_back();
      if (part == "..") {
        const std::size_t slash = at.rfind('/');
        at.resize(slash == 0 ? 1 : slash);
        continue;
      }
      if (nodes_.at(at).kind != Kind::folder) return std::nullopt;
      const std::size_t folder_size = at.size();
      if (at.size() > 1) at += '/';
      at += part;
      auto it = nodes_.find(at);
      if (it == nodes_.end()) return std::nullopt;
      if (it->second.kind == Kind::link && (!parts.empty() || follow_last)) {
        if (++hops > kMaxHops) return std::nullopt;
        const std::string& target = it->second.text;
        at.resize(folder_size);
        if (!target.empty() && target[0] == '/') at = "/";
        Push(&parts, target);
      }
    }
    return at;
  }
  // The components of `path` onto `parts`, the first last; "" and "." are none.
  static void Push(std::vector<std::string_view>* parts, std::string_view path) {
    std::size_t end = path.size();
    while (end > 0) {
      const std::size_t slash = path.rfind('/', end - 1);
      const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
      const std::string_view part = path.substr(start, end - start);
      if (!part.empty() && part != ".") parts->push_back(part);
      if (slash == std::string_view::npos) break;
      end = slash;
    }
  }

  // By path: a hash, not an order, since the paths of one tree share long beginnings that an
  // ordered look-up compares again at every step.
  std::unordered_map<std::string, Node> nodes_;
  mutable std::vector<std::string_view> parts_;  // Walk's, kept for its room
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Of this input alone: what it allocates is freed at its end, so libFuzzer has no leak to
  // look for.
  MemoryHost host;
  fuzz::Input in(data, size);
  const fs::path root = "/t";
  pc::PortSearch search;
  search.by_id = (root / "by-id").string();
  search.sysfs = (root / "sys").string();
  search.proc = (root / "proc").string();
  search.host = &host;
  host.folder(search.by_id);

  for (int n = in.byte() % 8; n > 0; --n) {
    const std::string name = Component(in);
    host.link(in.bytes(in.byte() & 0x1F), fs::path(search.by_id) / name);
  }
  const fs::path sys = search.sysfs;
  for (int n = in.byte() % 8; n > 0; --n) {
    const std::string name = Component(in);
    const fs::path path = Inside(in);
    const std::uint8_t flags = in.byte();
    const std::string value = Component(in);
    fs::path device = sys / "devices" / ((flags & 1) ? "pci0000:00/usb1/1-1" : "platform") / path;
    host.folder(device);
    host.link(device.string(), sys / "class/tty" / name / "device");
    if (flags & 4) {
      host.link((sys / "bus/serial-base/drivers/port").string(), device / "driver");
      device = device.parent_path();
    }
    if (flags & 2) host.link((sys / "bus/usb-serial/drivers" / value).string(), device / "driver");
    if (flags & 8) host.file(sys / "class/tty" / name / "type", value + "\n");
  }
  for (int n = in.byte() % 4; n > 0; --n) {
    const std::string pid = Component(in);
    host.file(fs::path(search.proc) / pid / "comm", Component(in) + "\n");
  }
  const dev_t device = in.byte();
  const ino_t inode = in.byte();
  const std::string table = in.bytes(size);

  const auto ports = pc::find_serial_ports(search);
  // Each stable name is listed (two may lead to one device); a device the kernel lists is
  // listed once, and not again when a stable name leads to it.
  const auto key = [&](const std::string& device) {
    return host.resolved(device).value_or(fs::path(device).lexically_normal().string());
  };
  std::set<std::string> named, unnamed;
  for (const pc::SerialPort& p : ports)
    if (!p.stable_name.empty()) named.insert(key(p.device));
  bool others = false;
  std::string last_stable;
  for (const pc::SerialPort& p : ports) {
    fuzz::check(!p.device.empty(), "a port has a device");
    if (p.stable_name.empty()) {
      fuzz::check(!named.count(key(p.device)) && unnamed.insert(key(p.device)).second, "a device is listed once");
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

  const auto first = pc::first_free_adapter(ports, {}, search);
  const auto usb = std::find_if(ports.begin(), ports.end(), [](const pc::SerialPort& p) { return p.usb; });
  fuzz::check(first ? usb != ports.end() && first->device == usb->device : usb == ports.end() && !first.error().empty(),
              "the automatic choice is the first adapter, or says why there is none");
  std::vector<std::string> taken;
  for (const pc::SerialPort& p : ports)
    if (p.usb) taken.push_back(p.device);
  const auto none = pc::first_free_adapter(ports, taken, search);
  fuzz::check(!none && !none.error().empty(), "with every adapter taken none is chosen, and why is said");

  std::istringstream locks(table);
  const long holder = pc::tty::lock_table_holder(locks, device, inode);
  if (holder != 0) {
    fuzz::check(holder > 0, "a holder is a process number");
    fuzz::check(table.find(std::to_string(holder)) != std::string::npos, "a holder is one the table names");
  }
  return 0;
}
