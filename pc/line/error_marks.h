// Line errors from a host serial device. With error marking on, the kernel hands over a byte
// that arrived with a framing or parity error as FF 00 b, a break as FF 00 00, and a real FF
// byte as FF FF; the decoder turns that back into the bytes of the line, each with its error
// flag, so the 8250 can report the framing error as it would have on the PC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/host/serial_device.h"
#include "pc/result.h"

namespace pc::tty {

class ErrorMarkDecoder {
 public:
  using LineByte = pc::LineByte;
  // One byte as read from the device; the line byte it completes, if any.
  [[nodiscard]] std::optional<LineByte> feed(std::uint8_t byte);
  // Forgets a mark in progress (the device was closed).
  void reset() { state_ = State::plain; }

 private:
  enum class State { plain, after_ff, after_ff_00 };
  State state_ = State::plain;
};

// Turns error marking on for a device already in raw mode (apply_format): bytes with framing or
// parity errors and breaks are marked instead of passed on as they are or dropped.
[[nodiscard]] Status mark_line_errors(int fd);

}  // namespace pc::tty
