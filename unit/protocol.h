// The unit's side of the link: line settings, command codes and answer codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/line_format.h"
#include "pc/machine_time.h"

namespace unit {

// The unit's UART runs at 4800 baud, 8 data bits, no parity, 1 stop bit, and nothing else.
inline constexpr pc::LineFormat kLineFormat{24, 8, 1, pc::Parity::none};
// One byte on the line at that format (10 bits at 4800 baud).
inline constexpr pc::Micros kByteTime = kLineFormat.byte_time();
// From the end of a request's last byte to the start of the answer's first byte.
inline constexpr pc::Micros kTurnaround{1000};
// Idle line inside a frame beyond which the bytes received so far are given up.
inline constexpr pc::Micros kMaxIdleInFrame = 5 * kByteTime;

// Request command codes.
enum Command : std::uint8_t {
  kConnect = 0x01,
  kCellRead = 0x04,
  kCellWrite = 0x05,
  kCellSelect = 0x06,
  kAddressRead = 0x07,
  kAddressWrite = 0x08,
  kDisconnect = 0x09,
  kProbe = 0x0A,
  kLiveData = 0x0B,
  kWriteBracket = 0x0C,
  kStoreLoad = 0x0D,
  kHardwareVersion = 0x12,
};

// The length of a request by its command, its checksum included; 0 for a byte that starts
// none. The cell write has two forms: the value with a high byte (this length), and the value
// alone into a diagnosis cell (kShortCellWriteLength).
constexpr std::size_t request_length(std::uint8_t command) {
  switch (command) {
    case kConnect:
    case kCellRead:
    case kDisconnect:
    case kProbe:
    case kLiveData:
    case kStoreLoad:
    case kHardwareVersion: return 2;
    case kCellSelect:
    case kAddressRead:
    case kWriteBracket: return 3;
    case kAddressWrite:
    case kCellWrite: return 4;
    default: return 0;
  }
}
inline constexpr std::size_t kShortCellWriteLength = 3;

// Answer codes.
inline constexpr std::uint8_t kAnswer = 0x82;  // first byte of an acknowledgement or a data answer
// "|": the request was not taken. A refusal is a one-byte frame, so it goes out as 7C 7C (the
// byte and its checksum); the tool waits for two bytes before it looks at the first.
inline constexpr std::uint8_t kRefusal = 0x7C;

// Eight-bit sum of a frame's bytes, the checksum that follows them.
template <typename It>
std::uint8_t checksum(It first, It last) {
  std::uint8_t sum = 0;
  for (; first != last; ++first) sum = static_cast<std::uint8_t>(sum + *first);
  return sum;
}

}  // namespace unit
