// A real-time run stopped by a signal at the main menu (a logout, `timeout`, Ctrl+C): the
// unit's last answer is in the transcript while the program waits, before any signal, and the
// stop ends the run cleanly, the unit dump written: headless with 128 + the signal's number,
// in a window with 130.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "headless_run.h"
#include "tests/support/case_name.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

using e2e::HeadlessRun;

struct StopCase {
  const char* name;
  int signal;
  bool window;
  int status;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopSignal : public testing::TestWithParam<StopCase> {};

TEST_P(StopSignal, EndsTheRunWithTheLastAnswerKept) {
  const StopCase& c = GetParam();
  HeadlessRun e;
  // The start-up up to the main menu, in simulated time: as many lines as the real-time run
  // writes at least before its menu waits for a key.
  ASSERT_EQ(e.run(CONFIGURATOR_EN, {"--com1=sim", "--com2=none", "--drive=C=" + e.drive_c()}, "idle\n"), 124);
  const std::size_t startup = e.lines().size();
  ASSERT_GT(startup, 2u);
  std::filesystem::remove(e.path("transcript.txt"));

  test_support::Xvfb xvfb;
  if (c.window) {
    if (!xvfb.start(e.path("xvfb.txt"))) GTEST_SKIP() << "Xvfb cannot start here (is the xvfb package installed?)";
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
  }
  std::ofstream(e.path("script.txt")) << "idle\nwait 600000\n";
  std::vector<std::string> args{CONFIGURATOR_EN,
                                "--com2=none",
                                c.window ? "--scale=1" : "--headless",
                                "--com1=sim",
                                "--drive=C=" + e.drive_c(),
                                "--script=" + e.path("script.txt"),
                                "--transcript=" + e.path("transcript.txt"),
                                "--unit-dump=" + e.path("dump.txt")};
  if (!c.window) args.push_back("--realtime");  // as a window always runs
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, e.path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The start-up's exchanges end with the unit's answer, and the menu waits for a key: the
  // answer is written out once the line has been quiet, with no later byte to push it. The
  // deadline only bounds a run that never gets there.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::vector<HeadlessRun::Line> lines;
  while (std::chrono::steady_clock::now() < give_up) {
    lines = e.lines();
    if (lines.size() >= startup && lines.back().text.rfind("COM1 RX", 0) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::string before = e.file("transcript.txt");
  ::kill(pid, c.signal);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_GE(lines.size(), startup) << before;
  EXPECT_EQ(lines.back().text.rfind("COM1 RX", 0), 0u) << before;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
  EXPECT_EQ(WEXITSTATUS(status), c.status) << e.file("stderr.txt");
  EXPECT_EQ(e.file("transcript.txt"), before) << "nothing lost, nothing half-written";
  EXPECT_NE(e.file("dump.txt"), "") << "the unit dump is written at the stop";
  EXPECT_NE(e.file("stderr.txt").find(std::string("stopped by SIG") + sigabbrev_np(c.signal)), std::string::npos)
      << e.file("stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(Modes, StopSignal,
                         testing::Values(StopCase{"headless_sigterm", SIGTERM, false, 128 + SIGTERM},
                                         StopCase{"headless_sigint", SIGINT, false, 128 + SIGINT},
                                         StopCase{"headless_sighup", SIGHUP, false, 128 + SIGHUP},
                                         StopCase{"window_sigterm", SIGTERM, true, 130},
                                         StopCase{"window_sighup", SIGHUP, true, 130}),
                         test_support::CaseName());

}  // namespace
