// The speaker's sound: a square wave at the tone's frequency, as 16-bit samples. The machine sets
// the frequency; the audio device's callback fills its buffers from here.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pc {

class SquareWave {
 public:
  SquareWave(int sample_rate, std::int16_t amplitude) : sample_rate_(sample_rate), amplitude_(amplitude) {}

  // 0 Hz is silence. Frequencies the sample rate cannot carry (half of it and above) are silent
  // too, as a speaker tone above hearing would be. Safe to call while another thread fills.
  void set_frequency(unsigned hz) { hz_.store(hz, std::memory_order_relaxed); }
  [[nodiscard]] unsigned frequency() const { return hz_.load(std::memory_order_relaxed); }

  // The next `count` samples: +amplitude for the first half of each period, -amplitude for the
  // second. A change of frequency keeps the phase, so the wave has no click; silence restarts it.
  void fill(std::int16_t* samples, std::size_t count);

 private:
  int sample_rate_;
  std::int16_t amplitude_;
  std::atomic<unsigned> hz_{0};
  std::uint32_t phase_ = 0;  // a full period is 2^32
  bool restart_ = true;      // the next tone starts a new period
};

}  // namespace pc
