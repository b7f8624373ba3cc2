// The line side of a serial port: what sits on the other end of the RS-232 cable.
//
// The UART tells its backend the line format and the modem lines the driver programmed and
// hands it every byte as it completes on the wire; the backend hands bytes back through the
// port's receive(), which paces them one byte time apart as a real line would.
#pragma once

#include <cstdint>

#include "pc/clock.h"
#include "pc/machine_time.h"

namespace pc {

enum class Parity { none, odd, even, mark, space };

// The line's timing, the one place it is worked out: the UART's 1.8432 MHz clock divided by 16
// is the rate a divisor divides, so divisor d gives kDivisorClockHz / d baud and a bit lasts
// d / kDivisorClockHz seconds. A divisor latch holding 0 divides by 65536.
inline constexpr std::int64_t kDivisorClockHz = 115200;
constexpr std::int64_t effective_divisor(std::uint32_t divisor) { return divisor ? divisor : 65536; }
// How long `bits` bits take at divisor d, truncated to whole microseconds.
constexpr Micros line_time(std::uint32_t divisor, int bits) {
  return Micros(effective_divisor(divisor) * bits * std::int64_t{1000000} / kDivisorClockHz);
}

// Where a run of bytes in one direction ends: when the line stays idle for more than two byte
// times. Whether a byte completing at `at` continues the run whose last byte completed at `last`,
// on the same port in the same direction: bytes are stamped when they complete, so back to back
// they are one byte time apart, and the idle time between two of them is the gap less one byte
// time.
constexpr bool continues_run(Micros last, Micros at, Micros byte_time) {
  return at - last - byte_time <= 2 * byte_time;
}

struct LineFormat {
  std::uint32_t divisor = 12;  // of kDivisorClockHz
  int data_bits = 8;           // 5 to 8
  int stop_bits = 1;           // 1 or 2 (1.5 with 5 data bits counts as 2)
  Parity parity = Parity::none;

  constexpr int baud() const { return static_cast<int>(kDivisorClockHz / effective_divisor(divisor)); }
  constexpr int bits_per_byte() const { return 1 + data_bits + (parity == Parity::none ? 0 : 1) + stop_bits; }
  constexpr Micros bit_time() const { return line_time(divisor, 1); }
  constexpr Micros byte_time() const { return line_time(divisor, bits_per_byte()); }
  bool operator==(const LineFormat&) const = default;
};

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
