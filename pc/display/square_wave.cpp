#include "pc/display/square_wave.h"

namespace pc {

void SquareWave::fill(std::int16_t* samples, std::size_t count) {
  unsigned hz = frequency();
  if (hz == 0 || 2 * static_cast<std::uint64_t>(hz) >= static_cast<std::uint64_t>(sample_rate_)) {
    restart_ = true;
    for (std::size_t i = 0; i < count; ++i) samples[i] = 0;
    return;
  }
  auto step =
      static_cast<std::uint32_t>((static_cast<std::uint64_t>(hz) << 32) / static_cast<std::uint64_t>(sample_rate_));
  if (restart_) {
    // Each sample stands for the middle of its interval: a period of whole samples then splits
    // into equal high and low halves.
    phase_ = step / 2;
    restart_ = false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = phase_ < 0x80000000u ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
    phase_ += step;
  }
}

}  // namespace pc
