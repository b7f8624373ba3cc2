/*
 * Fills buffers from a square wave and checks them sample by sample: the count of periods and the
 * share of high samples in one second, zeros for silence and for tones the rate cannot carry, and
 * the phase after a pause.
 */
#include "pc/display/square_wave.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::int16_t kAmplitude = 1000;

// One fill of `rate` samples is exactly one second, so periods counted in it equal the frequency
// in Hz.
std::vector<std::int16_t> one_second(pc::SquareWave& wave, int rate) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate));
  wave.fill(samples.data(), samples.size());
  return samples;
}

TEST(SquareWave, PeriodsAndLevelsOfATone) {
  struct Case {
    unsigned hz;
    int rate;
  };
  const Case cases[] = {{1000, 48000}, {440, 44100}, {37, 8000}, {3999, 8000}, {1, 48000}};
  for (const Case& c : cases) {
    pc::SquareWave wave(c.rate, kAmplitude);
    wave.set_frequency(c.hz);
    auto samples = one_second(wave, c.rate);
    int rising = 0, high = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      ASSERT_TRUE(samples[i] == kAmplitude || samples[i] == -kAmplitude) << c.hz << " Hz, sample " << i;
      if (samples[i] > 0) ++high;
      if (i > 0 && samples[i - 1] < 0 && samples[i] > 0) ++rising;
    }
    // A second holds `hz` periods; the first starts high, so it has no rising edge of its own.
    EXPECT_NEAR(rising, static_cast<int>(c.hz) - 1, 1) << c.hz << " Hz at " << c.rate;
    EXPECT_NEAR(high, c.rate / 2, c.rate / 100) << c.hz << " Hz at " << c.rate;  // half high, half low
  }
}

TEST(SquareWave, SilenceAndTonesTooHighToCarry) {
  // At rate 8000 a tone of 4000 Hz, half the rate, is already silent, while 3999 above still
  // sounds.
  for (unsigned hz : {0u, 4000u, 100000u}) {
    pc::SquareWave wave(8000, kAmplitude);
    wave.set_frequency(hz);
    for (std::int16_t s : one_second(wave, 8000)) ASSERT_EQ(s, 0) << hz << " Hz";
  }
}

TEST(SquareWave, AToneAfterSilenceStartsAtTheBeginningOfAPeriod) {
  pc::SquareWave wave(48000, kAmplitude);
  wave.set_frequency(1000);
  // At 48000 a 1000 Hz period is 48 samples, 24 high and 24 low. Thirty samples stop six into the
  // low half; had the silence kept that phase, `after` would begin with the remaining 18 low
  // samples.
  std::vector<std::int16_t> before(30), silence(10), after(48);
  wave.fill(before.data(), before.size());  // ends inside the low half
  ASSERT_EQ(before.back(), -kAmplitude);
  wave.set_frequency(0);
  wave.fill(silence.data(), silence.size());
  wave.set_frequency(1000);
  wave.fill(after.data(), after.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], i < 24 ? kAmplitude : -kAmplitude) << i;
}

}  // namespace
