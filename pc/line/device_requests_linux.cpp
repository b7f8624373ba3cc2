#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdlib>

#include "pc/line/device_requests.h"

namespace pc::tty {

namespace {

int modem_line(int fd, int line, bool on) { return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0 ? 0 : errno; }

class LinuxDeviceRequests : public DeviceRequests {
 public:
  int set_dtr(int fd, bool on) override { return modem_line(fd, TIOCM_DTR, on); }
  int set_rts(int fd, bool on) override { return modem_line(fd, TIOCM_RTS, on); }
  int low_latency(int fd, bool* on) override {
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return errno;
    *on = (serial.flags & ASYNC_LOW_LATENCY) != 0;
    return 0;
  }
  int set_low_latency(int fd) override {
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return errno;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &serial) == 0 ? 0 : errno;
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
