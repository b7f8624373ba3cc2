// The POSIX host's serial device under the host serial line (pc/host/serial_line.h): a terminal
// device that tty::open_device() holds, set by termios and the host's device requests, read and
// written without waiting.
//
// Line errors: the device marks bytes that arrived with a framing or parity error, and breaks
// (error_marks.h); the marks are taken off here, and each such byte goes on with its error.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "pc/host/serial_device.h"
#include "pc/host/serial_line.h"
#include "pc/line/error_marks.h"
#include "pc/line/host_tty.h"

namespace pc {

class TtySerialDevice : public SerialDevice {
 public:
  // Takes over the device at path; its modem lines and low latency are asked of it through
  // `requests`.
  TtySerialDevice(std::string path, tty::Device device, tty::DeviceRequests& requests);

  Status set_format(const LineFormat& format) override;
  Status set_modem_lines(bool dtr, bool rts) override;
  Status request_low_latency() override;
  Transfer send(std::span<const std::uint8_t> bytes) override;
  Transfer receive(std::deque<LineByte>& into) override;
  host::Waitable waitable() const override { return device_.fd(); }

 private:
  std::string path_;
  tty::Device device_;
  tty::DeviceRequests& requests_;
  tty::ErrorMarkDecoder marks_;
};

// The line on the device at path that tty::open_device() holds, opened again through the same
// requests once it has gone.
[[nodiscard]] std::unique_ptr<HostSerialLine> tty_serial_line(
    const std::string& path, tty::Device device, tty::DeviceRequests& requests = tty::host_device_requests());

}  // namespace pc
