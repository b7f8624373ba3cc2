// The format of a serial line and its timing: the baud rate, bit and byte times from the
// divisor, and where a run of bytes ends. The unit's protocol and the decoder of the line need
// these alone, without the line's backends or the machine clock.
#pragma once

#include <cstdint>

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

}  // namespace pc
