// The machine's monitor, keyboard and speaker on the host: an SDL window that shows the text
// or the graphics screen, turns key presses into DOS key codes, and plays the speaker's tones.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/display/screen_render.h"
#include "pc/machine.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace pc {

class SpeakerAudio;

class WindowDisplay : public Poller {
 public:
  // Opens the window at `scale` times 640x480 (0: the largest whole scale that fits the desktop)
  // and serves it at the machine's pump points from now on. Null with `error` set when there is
  // no display to open it on or the text mode's font is missing. The speaker plays on the host's
  // audio device when there is one, silently otherwise. While the window is open, SIGINT and
  // SIGTERM close it (SDL turns them into a quit request).
  static std::unique_ptr<WindowDisplay> open(Machine& machine, int scale, const std::string& title,
                                             std::string* error);
  // Stops serving the machine; closes the window and the audio device.
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Takes the host's events (keys into the machine's keyboard buffer; closing the window
  // switches the machine off: Machine::stop with kStatusPowerOff, thrown from here once) and
  // shows the screen again when it has changed, at most once a refresh of the monitor.
  void poll() override;

  int scale() const { return scale_; }

 private:
  using HostClock = std::chrono::steady_clock;

  WindowDisplay(Machine& machine, int scale);
  void handle(const SDL_Event& event);
  void present();

  Machine& machine_;
  int scale_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<SpeakerAudio> audio_;
  RgbImage frame_;
  HostClock::duration frame_interval_{};
  HostClock::time_point last_service_{};
  HostClock::time_point last_present_{};
  std::uint64_t shown_version_ = 0;
  bool exposed_ = true;  // the window needs drawing whatever the screen's version
  bool closed_ = false;
  bool power_off_sent_ = false;
};

}  // namespace pc
