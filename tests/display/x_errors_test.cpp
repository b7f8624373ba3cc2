// The X server's refusals as the window's process meets them: SDL wakes its event wait from
// another thread by sending an event to the window, and a window that has just closed makes
// the server refuse that with BadWindow, which Xlib's own handler turns into an exit with
// status 1. The window's handler passes over that error alone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "pc/display/window.h"
#include "pc/host/desktop_libraries.h"
#include "pc/machine.h"
#include "tests/support/xvfb.h"

// Xlib's macros (None, Bool, True) would meet the test library's names: it comes last.
#include <X11/Xlib.h>

namespace {

enum class Request { wake_up_to_closed_window, map_closed_window };
// The error handler in place for the request: Xlib's own, the window's, or whichever the
// process was left with.
enum class Handler { xlib, ours, as_left };

struct Case {
  const char* name;
  Handler handler;
  Request request;
  int status;  // of the process that made the request and waited for the server's answer
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Makes the request on a connection of its own, waits until the server has answered it, and
// ends the process with 0 if it is still there.
[[noreturn]] void request_and_end(const std::string& display, Handler handler, Request request) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) ::_exit(3);
  if (handler == Handler::xlib) XSetErrorHandler(nullptr);
  if (handler == Handler::ours) pc::host::pass_over_wake_ups_to_closed_windows();
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(d, w);
  if (request == Request::wake_up_to_closed_window) {
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = w;
    wake.xclient.format = 32;
    XSendEvent(d, w, False, NoEventMask, &wake);
  } else {
    XMapWindow(d, w);
  }
  XSync(d, False);
  ::_exit(0);
}

class XErrors : public testing::TestWithParam<Case> {};

TEST_P(XErrors, OnlyAWakeUpToAClosedWindowIsPassedOver) {
  test_support::Xvfb xvfb;
  if (!xvfb.start(::testing::TempDir() + "x_errors_xvfb.err"))
    GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?)";
  const Case& c = GetParam();
  // In a process of its own: Xlib's handler ends the process it runs in.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) request_and_end(xvfb.display(), c.handler, c.request);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), c.status);
}

// SDL puts back the error handler it found when its video stops, and then closes its wake-up
// connection, which reports a wake-up the server refused once the window had closed. The
// window's handler is set before SDL's video starts, so that it is still the one there then,
// and for every window after.
TEST(XErrorsAfterAWindow, AWakeUpRefusedAfterTheWindowClosedIsPassedOver) {
  test_support::Xvfb xvfb;
  if (!xvfb.start(::testing::TempDir() + "x_errors_window_xvfb.err"))
    GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?)";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (int window = 0; window < 2; ++window) {
      pc::Machine machine(pc::TimeBase::real);
      if (!pc::WindowDisplay::open(machine, 1, "closed")) ::_exit(4);
    }
    request_and_end(xvfb.display(), Handler::as_left, Request::wake_up_to_closed_window);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "4: the window did not open; 1: Xlib's own handler ended the process";
}

INSTANTIATE_TEST_SUITE_P(
    Requests, XErrors,
    testing::Values(Case{"wake_up_without_handler", Handler::xlib, Request::wake_up_to_closed_window, 1},
                    Case{"wake_up_passed_over", Handler::ours, Request::wake_up_to_closed_window, 0},
                    Case{"other_error_still_ends", Handler::ours, Request::map_closed_window, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
