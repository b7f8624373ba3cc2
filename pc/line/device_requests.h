// The requests to a serial device that a pseudo-terminal cannot show: its modem lines (DTR,
// RTS), the serial driver's low-latency flag, and the facts the host keeps about its devices,
// where a USB adapter's latency timer is. They sit behind this one interface, with one
// implementation a host (host_device_requests()), so that the functions that make them
// (host_tty.h) can be seen making each one with a stand-in, and so that another host gives
// them its own.
#pragma once

#include <string>

#include "pc/result.h"

namespace pc::tty {

class DeviceRequests {
 public:
  virtual ~DeviceRequests() = default;
  // Raises (on) or drops one modem line of the device open as fd. A refusal's system error is
  // its errno (ENOTTY or EINVAL for a device without modem lines).
  [[nodiscard]] virtual Status set_dtr(int fd, bool on) = 0;
  [[nodiscard]] virtual Status set_rts(int fd, bool on) = 0;
  // Whether the serial driver's low-latency flag is set; and setting it. A refusal's system
  // error is its errno (ENOTTY or EINVAL for a device without serial driver settings).
  [[nodiscard]] virtual Result<bool> low_latency(int fd) = 0;
  [[nodiscard]] virtual Status set_low_latency(int fd) = 0;
  // The folder of the host's facts about its devices: where class/tty/NAME/device holds a USB
  // adapter's latency_timer.
  [[nodiscard]] virtual std::string sysfs() const = 0;
};

// This host's: the serial driver's requests on the descriptor, and the device facts in
// ZEDRA_SYSFS when set (a test's own folder), else /sys.
[[nodiscard]] DeviceRequests& host_device_requests();

}  // namespace pc::tty
