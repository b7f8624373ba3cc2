#include "pc/display/speaker_audio.h"

#include <SDL.h>

#include <cstdint>

#include "pc/host/desktop_libraries.h"

namespace pc {

namespace {
constexpr int kSampleRate = 48000;
// About 11 ms a buffer: a tone starts and stops within that of the program's call.
constexpr Uint16 kBufferSamples = 512;
// A square wave is loud; a quarter of full scale is plenty.
constexpr std::int16_t kAmplitude = 8000;
}  // namespace

std::unique_ptr<SpeakerAudio> SpeakerAudio::open(Speaker& speaker) {
  host::quiet_sound_library();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto wave = std::make_unique<SquareWave>(kSampleRate, kAmplitude);
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &SpeakerAudio::fill_buffer;
  wanted.userdata = wave.get();
  SDL_AudioSpec obtained{};
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SpeakerAudio> audio(new SpeakerAudio(speaker, device, std::move(wave)));
  SDL_PauseAudioDevice(device, 0);
  return audio;
}

SpeakerAudio::SpeakerAudio(Speaker& speaker, SDL_AudioDeviceID device, std::unique_ptr<SquareWave> wave)
    : speaker_(speaker), device_(device), wave_(std::move(wave)) {
  wave_->set_frequency(speaker_.playing());
  SquareWave* w = wave_.get();
  speaker_.set_listener([w](unsigned hz) { w->set_frequency(hz); });
}

SpeakerAudio::~SpeakerAudio() {
  speaker_.set_listener({});
  SDL_CloseAudioDevice(device_);  // waits for the callback to return
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerAudio::fill_buffer(void* wave, Uint8* stream, int length) {
  static_cast<SquareWave*>(wave)->fill(reinterpret_cast<std::int16_t*>(stream),
                                       static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

}  // namespace pc
