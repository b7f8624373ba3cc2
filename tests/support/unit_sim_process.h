// unit-sim as a child process of a test, its standard output and standard error on pipes.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace test_support {

// A live process of unit-sim with its standard output and standard error on pipes.
class UnitSimProcess {
 public:
  UnitSimProcess(const std::string& program, std::vector<std::string> args) {
    int out[2], err[2];
    if (pipe(out) != 0) return;
    if (pipe(err) != 0) {
      close(out[0]);
      close(out[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~UnitSimProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }
  pid_t pid() const { return pid_; }
  // The first line of its standard output; empty when none comes within the limit.
  std::string first_line(std::chrono::seconds limit) { return line_of(out_, limit); }
  // The next line of its standard error while it runs; empty when none comes within the limit.
  std::string error_line(std::chrono::seconds limit) { return line_of(err_, limit); }
  // Stops it with `signal` (SIGTERM unless told); its exit status, or -1.
  int stop(int signal = SIGTERM) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Its exit status (or -1) when it ends by itself within the limit; empty while it runs on,
  // and it is left running.
  std::optional<int> ended_within(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (pid_ > 0) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (std::chrono::steady_clock::now() >= end) break;
      poll(nullptr, 0, 20);
    }
    return std::nullopt;
  }
  // Waits for it to end by itself, for at most the limit (then stops it); its exit status, or -1.
  int wait(std::chrono::seconds limit) {
    if (std::optional<int> status = ended_within(limit)) return *status;
    return stop();
  }
  // What it wrote on standard error; call once it has ended.
  std::string errors() {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(err_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

 private:
  static std::string line_of(int fd, std::chrono::seconds limit) {
    std::string line;
    auto end = std::chrono::steady_clock::now() + limit;
    char c;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      if (read(fd, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return {};
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

}  // namespace test_support
