#include "pc/display/window.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/display/cp437.h"
#include "pc/display/speaker_audio.h"
#include "pc/exit_status.h"
#include "pc/host/desktop_libraries.h"

namespace pc {

namespace {

// Room a fitted window leaves on the desktop for its title bar and borders.
constexpr int kFrameAllowance = 48;
// Monitors that report no refresh rate are taken to refresh this often.
constexpr int kDefaultRefreshHz = 60;
// The presenter looks at the window at least this often even when nothing wakes it: SDL turns
// SIGINT and SIGTERM into a quit request only when its events are looked at, and the signal
// may have gone to the machine's thread.
constexpr int kPresenterPatienceMs = 100;

std::string sdl_failure(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// Whether `renderer` draws through OpenGL on a rasteriser of the host's processor (Mesa's, on a
// display without graphics acceleration such as a virtual X server). Such a rasteriser wakes a
// thread per core for every frame, and costs several times what SDL's own software renderer
// does to show the same picture.
bool draws_on_software_gl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return false;
  const std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return false;
  // The renderer's context is current on this thread once it has been created.
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  const unsigned char* text = get_string(kGlRenderer);
  if (!text) return false;
  const std::string rasteriser = reinterpret_cast<const char*>(text);
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (rasteriser.find(software) != std::string::npos) return true;
  return false;
}

// The open window, for Xlib's handler of a lost display, which is given no data of its own.
std::atomic<WindowDisplay*> g_open_window{nullptr};
// Set on the presenter's thread, which that handler may find itself on, or on the waker's.
thread_local bool t_presenter = false;

int fitting_scale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / kScreenWidth, (usable.h - kFrameAllowance) / kScreenHeight));
}

}  // namespace

Result<std::unique_ptr<WindowDisplay>> WindowDisplay::open(Machine& machine, int scale, const std::string& title) {
  if (scale < 0) return Failure{"the window scale must be 1 or more, or 0 to fit the desktop"};
  if (const Result<const PsfFont*> font = text_mode_font(); !font) return font.failure();
  std::unique_ptr<WindowDisplay> display(new WindowDisplay(machine));
  if (Status started = display->start(scale, title); !started) return started.failure();
  return display;
}

WindowDisplay::WindowDisplay(Machine& machine) : machine_(machine) {}

Status WindowDisplay::start(int scale, const std::string& title) {
  if (!wake_up_.ready()) return Failure{"cannot open the window: the host gave no event to wake the machine by"};
  // Before the presenter starts: SDL sets its parts up one at a time.
  audio_ = SpeakerAudio::open(machine_.speaker());
  exchange_.frame = std::make_unique<Video>(machine_.video());
  handed_version_ = machine_.video().version();
  last_handed_ = machine_.now();
  std::promise<std::string> started;
  std::future<std::string> failure = started.get_future();
  presenter_ = std::thread(&WindowDisplay::present_loop, this, scale, title, std::move(started));
  std::string why = failure.get();
  if (!why.empty()) {
    presenter_.join();
    return Failure{why};
  }
  waker_thread_ = std::thread(&WindowDisplay::wake_loop, waker_, wake_event_);
  machine_.add_poller(*this);
  machine_.clock().watch(*this);
  return {};
}

WindowDisplay::~WindowDisplay() {
  machine_.remove_poller(*this);
  machine_.clock().unwatch(*this);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    exchange_.stopping = true;
  }
  {
    std::lock_guard<std::mutex> lock(waker_->mutex);
    waker_->done = true;
  }
  waker_->asked.notify_one();
  if (display_lost_.load()) {
    // The presenter waits in Xlib's handler for good, the waker may too, and any call to SDL's
    // video would break on the lost connection again: the process's exit ends them. When the
    // waker met the lost connection first, the presenter meets it at its next look at the
    // window, within its patience; until then it still uses this window's exchange.
    for (int waited = 0; !presenter_parked_.load() && waited < 20 * kPresenterPatienceMs; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_open_window.store(nullptr);
    if (presenter_.joinable()) presenter_.detach();
    if (waker_thread_.joinable()) waker_thread_.detach();
    audio_.reset();
    return;
  }
  // The waker's last wake-up lets the presenter see that the machine is done; once the waker
  // has ended, nothing pushes events while the presenter closes SDL's video.
  if (waker_thread_.joinable()) waker_thread_.join();
  if (presenter_.joinable()) presenter_.join();
  g_open_window.store(nullptr);
  audio_.reset();
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void WindowDisplay::poll() {
  if (input_waiting_.exchange(false)) {
    wake_up_.lower();
    std::vector<DosKey> keys;
    bool closed = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      keys.swap(exchange_.keys);
      closed = exchange_.closed;
    }
    for (const DosKey& key : keys) {
      if (key.extended)
        machine_.keyboard().press_extended(key.code);
      else
        machine_.keyboard().press(key.code);
    }
    const bool lost = display_lost_.load();
    if ((closed || lost) && !power_off_sent_) {
      power_off_sent_ = true;
      machine_.stop(MachineStop::Why::power_off, kStatusPowerOff,
                    lost ? "the display was lost (the X server went away)" : "the window was closed");
    }
  }
  if (machine_.video().version() != handed_version_ && machine_.now() - last_handed_ >= frame_interval_) hand_frame();
}

Micros WindowDisplay::due() const {
  return machine_.video().version() != handed_version_ ? last_handed_ + frame_interval_ : Clock::kNever;
}

void WindowDisplay::hand_frame() {
  std::unique_ptr<Video> frame;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frame = std::move(exchange_.spare);
  }
  if (!frame) frame = std::make_unique<Video>();
  *frame = machine_.video();  // outside the lock: the presenter never waits for the copy
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (exchange_.frame && !exchange_.spare) exchange_.spare = std::move(exchange_.frame);  // never shown
    exchange_.frame = std::move(frame);
  }
  handed_version_ = machine_.video().version();
  last_handed_ = machine_.now();
  wake_presenter();
}

void WindowDisplay::set_title(const std::string& title) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    exchange_.title = title;
  }
  wake_presenter();
}

void WindowDisplay::wake_presenter() {
  {
    std::lock_guard<std::mutex> lock(waker_->mutex);
    waker_->wake = true;
  }
  waker_->asked.notify_one();
}

void WindowDisplay::wake_loop(std::shared_ptr<Waker> waker, std::uint32_t event) {
  for (;;) {
    bool last = false;
    {
      std::unique_lock<std::mutex> lock(waker->mutex);
      waker->asked.wait(lock, [&waker] { return waker->wake || waker->done; });
      waker->wake = false;
      last = waker->done;
    }
    SDL_Event wake{};
    wake.type = event;
    SDL_PushEvent(&wake);
    if (last) return;
  }
}

void WindowDisplay::wake_machine() {
  input_waiting_.store(true);
  wake_up_.raise();
}

void WindowDisplay::present_loop(int scale, std::string title, std::promise<std::string> started) {
  t_presenter = true;
  if (const Status created = create_window(scale, title); !created) {
    destroy_window();
    started.set_value(created.error());
    return;
  }
  started.set_value({});
  bool exposed = true;
  for (;;) {
    std::unique_ptr<Video> frame;
    std::optional<std::string> title;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (exchange_.stopping) break;
      frame = std::move(exchange_.frame);
      title.swap(exchange_.title);
    }
    if (title) SDL_SetWindowTitle(window_, title->c_str());
    if (frame || exposed) {
      show(frame.get());
      exposed = false;
    }
    if (frame) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!exchange_.spare) exchange_.spare = std::move(frame);
    }
    SDL_Event event;
    bool any = SDL_WaitEventTimeout(&event, kPresenterPatienceMs) != 0;
    while (any) {
      handle(event, &exposed);
      any = SDL_PollEvent(&event) != 0;
    }
  }
  destroy_window();
}

Status WindowDisplay::create_window(int scale, const std::string& title) {
  host::pass_over_wake_ups_to_closed_windows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Failure{sdl_failure("cannot open the window")};
  }
  g_open_window.store(this);
  host::on_lost_display(&WindowDisplay::display_lost);
  scale_ = scale == 0 ? fitting_scale() : scale;
  for (Uint32 flags : {0u, static_cast<Uint32>(SDL_RENDERER_SOFTWARE)}) {
    if (flags == SDL_RENDERER_SOFTWARE) {
      // A window that drew through OpenGL is made again without it, and shown through the X
      // server's own framebuffer.
      SDL_DestroyRenderer(renderer_);
      SDL_DestroyWindow(window_);
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale_,
                               kScreenHeight * scale_, 0);
    if (!window_) return Failure{sdl_failure("cannot open the window")};
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) return Failure{sdl_failure("cannot draw in the window")};
    if (!draws_on_software_gl(renderer_)) break;
  }
  SDL_RendererInfo info{};
  renderer_name_ = SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");  // whole-pixel scaling, sharp glyphs
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (!texture_) return Failure{sdl_failure("cannot draw in the window")};
  SDL_DisplayMode mode{};
  int refresh_hz =
      SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : kDefaultRefreshHz;
  frame_interval_ = Micros(1000000 / refresh_hz);
  Uint32 wake = SDL_RegisterEvents(1);
  wake_event_ = wake == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : wake;
  SDL_StartTextInput();
  return {};
}

void WindowDisplay::destroy_window() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDisplay::handle(const SDL_Event& event, bool* exposed) {
  std::vector<DosKey> keys;
  bool closed = false;
  switch (event.type) {
    case SDL_QUIT: closed = true; break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        *exposed = true;
      break;
    case SDL_KEYDOWN:
      if (auto key = dos_key(event.key.keysym.sym, event.key.keysym.mod)) keys.push_back(*key);
      break;
    case SDL_TEXTINPUT:
      for (std::uint8_t code : utf8_to_cp437(event.text.text)) keys.push_back(DosKey{false, code});
      break;
    default: break;
  }
  if (keys.empty() && !closed) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    exchange_.keys.insert(exchange_.keys.end(), keys.begin(), keys.end());
    exchange_.closed = exchange_.closed || closed;
  }
  wake_machine();
}

int WindowDisplay::display_lost(void*) {
  // The graphics libraries' own clean-up at exit would wait for the connection this thread
  // holds: once the program has ended in its own way, its status is the process's at once.
  host::skip_library_clean_up_at_exit();
  if (WindowDisplay* window = g_open_window.load()) {
    window->display_lost_.store(true);
    if (t_presenter) window->presenter_parked_.store(true);
    window->wake_machine();
  }
  // Returning would let Xlib end the process: the presenter (or the waker) stays here, and the
  // machine stops the program in its own time, its files written and closed, its status its own.
  host::park_thread();
}

void WindowDisplay::show(const Video* video) {
  // The font was loaded when the window opened, so a text screen always renders.
  if (video && !render_screen(*video, picture_)) return;
  if (picture_.rgb.empty()) return;
  SDL_Rect source{0, 0, picture_.width, picture_.height};
  // The text screen's 400 lines sit in the middle of the 480, as on a monitor in text mode.
  SDL_Rect target{0, (kScreenHeight - picture_.height) / 2 * scale_, picture_.width * scale_, picture_.height * scale_};
  if (video) SDL_UpdateTexture(texture_, &source, picture_.rgb.data(), picture_.width * 3);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, &source, &target);
  SDL_RenderPresent(renderer_);
}

}  // namespace pc
