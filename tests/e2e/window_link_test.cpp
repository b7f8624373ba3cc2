// The configurator in its window (on an X server of the test's own) against unit-sim over a
// pseudo-terminal, in real time, as a user at a workshop laptop runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "headless_run.h"
#include "tests/support/command_output.h"
#include "tests/support/unit_sim_process.h"
#include "tests/support/xvfb.h"

namespace {

using e2e::HeadlessRun;

// Runs the program in a window on `display` with `options`, the script and the transcript in
// the run's directory; its standard error goes to stderr.txt. The exit status, or -1.
int RunInWindow(HeadlessRun& e, const std::string& program, const std::string& display,
                const std::vector<std::string>& options, const std::string& script) {
  std::ofstream(e.path("script.txt")) << script;
  std::vector<std::string> args = {program, "--scale=1", "--script=" + e.path("script.txt"),
                                   "--transcript=" + e.path("transcript.txt")};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("DISPLAY", display.c_str(), 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, e.path("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, e.path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr double kByteMs = 2.0833;
// The tool waits for the first two answer bytes from when the request's last byte left its
// buffer, which is when the first completed: the second answer byte must complete within its
// 28 ms, so the first within one byte time less.
constexpr double kAnswerWaitMs = 28.0 - kByteMs;

// A unit that answers 16 ms late, as behind an adapter that holds received bytes that long: the
// window is shown while the parameter display runs through a 10-second visit, the live requests
// keep coming, and none leaves before the one before it was answered or its wait ran out. The
// stamps are machine time. How many answers come within the wait is not counted here: unit-sim
// is a process of the host, and on a busy host it is late now and then by the host's own
// scheduling, a time-out the tool rightly takes as one. That the window never holds the machine
// up is shown with a server that does not answer at all (WindowOnXvfb).
TEST(WindowLink, EveryLiveRequestWaitsForTheAnswerOfALateUnit) {
#ifdef ZEDRA_SANITIZED
  GTEST_SKIP() << "a sanitized build is too slow to keep a real-time visit going";
#endif
  HeadlessRun e;
  test_support::Xvfb xvfb;
  if (!xvfb.start(e.path("xvfb.txt"))) GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?)";
  test_support::UnitSimProcess sim(UNIT_SIM, {"delay=16", "--pty"});
  const std::string pty = sim.first_line(std::chrono::seconds(10));
  ASSERT_FALSE(pty.empty()) << "unit-sim printed no terminal";
  const int status =
      RunInWindow(e, CONFIGURATOR_EN, xvfb.display(), {"--com1=" + pty, "--com2=none", "--drive=C=" + e.drive_c()},
                  "idle 20000\nkey 1\nwait 10000\nkey Esc\nidle 20000\nkey q\n");
  ASSERT_EQ(status, 0) << e.file("stderr.txt");
  EXPECT_EQ(e.file("stderr.txt").find("ALSA"), std::string::npos) << e.file("stderr.txt");

  const std::vector<HeadlessRun::Line> t = e.lines();
  int requests = 0, answered = 0;
  double first = -1, last = -1;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].text != "COM1 TX 0B 0B") continue;
    ++requests;
    if (first < 0) first = t[i].ms;
    last = t[i].ms;
    const bool answer_follows = i + 1 < t.size() && t[i + 1].text.rfind("COM1 RX 82 ", 0) == 0 && t[i + 1].bytes == 11;
    if (answer_follows) ++answered;
    // The line after a request: its answer, or, only once the wait has run out, what the
    // tool sends next.
    if (!answer_follows && i + 1 < t.size() && t[i + 1].text.rfind("COM1 TX ", 0) == 0) {
      EXPECT_GE(t[i + 1].ms - t[i].ms, kAnswerWaitMs)
          << "a request left at " << t[i + 1].ms << " ms before the one at " << t[i].ms << " ms was answered";
    }
  }
  // The visit's live part lasts most of its 10 s (the first reads of the display take about
  // half a second). A live cycle in time is about 13 bytes on the line and the unit's 16 ms,
  // some 48 ms; one whose answer came too late for its wait lasts until the late answer is in
  // and the line has then been quiet for the 100 ms the next request waits for, some 143 ms.
  // However often the busy host makes unit-sim late, the requests keep coming at least at that
  // pace, give or take 7 ms of the host's own lateness a cycle. (Beside eight busy loops and a
  // full suite, runs had 172 to 189 requests in the span, and one only 138.)
  constexpr double kLateCycleMs = 2 * kByteMs + 16.0 + 11 * kByteMs + 100.0;
  constexpr double kHostLatenessMs = 7.0;
  EXPECT_GE(last - first, 9000);
  ASSERT_GE(requests, static_cast<int>((last - first) / (kLateCycleMs + kHostLatenessMs)));
  EXPECT_GT(answered, 0) << "the late unit's answers were never taken";
}

// A recording that stops shows in the window's title while the run goes on, even one that
// stopped before the window opened (the data log's header is its first write). The user sees
// it and quits with Q; the run's 0 is 3.
TEST(WindowTitle, ShowsARecordingThatStopped) {
  HeadlessRun e;
  test_support::Xvfb xvfb;
  if (!xvfb.start(e.path("xvfb.txt"))) GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?)";
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  std::string window;
  std::thread user([&window] {
    window = test_support::command_output("timeout 60 xdotool search --sync --name 'datalog stopped' | head -n 1");
    if (!window.empty()) test_support::command_output("xdotool windowfocus --sync " + window + " key q");
  });
  const int status = RunInWindow(e, CONFIGURATOR_EN, xvfb.display(),
                                 {"--com1=sim", "--com2=none", "--drive=C=" + e.drive_c(), "--datalog=/dev/full"},
                                 "idle 20000\nwait 60000\nkey q\n");
  user.join();
  EXPECT_FALSE(window.empty()) << "no window's title named the stopped data log";
  EXPECT_EQ(status, 3) << e.file("stderr.txt");
  EXPECT_NE(e.file("stderr.txt").find("--datalog stopped: cannot write /dev/full"), std::string::npos);
}

}  // namespace
