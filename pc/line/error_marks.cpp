#include "pc/line/error_marks.h"

#include <termios.h>

#include <cerrno>
#include <cstring>

namespace pc::tty {

namespace {
constexpr std::uint8_t kMark = 0xFF;
}  // namespace

std::optional<ErrorMarkDecoder::LineByte> ErrorMarkDecoder::feed(std::uint8_t byte) {
  switch (state_) {
    case State::plain:
      if (byte == kMark) {
        state_ = State::after_ff;
        return std::nullopt;
      }
      return LineByte{byte, false};
    case State::after_ff:
      if (byte == 0x00) {
        state_ = State::after_ff_00;
        return std::nullopt;
      }
      state_ = State::plain;
      return LineByte{kMark, false};  // FF FF: a real FF (the kernel marks nothing else so)
    case State::after_ff_00:
      state_ = State::plain;
      return LineByte{byte, true};  // the byte with its error; 00 for a break
  }
  return std::nullopt;
}

Status mark_line_errors(int fd) {
  termios t{};
  bool ok = ::tcgetattr(fd, &t) == 0;
  if (ok) {
    t.c_iflag |= PARMRK | INPCK;
    t.c_iflag &= static_cast<tcflag_t>(~(IGNPAR | IGNBRK | BRKINT | ISTRIP));
    ok = ::tcsetattr(fd, TCSANOW, &t) == 0;
  }
  if (!ok) return Failure{std::string("cannot mark line errors: ") + std::strerror(errno), errno};
  return {};
}

}  // namespace pc::tty
