// The machine's monitor, keyboard and speaker on the host: an SDL window that shows the text
// or the graphics screen, turns key presses into DOS key codes, and plays the speaker's tones.
//
// The window lives on a thread of its own, the presenter: it owns everything SDL draws with,
// takes the host's window events and shows the frames the machine hands it. Showing a frame
// takes milliseconds (more on a display without graphics acceleration), so the machine never
// waits for it: at a pump point it only copies the screen when it has changed, at most once a
// refresh of the monitor, and takes the keys the presenter has queued; a second small thread,
// the waker, wakes the presenter for it, so that the machine's thread never calls into the
// display's libraries. The program still runs on one thread, and in simulated time nothing of
// this exists.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc/display/keymap.h"
#include "pc/display/screen_render.h"
#include "pc/host/wake_up.h"
#include "pc/machine.h"
#include "pc/result.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace pc {

class SpeakerAudio;

class WindowDisplay : public Poller, public HostInput {
 public:
  // Opens the window at `scale` times 640x480 (0: the largest whole scale that fits the desktop)
  // showing the machine's screen, and serves it at the machine's pump points from now on; a
  // machine that waits wakes for the window's keys and for its closing. Fails when there is no
  // display to open it on or the text mode's font is missing. The speaker plays
  // on the host's audio device when there is one, silently otherwise (the audio system's own
  // complaints about a host without a sound card are not shown). While the window is open,
  // SIGINT and SIGTERM close it (SDL turns them into a quit request).
  static Result<std::unique_ptr<WindowDisplay>> open(Machine& machine, int scale, const std::string& title);
  // Stops serving the machine; closes the window and the audio device.
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Takes the keys typed since into the machine's keyboard buffer; closing the window, or
  // losing the display it is on (the X server went away), switches the machine off
  // (Machine::stop with kStatusPowerOff, thrown from here once, saying which). Hands a changed
  // screen to the presenter when a refresh of the monitor has passed since the last one.
  void poll() override;
  // When a changed screen that waits for its turn is to be handed on.
  [[nodiscard]] Micros due() const override;
  // Readable when keys or the closing wait to be taken.
  [[nodiscard]] host::Waitable input_fd() const override { return wake_up_.waitable(); }

  // Shows `title` in the window's title bar from now on.
  void set_title(const std::string& title);

  [[nodiscard]] int scale() const { return scale_; }
  // The SDL renderer the window draws with ("opengl", "software", ...). Where OpenGL would run
  // on the processor (no graphics acceleration), the window draws with SDL's software renderer.
  [[nodiscard]] const std::string& renderer_name() const { return renderer_name_; }

 private:
  // What the presenter and the machine hand each other; guarded by mutex_.
  struct Exchange {
    std::unique_ptr<Video> frame;  // the screen to show next
    std::unique_ptr<Video> spare;  // a shown frame's memory, to copy the next one into
    std::vector<DosKey> keys;
    std::optional<std::string> title;  // a title the window is to show
    bool closed = false;               // the user closed the window
    bool stopping = false;             // the machine is done with the window
  };

  // The presenter's wake-ups the machine asks for, pushed by a thread of their own, the waker.
  // SDL wakes a thread in its event wait with a message to the X server, and when the server
  // has gone away, Xlib's handler keeps the thread that sent it for good: the machine's thread
  // only asks, so that it never calls into SDL's video and a lost display never keeps it from
  // switching the machine off. Shared with the waker, which outlives a window whose display was
  // lost.
  struct Waker {
    std::mutex mutex;
    std::condition_variable asked;
    bool wake = false;  // a wake-up to push
    bool done = false;  // the window is closing: one wake-up more, then the waker ends
  };
  static void wake_loop(std::shared_ptr<Waker> waker, std::uint32_t event);

  explicit WindowDisplay(Machine& machine);
  Status start(int scale, const std::string& title);
  void hand_frame();
  void wake_presenter();
  void wake_machine();

  // The presenter's side.
  // The presenter's thread: opens the window (the empty message, or why it cannot, goes to
  // `started`), then serves it until the machine is done with it.
  void present_loop(int scale, std::string title, std::promise<std::string> started);
  Status create_window(int scale, const std::string& title);
  void destroy_window();
  void handle(const SDL_Event& event, bool* exposed);
  void show(const Video* video);
  // Xlib's handler of a broken connection to the X server, on the presenter's thread or the
  // waker's.
  static int display_lost(void* x_display);

  Machine& machine_;
  int scale_ = 1;
  std::string renderer_name_;  // set by the presenter before open() returns
  std::unique_ptr<SpeakerAudio> audio_;
  host::WakeUp wake_up_;

  // The machine's side.
  Micros frame_interval_{16667};
  Micros last_handed_{-1000000};
  std::uint64_t handed_version_ = 0;
  bool power_off_sent_ = false;

  std::mutex mutex_;
  Exchange exchange_;
  std::atomic<bool> input_waiting_{false};     // the presenter queued keys or the closing
  std::atomic<bool> display_lost_{false};      // the X server went away
  std::atomic<bool> presenter_parked_{false};  // the presenter is stuck in Xlib's handler for good
  std::uint32_t wake_event_ = 0;               // the SDL event type that wakes the presenter
  std::thread presenter_;
  std::shared_ptr<Waker> waker_ = std::make_shared<Waker>();
  std::thread waker_thread_;

  // Touched by the presenter only.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  RgbImage picture_;
};

}  // namespace pc
