// One open serial device of the host, as the host serial line (serial_line.h) asks it: the
// seam between the line, which is the same on every host, and the device calls, which are each
// host's own: a terminal device on the POSIX host (pc/line/host_serial.cpp), a COM port on
// Windows (win32/serial_device.cpp). The line sets the device, moves bytes through it and, when it
// says it has gone, drops it and opens the same name again; nothing else of the device reaches
// the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "pc/host/waitable.h"
#include "pc/line.h"
#include "pc/result.h"

namespace pc {

// The outcome of one read or write that does not wait. Not a Result: a read can bring bytes and
// find the device gone in the same call, and neither is a failure the caller may pass over.
struct [[nodiscard]] Transfer {
  std::size_t bytes = 0;  // bytes moved
  bool gone = false;      // the device has gone away: unplugged, hung up, or its other end closed
  int error = 0;          // errno of any other failure, else 0 (nothing to read is not a failure)
};

// A byte as it came off the line, with whether it came with a framing or parity error (or was a
// break).
struct LineByte {
  std::uint8_t value;
  bool error;
};

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // Sets the line format, line errors reported byte by byte where the host can; a failure,
  // naming the device, when it refuses.
  [[nodiscard]] virtual Status set_format(const LineFormat& format) = 0;
  // Raises or drops DTR and RTS; a device without modem lines is no failure.
  [[nodiscard]] virtual Status set_modem_lines(bool dtr, bool rts) = 0;
  // Asks the device to hand received bytes on at once; a device that cannot is no failure, one
  // that refuses is.
  [[nodiscard]] virtual Status request_low_latency() = 0;
  // Hands the device what it takes of `bytes` now; bytes tells how many.
  virtual Transfer send(std::span<const std::uint8_t> bytes) = 0;
  // Adds what has arrived to `into`; bytes tells how many were read from the device.
  virtual Transfer receive(std::deque<LineByte>& into) = 0;
  // What a real-time wait watches for bytes to come (or the device to go).
  [[nodiscard]] virtual host::Waitable waitable() const = 0;
};

// Opens the device by the name the host gives it; the failure names the device and the cause.
using SerialOpener = std::function<Result<std::unique_ptr<SerialDevice>>(const std::string& path)>;

}  // namespace pc
