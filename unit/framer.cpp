#include "unit/framer.h"

#include "unit/protocol.h"

namespace unit {

void Framer::push(std::uint8_t byte, pc::Micros at) {
  // Bytes are stamped as they complete, so back to back they are one byte time apart.
  if (at - last_ - byte_time_ > max_idle_) {
    pending_.clear();
    garbled_ = false;
  }
  pending_.push_back(byte);
  last_ = at;
}

std::optional<std::vector<std::uint8_t>> Framer::take(const LengthOf& length_of) {
  if (!garbled_ && !pending_.empty()) {
    const std::size_t length = length_of(pending_.front());
    if (length != 0 && pending_.size() < length) return std::nullopt;
    if (length != 0) {
      auto last = pending_.begin() + static_cast<std::ptrdiff_t>(length - 1);
      if (checksum(pending_.begin(), last) == *last) {
        std::vector<std::uint8_t> frame(pending_.begin(), last + 1);
        pending_.erase(pending_.begin(), last + 1);
        return frame;
      }
    }
    garbled_ = true;
  }
  pending_.clear();
  return std::nullopt;
}

}  // namespace unit
