// The start-up over a real pseudo-terminal: unit-sim serves one side in real time, the
// configurator's virtual PC drives the other through its host serial line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "esecuzione.h"

namespace {

using e2e::Esecuzione;

// unit-sim --pty as a child process; the first line it prints is the terminal to connect to.
class UnitSim {
 public:
  explicit UnitSim(const std::string& transcript) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::string t = "--transcript=" + transcript;
      execl(UNIT_SIM, UNIT_SIM, "--pty", t.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    char line[256] = {};
    if (in && std::fgets(line, sizeof line, in)) path_ = line;
    if (!path_.empty() && path_.back() == '\n') path_.pop_back();
    if (in) std::fclose(in);
  }
  ~UnitSim() { stop(); }
  const std::string& path() const { return path_; }
  int stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  std::string path_;
};

std::vector<std::string> without_times(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line.substr(line.find(' ') + 1));
  return lines;
}

TEST(Pty, StartUpAndQuitAgainstUnitSimInRealTime) {
  Esecuzione e;
  UnitSim sim(e.percorso("unit-transcript.txt"));
  ASSERT_FALSE(sim.path().empty()) << "unit-sim printed no terminal";
  const int status = e.esegui(CONFIGURATOR_EN,
                              {"--realtime", "--com1=" + sim.path(), "--com2=none", "--drive=C=" + e.disco_c()},
                              "idle 20000\nkey q\n");
  EXPECT_EQ(status, 0) << e.file("stderr.txt");
  EXPECT_EQ(sim.stop(), 0);
  // Both ends saw the same exchanges, each answered at the first request: a healthy unit is
  // reached well inside the answer waits.
  const std::vector<std::string> pc_side{"COM1 TX 0A 0A", "COM1 RX 82",       "COM1 TX 01 01", "COM1 RX 2A 2A",
                                         "COM1 TX 12 12", "COM1 RX 82 03 85", "COM1 TX 09 09", "COM1 RX 82 82"};
  EXPECT_EQ(e.trascrizione(), pc_side);
  EXPECT_EQ(without_times(e.file("unit-transcript.txt")), pc_side);
}

}  // namespace
