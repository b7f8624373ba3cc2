#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pc/line/device_requests.h"

namespace pc::tty {

namespace {

// The request's refusal, by the errno it left.
Failure refused() { return Failure{std::strerror(errno), errno}; }

Status modem_line(int fd, int line, bool on) {
  if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) != 0) return refused();
  return {};
}

class LinuxDeviceRequests : public DeviceRequests {
 public:
  Status set_dtr(int fd, bool on) override { return modem_line(fd, TIOCM_DTR, on); }
  Status set_rts(int fd, bool on) override { return modem_line(fd, TIOCM_RTS, on); }
  Result<bool> low_latency(int fd) override {
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return refused();
    return (serial.flags & ASYNC_LOW_LATENCY) != 0;
  }
  Status set_low_latency(int fd) override {
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return refused();
    serial.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(fd, TIOCSSERIAL, &serial) != 0) return refused();
    return {};
  }
  std::string sysfs() const override {
    const char* v = std::getenv("ZEDRA_SYSFS");
    return v && *v ? v : "/sys";
  }
};

}  // namespace

DeviceRequests& host_device_requests() {
  static LinuxDeviceRequests requests;
  return requests;
}

}  // namespace pc::tty
