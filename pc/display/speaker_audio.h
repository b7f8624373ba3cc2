// The speaker on the host's sound device: the tones the program plays, as a square wave.
#pragma once

#include <SDL_audio.h>

#include <memory>

#include "pc/display/square_wave.h"
#include "pc/speaker.h"

namespace pc {

class SpeakerAudio {
 public:
  // Opens the default audio device and follows the speaker from now on; null when there is no
  // audio device (the machine then plays silently; that is no error, and the audio system's
  // messages about the missing sound card are kept off standard error).
  [[nodiscard]] static std::unique_ptr<SpeakerAudio> open(Speaker& speaker);
  // Stops following the speaker and closes the device.
  ~SpeakerAudio();
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  // The tone the device plays now, in Hz (0: silence).
  [[nodiscard]] unsigned frequency() const { return wave_->frequency(); }

 private:
  SpeakerAudio(Speaker& speaker, SDL_AudioDeviceID device, std::unique_ptr<SquareWave> wave);
  static void fill_buffer(void* wave, Uint8* stream, int length);

  Speaker& speaker_;
  SDL_AudioDeviceID device_;
  std::unique_ptr<SquareWave> wave_;
};

}  // namespace pc
