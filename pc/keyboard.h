// The BIOS keyboard buffer, in DOS key codes: a character is its code; an extended key (arrows,
// PgUp, PgDn, Del, function keys) is 0 followed by its scan code.
#pragma once

#include <cstdint>
#include <deque>

namespace pc {

namespace scan {
constexpr std::uint8_t f1 = 59, f10 = 68, home = 71, up = 72, pgup = 73, left = 75, right = 77, end = 79, down = 80,
                       pgdn = 81, ins = 82, del = 83;
}  // namespace scan

class Keyboard {
 public:
  void press(std::uint8_t code) { buffer_.push_back(code); }
  void press_extended(std::uint8_t scan_code) {
    buffer_.push_back(0);
    buffer_.push_back(scan_code);
  }
  bool empty() const { return buffer_.empty(); }
  std::size_t size() const { return buffer_.size(); }
  std::uint8_t take() {
    std::uint8_t c = buffer_.front();
    buffer_.pop_front();
    return c;
  }

 private:
  std::deque<std::uint8_t> buffer_;
};

}  // namespace pc
