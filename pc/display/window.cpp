#include "pc/display/window.h"

#include <SDL.h>

#include <algorithm>

#include "pc/display/cp437.h"
#include "pc/display/keymap.h"
#include "pc/display/speaker_audio.h"

namespace pc {

namespace {

// Room a fitted window leaves on the desktop for its title bar and borders.
constexpr int kFrameAllowance = 48;
// Monitors that report no refresh rate are taken to refresh this often.
constexpr int kDefaultRefreshHz = 60;
// The host's events are taken at most this often: a key waits no longer than that, and a
// machine that pumps very often spends little time on the window.
constexpr std::chrono::milliseconds kServiceInterval{1};

std::string sdl_failure(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

int fitting_scale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / kScreenWidth, (usable.h - kFrameAllowance) / kScreenHeight));
}

}  // namespace

std::unique_ptr<WindowDisplay> WindowDisplay::open(Machine& machine, int scale, const std::string& title,
                                                   std::string* error) {
  auto fail = [error](std::string message) -> std::unique_ptr<WindowDisplay> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  if (scale < 0) return fail("the window scale must be 1 or more, or 0 to fit the desktop");
  if (!text_mode_font(error)) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(sdl_failure("cannot open the window"));
  std::unique_ptr<WindowDisplay> display(new WindowDisplay(machine, scale == 0 ? fitting_scale() : scale));
  int s = display->scale_;
  display->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      kScreenWidth * s, kScreenHeight * s, 0);
  if (!display->window_) return fail(sdl_failure("cannot open the window"));
  display->renderer_ = SDL_CreateRenderer(display->window_, -1, 0);
  if (!display->renderer_) return fail(sdl_failure("cannot draw in the window"));
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // whole-pixel scaling, sharp glyphs
  display->texture_ = SDL_CreateTexture(display->renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                        kScreenWidth, kScreenHeight);
  if (!display->texture_) return fail(sdl_failure("cannot draw in the window"));
  SDL_DisplayMode mode{};
  int refresh_hz = SDL_GetWindowDisplayMode(display->window_, &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : kDefaultRefreshHz;
  display->frame_interval_ = std::chrono::duration_cast<HostClock::duration>(std::chrono::seconds(1)) / refresh_hz;
  SDL_StartTextInput();
  display->audio_ = SpeakerAudio::open(machine.speaker());
  display->present();
  machine.add_poller(*display);
  return display;
}

WindowDisplay::WindowDisplay(Machine& machine, int scale) : machine_(machine), scale_(scale) {}

WindowDisplay::~WindowDisplay() {
  machine_.remove_poller(*this);
  audio_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void WindowDisplay::poll() {
  HostClock::time_point now = HostClock::now();
  if (now - last_service_ < kServiceInterval) return;
  last_service_ = now;
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  if ((exposed_ || machine_.video().version() != shown_version_) && now - last_present_ >= frame_interval_)
    present();
  if (closed_ && !power_off_sent_) {
    power_off_sent_ = true;
    machine_.stop(MachineStop::Why::power_off, kStatusPowerOff, "the window was closed");
  }
}

void WindowDisplay::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        exposed_ = true;
      break;
    case SDL_KEYDOWN:
      if (auto key = dos_key(event.key.keysym.sym, event.key.keysym.mod)) {
        if (key->extended)
          machine_.keyboard().press_extended(key->code);
        else
          machine_.keyboard().press(key->code);
      }
      break;
    case SDL_TEXTINPUT:
      for (std::uint8_t code : utf8_to_cp437(event.text.text)) machine_.keyboard().press(code);
      break;
    default:
      break;
  }
}

void WindowDisplay::present() {
  const Video& video = machine_.video();
  std::uint64_t version = video.version();
  if (!render_screen(video, frame_, nullptr)) return;  // the font was loaded when the window opened
  SDL_Rect source{0, 0, frame_.width, frame_.height};
  // The text screen's 400 lines sit in the middle of the 480, as on a monitor in text mode.
  SDL_Rect target{0, (kScreenHeight - frame_.height) / 2 * scale_, frame_.width * scale_, frame_.height * scale_};
  SDL_UpdateTexture(texture_, &source, frame_.rgb.data(), frame_.width * 3);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, &source, &target);
  SDL_RenderPresent(renderer_);
  shown_version_ = version;
  exposed_ = false;
  last_present_ = HostClock::now();
}

}  // namespace pc
