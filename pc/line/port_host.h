// What the search for serial ports (serial_ports.h) reads of the host: the names in a folder,
// links, the first line of a file, and whether this user may open a device. Behind this one
// interface, with one implementation a host (host_port_host()), so that another host gives its
// own and the search can be run on a tree held in memory (a fuzz target's).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pc {

class PortHost {
 public:
  virtual ~PortHost() = default;
  // The names of what a folder holds, in no order; none when it is no folder.
  [[nodiscard]] virtual std::vector<std::string> names(const std::string& folder) const = 0;
  // What the link at `path` holds, as it holds it; nothing when `path` is no link.
  [[nodiscard]] virtual std::optional<std::string> link(const std::string& path) const = 0;
  // `path` as an absolute path with every link on the way followed; nothing when something
  // on the way is missing.
  [[nodiscard]] virtual std::optional<std::string> resolved(const std::string& path) const = 0;
  // Whether something is at `path`, links followed.
  [[nodiscard]] virtual bool exists(const std::string& path) const = 0;
  // The first line of a file, without its end; empty when it cannot be read.
  [[nodiscard]] virtual std::string first_line(const std::string& file) const = 0;
  // Why this user may not open the device (permission, a missing file); empty when it may.
  [[nodiscard]] virtual std::string access_problem(const std::string& device) const = 0;
  // The program holding the device, "minicom (process 1234)"; empty when none does.
  [[nodiscard]] virtual std::string holder(const std::string& device) const = 0;
};

// This host's: its file system, its users and groups, its locks.
[[nodiscard]] const PortHost& host_port_host();

}  // namespace pc
