// A program that refuses to start, started as from the desktop menu (a window asked for, its
// standard error read by nobody): the reason shows in a box on an X server of the test's own
// until the user dismisses it. From a terminal, or headless, it is said on standard error only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "headless_run.h"
#include "pc/line/host_tty.h"
#include "tests/support/command_output.h"
#include "tests/support/tty_opened.h"
#include "tests/support/unit_sim_process.h"
#include "tests/support/xvfb.h"

namespace {

using e2e::HeadlessRun;
using test_support::command_output;

constexpr const char* kNoDevice = "/no/such/tty";
constexpr const char* kReason = "--com1: cannot open /no/such/tty";

class Refusal : public testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb_.start(e_.path("xvfb.err"))) GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?)";
    setenv("DISPLAY", xvfb_.display().c_str(), 1);
  }
  // The id of the window titled as the configurator's, "" while there is none.
  std::string Box() const {
    return command_output("xwininfo -root -tree | awk '/\"ZEDRA configurator\"/ { print $1; exit }'");
  }

  HeadlessRun e_;
  test_support::Xvfb xvfb_;
};

TEST_F(Refusal, FromTheDesktopShowsTheReasonInABoxUntilDismissed) {
  // Standard error on a pipe, as a desktop's launcher leaves it.
  test_support::UnitSimProcess program(
      CONFIGURATOR_EN, {std::string("--com1=") + kNoDevice, "--com2=none", "--drive=C=" + e_.drive_c()});
  ASSERT_GT(program.pid(), 0);
  std::string box;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       box.empty() && std::chrono::steady_clock::now() < end;)
    box = Box();
  if (box.empty()) {
    // Why, for the next time: whether the program had ended, what it said, what the server said.
    const std::optional<int> ended = program.ended_within(std::chrono::milliseconds(0));
    FAIL() << "no box on the desktop; the program " << (ended ? "ended with " + std::to_string(*ended) : "still ran")
           << ", saying: " << program.errors() << "; the X server said: " << e_.file("xvfb.err");
  }
  EXPECT_NE(waitpid(program.pid(), nullptr, WNOHANG), program.pid()) << "the program waits for the box";
  // The box has its title before it is mapped and reads keys, and a key sent before that is
  // lost: Return is sent again until the program has ended.
  std::optional<int> status;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       !status && std::chrono::steady_clock::now() < end;) {
    command_output("xdotool key --window " + box + " Return 2>/dev/null");
    status = program.ended_within(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(status, std::optional<int>(2)) << "the box was not dismissed by Return";
  EXPECT_NE(program.errors().find(kReason), std::string::npos) << "said on standard error as well";
}

struct NoBox {
  const char* name;
  bool headless;
  bool stderr_on_terminal;
};
void PrintTo(const NoBox& c, std::ostream* out) { *out << c.name; }

class RefusalWithoutBox : public Refusal, public testing::WithParamInterface<NoBox> {};

// The run ends by itself with the reason on standard error; a box would hold it until the time
// limit of `timeout` (status 124).
TEST_P(RefusalWithoutBox, IsSaidOnStandardErrorOnly) {
  std::string error = e_.path("stderr.txt");
  pc::tty::Pty terminal;
  int held = -1;  // the terminal's side kept open, so that what was said waits on the other
  if (GetParam().stderr_on_terminal) {
    terminal = test_support::new_pty();
    ASSERT_GE(terminal.master, 0);
    error = terminal.slave_path;
    held = ::open(error.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
  }
  const std::string command = std::string("timeout 20 '") + CONFIGURATOR_EN + "' --com1=" + kNoDevice +
                              " --com2=none --drive=C='" + e_.drive_c() + "'" +
                              (GetParam().headless ? " --headless --realtime" : "") + " 2>'" + error + "'";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
  if (GetParam().stderr_on_terminal) {
    char said[512];
    pollfd p{terminal.master, POLLIN, 0};
    const ssize_t n = ::poll(&p, 1, 5000) == 1 ? ::read(terminal.master, said, sizeof said) : 0;
    const std::string text(said, n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_NE(text.find(kReason), std::string::npos) << text;
    ::close(held);
    pc::tty::close_pty_master(terminal.master);
  } else {
    EXPECT_NE(e_.file("stderr.txt").find(kReason), std::string::npos) << e_.file("stderr.txt");
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, RefusalWithoutBox,
                         testing::Values(NoBox{"from_a_terminal", false, true}, NoBox{"headless", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
