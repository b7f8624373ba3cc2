// Cuts the bytes the unit receives into request frames. The length of a frame follows from its
// command (and, for a cell write, from the cell selected); a frame is taken when its last byte
// is the eight-bit sum of the others. The bytes of a frame interrupted by an idle line are given
// up. A byte that starts no known command, or a frame whose checksum is wrong, means the line
// garbled what it carried: everything from there up to the next quiet line (an idle line longer
// than a frame allows) is dropped whole, since a frame found inside a garbled stretch may be
// the pieces of another request (08 DD 09 09 EE, a write with its value doubled, holds 09 09).
// The first frame after the quiet line is taken again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "pc/machine_time.h"

namespace unit {

class Framer {
 public:
  // The whole frame length, checksum included, of a request starting with this command; 0 for
  // a byte that starts no request.
  using LengthOf = std::function<std::size_t(std::uint8_t command)>;

  Framer(pc::Micros byte_time, pc::Micros max_idle) : byte_time_(byte_time), max_idle_(max_idle) {}

  // A byte completed on the line at `at`.
  void push(std::uint8_t byte, pc::Micros at);
  // The next whole request, checksum included; the caller carries it out before asking for the
  // next one, since the length of a cell write depends on the cell selected.
  std::optional<std::vector<std::uint8_t>> take(const LengthOf& length_of);
  // The line was unreadable (the PC's port at another format): whatever part of a frame was
  // received is lost, and the framer starts afresh with the next byte, as after a quiet line.
  void reset() {
    pending_.clear();
    garbled_ = false;
  }

 private:
  pc::Micros byte_time_, max_idle_;
  std::deque<std::uint8_t> pending_;
  bool garbled_ = false;  // dropping what comes until a quiet line
  pc::Micros last_{0};
};

}  // namespace unit
