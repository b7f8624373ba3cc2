// An X server of a test's own: Xvfb on a display number it picks itself, stopped with the test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace test_support {

class Xvfb {
 public:
  // Starts Xvfb (found on PATH) with a 1024x768 screen, its messages into `error_file`, and
  // waits until it serves; false when it cannot start here (not installed, no display free).
  bool start(const std::string& error_file, std::chrono::seconds patience = std::chrono::seconds(20)) {
    int numbers[2];
    if (pipe(numbers) != 0) return false;
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", std::to_string(numbers[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, numbers[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(numbers[1]);
    // Xvfb writes the display number it took, and a newline, once it serves.
    std::string number;
    pollfd p{numbers[0], POLLIN, 0};
    char chunk[32];
    ssize_t n = 0;
    auto wait_ms = static_cast<int>(std::chrono::milliseconds(patience).count());
    while (pid_ > 0 && poll(&p, 1, wait_ms) > 0 && (n = read(numbers[0], chunk, sizeof chunk)) > 0) {
      number.append(chunk, static_cast<std::size_t>(n));
      if (number.find('\n') != std::string::npos) break;
    }
    close(numbers[0]);
    while (!number.empty() && number.back() == '\n') number.pop_back();
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
  }

  ~Xvfb() { stop(); }
  // Ends the server, as its user's session ending would; its clients lose their display.
  void stop() {
    if (pid_ > 0) {
      thaw();
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  // Stops the server where it is (SIGSTOP), as a display that no longer answers: its clients'
  // calls that wait for it wait, until thaw() lets it go on.
  void freeze() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
  }
  void thaw() {
    if (pid_ > 0) kill(pid_, SIGCONT);
  }

  // The display name, ":N", once started.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace test_support
