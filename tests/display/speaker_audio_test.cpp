#include "pc/display/speaker_audio.h"

#include <gtest/gtest.h>

#include "tests/support/environment.h"

namespace {

using pc::Micros;

TEST(SpeakerAudio, FollowsTheSpeakerUntilClosed) {
  test_support::set_environment("SDL_AUDIODRIVER", "dummy");  // a device that plays nowhere
  pc::Speaker speaker;
  speaker.sound(880, Micros(0));  // already playing when the device opens
  auto audio = pc::SpeakerAudio::open(speaker);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->frequency(), 880u);
  speaker.sound(440, Micros(1000));
  EXPECT_EQ(audio->frequency(), 440u);
  speaker.nosound(Micros(2000));
  EXPECT_EQ(audio->frequency(), 0u);
  audio.reset();
  speaker.sound(1000, Micros(3000));  // the closed device is no longer told
  speaker.nosound(Micros(4000));
  EXPECT_EQ(speaker.log().size(), 3u);
  test_support::unset_environment("SDL_AUDIODRIVER");
}

TEST(SpeakerAudio, NoDeviceMeansSilenceNotFailure) {
  test_support::set_environment("SDL_AUDIODRIVER", "no-such-driver");
  pc::Speaker speaker;
  EXPECT_EQ(pc::SpeakerAudio::open(speaker), nullptr);
  speaker.sound(1000, Micros(0));
  speaker.nosound(Micros(500));
  EXPECT_EQ(speaker.log().size(), 1u);
  test_support::unset_environment("SDL_AUDIODRIVER");
}

}  // namespace
