// The line side of a serial port: what sits on the other end of the RS-232 cable.
//
// The UART tells its backend the line format and the modem lines the driver programmed and
// hands it every byte as it completes on the wire; the backend hands bytes back through the
// port's receive(), which paces them one byte time apart as a real line would.
#pragma once

#include <cstdint>

#include "pc/clock.h"
#include "pc/line_format.h"
#include "pc/machine_time.h"

namespace pc {

struct ModemInputs {
  bool cts = true, dsr = true, ri = false, dcd = true;
  bool operator==(const ModemInputs&) const = default;
};

// The UART as a backend sees it.
class LinePort {
 public:
  virtual ~LinePort() = default;
  // A byte arrives from the line; framing_error when it did not fit the port's format.
  virtual void receive(std::uint8_t byte, bool framing_error = false) = 0;
  virtual void set_modem_inputs(const ModemInputs& inputs) = 0;
  virtual const LineFormat& format() const = 0;
};

// What is attached to the cable.
class LineBackend {
 public:
  virtual ~LineBackend() = default;
  // Called once when the backend is plugged into a port of a machine.
  virtual void attach(LinePort& port, Clock& clock, EventQueue& events) { (void)port, (void)clock, (void)events; }
  virtual void format_changed(const LineFormat& format) { (void)format; }
  virtual void modem_changed(bool dtr, bool rts) { (void)dtr, (void)rts; }
  // A byte the PC sent has completed on the line.
  virtual void transmit(std::uint8_t byte) = 0;
  // Pump point: a host backend reads what has arrived since.
  virtual void poll() {}
  // Whether poll() has anything to do; the machine serves only the backends that say so.
  virtual bool polled() const { return false; }
};

// Nothing attached: sent bytes vanish, nothing ever arrives.
class NullLine : public LineBackend {
 public:
  void transmit(std::uint8_t) override {}
};

// Watches the bytes on a line (the transcript).
class LineMonitor {
 public:
  enum class Direction { tx, rx };
  virtual ~LineMonitor() = default;
  virtual void on_byte(int com, Direction dir, std::uint8_t byte, Micros at, Micros byte_time) = 0;
};

}  // namespace pc
