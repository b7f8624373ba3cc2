// The window on a real X server: Xvfb on a display of its own choosing, keys typed with xdotool
// into the keyecho program, the picture read back from the window, and the window closed the way
// a window manager closes it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/display/screen_render.h"
#include "pc/display/window.h"
#include "pc/dos/dos.h"
#include "tests/support/command_output.h"
#include "tests/support/xvfb.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using test_support::command_output;

// Guards against a hang only; nothing here measures how fast the window is.
constexpr std::chrono::seconds kPatience{20};

// A program we started: asked to stop (SIGTERM) and reaped when the test is done with it.
class Child {
 public:
  // Starts args[0] (found on PATH) with its standard output on a pipe when `capture` is set and
  // its standard error into `error_file`. It inherits our other open descriptors.
  bool start(const std::vector<std::string>& args, bool capture, const std::string& error_file) {
    int out[2] = {-1, -1};
    if (capture && pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture) {
      posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
      posix_spawn_file_actions_addclose(&actions, out[0]);
      posix_spawn_file_actions_addclose(&actions, out[1]);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (capture) {
      close(out[1]);
      output_ = out[0];
    }
    if (failed != 0) pid_ = -1;
    return failed == 0;
  }

  // A child that has not ended within our patience of SIGTERM is killed, so that a program
  // that hangs fails its test instead of holding it until the test runner's time-out.
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      if (wait_exit() == -1 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    if (output_ >= 0) close(output_);
  }

  // The next line of its output, without "\n"; empty when the output ends or patience runs out.
  std::string read_line() {
    Clock::time_point deadline = Clock::now() + kPatience;
    for (;;) {
      std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd p{output_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return {};
      char chunk[256];
      ssize_t n = read(output_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Its exit status once it has ended, within our patience; -1 otherwise (ended_by() says
  // why).
  int wait_exit() {
    Clock::time_point deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      int status = 0;
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        ended_by_ = WIFSIGNALED(status) ? std::string("it was ended by ") + strsignal(WTERMSIG(status))
                                        : "it exited with status " + std::to_string(WEXITSTATUS(status));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  pid_t pid() const { return pid_; }
  // How it ended (a status, a signal), or that it did not end within our patience.
  const std::string& ended_by() const { return ended_by_; }

 private:
  pid_t pid_ = -1;
  std::string ended_by_ = "it did not end within the test's patience";
  int output_ = -1;
  std::string buffer_;
};

std::string temp_file(const std::string& name) { return ::testing::TempDir() + "display_window_" + name; }

// What a window manager sends when the user clicks the window's close button.
bool ask_window_to_close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  XFlush(display);
  return sent;
}

// Whether the window shows `expected` (640x400) in the middle of its 640x480, black above and
// below.
bool window_shows(Display* display, Window window, const pc::RgbImage& expected, std::string* why) {
  XImage* image = XGetImage(display, window, 0, 0, pc::kScreenWidth, pc::kScreenHeight, AllPlanes, ZPixmap);
  if (!image) {
    *why = "the window's picture cannot be read";
    return false;
  }
  const int top = (pc::kScreenHeight - expected.height) / 2;
  bool same = true;
  for (int y = 0; y < pc::kScreenHeight && same; ++y) {
    for (int x = 0; x < pc::kScreenWidth && same; ++x) {
      unsigned long want = 0;
      if (y >= top && y < top + expected.height) {
        auto at = static_cast<std::size_t>(((y - top) * expected.width + x) * 3);
        want =
            (static_cast<unsigned long>(expected.rgb[at]) << 16) | (expected.rgb[at + 1] << 8) | expected.rgb[at + 2];
      }
      unsigned long got = XGetPixel(image, x, y) & 0xFFFFFF;
      if (got != want) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel %d,%d is %06lx, not %06lx", x, y, got, want);
        *why = text;
        same = false;
      }
    }
  }
  XDestroyImage(image);
  return same;
}

class WindowOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb_.start(temp_file("xvfb.err"))) GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?)";
    display_name_ = xvfb_.display();
    setenv("DISPLAY", display_name_.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // the speaker's device opens and closes, silently
    display_ = XOpenDisplay(display_name_.c_str());
    ASSERT_NE(display_, nullptr) << "cannot connect to Xvfb on " << display_name_;
  }

  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

  test_support::Xvfb xvfb_;
  std::string display_name_;
  Display* display_ = nullptr;
};

TEST_F(WindowOnXvfb, KeysArriveAsDosCodesAndClosingSwitchesTheMachineOff) {
  struct Key {
    const char* name;  // as xdotool names it
    std::vector<int> codes;
  };
  // clang-format off
  const std::vector<Key> keys = {
      {"a", {97}},         {"Return", {13}},   {"Escape", {27}}, {"Up", {0, 72}},   {"F1", {0, 59}},
      {"shift+a", {65}},   {"BackSpace", {8}}, {"Tab", {9}},     {"space", {32}},   {"Delete", {0, 83}},
      {"Next", {0, 81}},   {"shift+F2", {0, 85}}, {"ctrl+Left", {0, 115}}, {"3", {51}},
  };
  // clang-format on
  std::vector<int> expected;
  std::string names;
  for (const Key& k : keys) {
    expected.insert(expected.end(), k.codes.begin(), k.codes.end());
    names += std::string(" ") + k.name;
  }

  Child echo;
  ASSERT_TRUE(echo.start({KEYECHO_PATH, std::to_string(expected.size())}, true, temp_file("keyecho.err")));
  ASSERT_EQ(echo.read_line(), "ready") << "see " << temp_file("keyecho.err");
  std::string window_id = command_output("xdotool search --sync --name '^keyecho$' | head -n 1");
  ASSERT_FALSE(window_id.empty());
  Window window = std::stoul(window_id);

  command_output("xdotool windowfocus --sync " + window_id + " key --delay 20" + names);
  std::vector<int> got;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    std::string line = echo.read_line();
    if (line.empty()) break;
    got.push_back(std::stoi(line));
  }
  EXPECT_EQ(got, expected) << "keys:" << names;

  // The screen the program wrote, as the window must show it once it has caught up.
  pc::TextScreen screen;
  std::string text = "keyecho";
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.at(static_cast<int>(i), 0).ch = static_cast<std::uint8_t>(text[i]);
  const pc::Result<const pc::PsfFont*> font = pc::text_mode_font();
  ASSERT_TRUE(font) << font.error();
  pc::RgbImage expected_picture;
  pc::render_text_screen(screen, **font, expected_picture);
  std::string why;
  bool shown = false;
  for (Clock::time_point deadline = Clock::now() + kPatience; !shown && Clock::now() < deadline;) {
    shown = window_shows(display_, window, expected_picture, &why);
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(shown) << why;

  ASSERT_TRUE(ask_window_to_close(display_, window));
  EXPECT_EQ(echo.read_line(), "stop 130 the window was closed");
  EXPECT_EQ(echo.wait_exit(), 130) << echo.ended_by();
}

// When the X server goes away under the window (the user's session ended, a remote display
// dropped), the machine is switched off as by closing the window, and says what happened,
// rather than Xlib ending the process on the spot with a status of its own.
TEST_F(WindowOnXvfb, LosingTheDisplaySwitchesTheMachineOffSayingSo) {
  Child echo;
  ASSERT_TRUE(echo.start({KEYECHO_PATH, "0"}, true, temp_file("lost.err")));
  ASSERT_EQ(echo.read_line(), "ready") << "see " << temp_file("lost.err");
  XCloseDisplay(display_);
  display_ = nullptr;
  xvfb_.stop();
  EXPECT_EQ(echo.read_line(), "stop 130 the display was lost (the X server went away)");
  EXPECT_EQ(echo.wait_exit(), 130) << echo.ended_by();
}

// Showing a frame takes milliseconds on an X server without graphics acceleration, and any time
// at all on one that does not answer. The machine only hands the changed screen to the window's
// presenter, so a program that changes the screen at every step of 1 ms runs to its end while
// the X server stands still; a machine that showed frames itself would wait for the server.
TEST_F(WindowOnXvfb, ShowingTheScreenNeverHoldsUpTheMachine) {
  pc::Machine machine(pc::TimeBase::real);
  const pc::Result<std::unique_ptr<pc::WindowDisplay>> window = pc::WindowDisplay::open(machine, 1, "pace");
  ASSERT_TRUE(window) << window.error();
  constexpr int kSteps = 300;
  std::promise<int> ran;
  std::future<int> status = ran.get_future();
  xvfb_.freeze();
  std::thread program([&] {
    ran.set_value(machine.run([&] {
      machine.video().set_mode(pc::VideoMode::graphics);
      for (int step = 0; step < kSteps; ++step) {
        for (int x = 0; x < pc::kScreenWidth; ++x)
          machine.video().graphics.set(x, step % pc::kScreenHeight, static_cast<std::uint8_t>(step));
        dos::delay(1);
      }
      return 0;
    }));
  });
  const bool ended = status.wait_for(kPatience) == std::future_status::ready;
  xvfb_.thaw();
  program.join();
  EXPECT_TRUE(ended) << "the program waited for the X server";
  EXPECT_EQ(status.get(), 0);
}

// Xvfb has no graphics acceleration: OpenGL there runs on Mesa's rasteriser, which takes a
// thread per core and several times the processor time for every frame. The window draws with
// SDL's own software renderer instead.
TEST_F(WindowOnXvfb, WithoutAccelerationTheWindowDrawsWithSdlSoftwareRenderer) {
#ifdef ZEDRA_SANITIZED
  GTEST_SKIP() << "the system's GL driver, which this test loads, keeps memory it never frees";
#endif
  unsetenv("SDL_RENDER_DRIVER");
  pc::Machine machine(pc::TimeBase::real);
  const pc::Result<std::unique_ptr<pc::WindowDisplay>> window = pc::WindowDisplay::open(machine, 1, "software");
  ASSERT_TRUE(window) << window.error();
  EXPECT_EQ((*window)->renderer_name(), "software");
}

// On a host without a sound card (as this one may be) the audio system has its say on standard
// error as SDL looks for a device; the window opens without a line of it.
TEST_F(WindowOnXvfb, AHostWithoutSoundSaysNothingAboutIt) {
  unsetenv("SDL_AUDIODRIVER");  // the host's own audio, whatever it has
  // The audio system looks for its server in the user's runtime folder and complains of one
  // that belongs to another user (as the one a root shell inherits may): the program gets an
  // empty folder of its own there, as a session of its user would give it.
  const std::string runtime = temp_file("runtime");
  ASSERT_TRUE(::mkdir(runtime.c_str(), 0700) == 0) << std::strerror(errno);
  const char* inherited = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = inherited ? inherited : "";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  Child echo;
  const bool started = echo.start({KEYECHO_PATH, "0"}, true, temp_file("quiet.err"));
  if (inherited)
    setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(started);
  ASSERT_EQ(echo.read_line(), "ready") << "see " << temp_file("quiet.err");
  std::string window_id = command_output("xdotool search --sync --name '^keyecho$' | head -n 1");
  ASSERT_FALSE(window_id.empty());
  ASSERT_TRUE(ask_window_to_close(display_, std::stoul(window_id)));
  EXPECT_EQ(echo.read_line(), "stop 130 the window was closed");
  EXPECT_EQ(echo.wait_exit(), 130) << echo.ended_by();
  std::ifstream in(temp_file("quiet.err"));
  std::stringstream errors;
  errors << in.rdbuf();
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
