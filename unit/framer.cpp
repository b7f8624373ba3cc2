#include "unit/framer.h"

#include "unit/protocol.h"

namespace unit {

void Framer::push(std::uint8_t byte, pc::Micros at) {
  // Bytes are stamped as they complete, so back to back they are one byte time apart.
  if (!pending_.empty() && at - last_ - byte_time_ > max_idle_) pending_.clear();
  pending_.push_back(byte);
  last_ = at;
}

std::optional<std::vector<std::uint8_t>> Framer::take(const LengthOf& length_of) {
  while (!pending_.empty()) {
    std::size_t length = length_of(pending_.front());
    if (length == 0) {
      pending_.pop_front();
      continue;
    }
    if (pending_.size() < length) return std::nullopt;
    auto last = pending_.begin() + static_cast<std::ptrdiff_t>(length - 1);
    if (checksum(pending_.begin(), last) != *last) {
      pending_.pop_front();
      continue;
    }
    std::vector<std::uint8_t> frame(pending_.begin(), last + 1);
    pending_.erase(pending_.begin(), last + 1);
    return frame;
  }
  return std::nullopt;
}

}  // namespace unit
