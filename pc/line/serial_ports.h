// The host's serial devices, found by themselves: the stable names that the system gives
// USB-serial adapters (links in /dev/serial/by-id), the devices the kernel lists (sysfs), the
// driver of each, and whether this user may open it and why not. --list-ports prints them;
// --com1=auto and --com2=auto take the first adapter that the other port was not given.
//
// The folders searched are settings, so that a test can point them at folders of its own: the
// facts a folder does not hold are unknown (a device without sysfs facts has no driver named).
// Everything is read through a PortHost (port_host.h): this host's, or another that a search
// names (a tree in memory).
#pragma once

#include <string>
#include <vector>

#include "pc/line/port_host.h"
#include "pc/result.h"

namespace pc {

struct PortSearch {
  std::string by_id = "/dev/serial/by-id";  // ZEDRA_SERIAL_BY_ID
  std::string sysfs = "/sys";               // ZEDRA_SYSFS
  std::string proc = "/proc";               // ZEDRA_PROC: the running programs
  const PortHost* host = nullptr;           // what is read; null: this host (host_port_host())
  const PortHost& reads() const { return host ? *host : host_port_host(); }
  // The defaults, but for the environment variables that are set.
  static PortSearch from_environment();
};

struct SerialPort {
  std::string device;       // the device file, /dev/ttyUSB0
  std::string stable_name;  // its link in the by-id folder; empty when it has none
  std::string driver;       // ftdi_sio, serial8250; empty when unknown
  bool usb = false;         // a USB-serial adapter: the kernel puts it on USB, or it has a stable name
  std::string unusable;     // why this user may not open it; empty when it may
};

// The adapters first, in the order of their stable names, then the other devices by name.
[[nodiscard]] std::vector<SerialPort> find_serial_ports(const PortSearch& search);

// The braille-display service known to claim USB-serial adapters for itself (brltty), when it
// runs; empty otherwise.
[[nodiscard]] std::string braille_service(const PortSearch& search);
// What to tell a user about that service, or empty when it does not run.
[[nodiscard]] std::string braille_note(const PortSearch& search);

// The listing of --list-ports: a block per device, and the braille note where it applies.
[[nodiscard]] std::string describe_serial_ports(const std::vector<SerialPort>& ports, const PortSearch& search);

// The first USB adapter whose device is not one of `taken` (paths of devices already given to
// a port, by any name); a failure saying what was found otherwise.
[[nodiscard]] Result<SerialPort> first_free_adapter(const std::vector<SerialPort>& ports,
                                                    const std::vector<std::string>& taken, const PortSearch& search);

// Why a device of `group` cannot be opened by this user for lack of permission: not in the group
// at all, added to it after this session began, or in it and still refused.
[[nodiscard]] std::string permission_hint(const std::string& group, bool listed_in_group, bool session_has_group);

}  // namespace pc
