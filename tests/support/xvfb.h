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
  //
  // The display number is one of its own, drawn from a wide range, never the lowest free one:
  // with many tests starting and ending servers at once, a server that took the lowest free
  // number was seen to report display :0 and then be unreachable on it, most likely a number a
  // server still shutting down had just given back. A number that is taken makes Xvfb end at
  // once, and the next one is tried.
  bool start(const std::string& error_file, std::chrono::seconds patience = std::chrono::seconds(20)) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned spread = static_cast<unsigned>(getpid()) * 7919u + static_cast<unsigned>(now % 65536);
    for (unsigned attempt = 0; attempt < 20; ++attempt)
      if (start_on(kFirstDisplay + (spread + attempt * 131u) % kDisplays, error_file, patience)) return true;
    return false;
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
  static constexpr unsigned kFirstDisplay = 100, kDisplays = 5000;

  // One server on display `number`: true once it serves there.
  bool start_on(unsigned number, const std::string& error_file, std::chrono::seconds patience) {
    int numbers[2];
    if (pipe(numbers) != 0) return false;
    std::vector<std::string> args = {"Xvfb",        ":" + std::to_string(number),
                                     "-displayfd",  std::to_string(numbers[1]),
                                     "-screen",     "0",
                                     "1024x768x24", "-nolisten",
                                     "tcp"};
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
    // Xvfb writes the display number, and a newline, once it serves; a server that cannot have
    // the number ends, and the pipe with it.
    std::string said;
    pollfd p{numbers[0], POLLIN, 0};
    char chunk[32];
    ssize_t n = 0;
    auto wait_ms = static_cast<int>(std::chrono::milliseconds(patience).count());
    while (pid_ > 0 && poll(&p, 1, wait_ms) > 0 && (n = read(numbers[0], chunk, sizeof chunk)) > 0) {
      said.append(chunk, static_cast<std::size_t>(n));
      if (said.find('\n') != std::string::npos) break;
    }
    close(numbers[0]);
    if (said.find('\n') == std::string::npos) {
      stop();
      return false;
    }
    display_ = ":" + std::to_string(number);
    return true;
  }

  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace test_support
