// A keyboard and capture script run on a machine, its commands at the machine time reached.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/script.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/result.h"

namespace app {

// Runs a script on a machine: commands run in order at the machine time reached.
class ScriptRunner {
 public:
  struct Hooks {
    // Writes the screen to a file.
    std::function<pc::Status(const std::string& file)> shot;
    // Changes a setting of the simulated unit.
    std::function<pc::Status(const std::string& setting)> unit;
  };

  ScriptRunner(pc::Machine& machine, std::vector<ScriptCommand> commands, Hooks hooks);

  // How long a program may run on once the script has run out without coming back to wait for
  // a key (a screen that polls the keyboard, never waiting): then the run ends as done.
  static constexpr pc::Micros kRunOutLimit = pc::Millis(60000);

  // Runs the commands that can run now and installs the runner on the machine.
  void start();
  [[nodiscard]] bool finished() const { return next_ >= commands_.size() && blocked_ == Block::none; }

 private:
  void advance();
  [[nodiscard]] bool on_key_wait();
  [[noreturn]] void fail(const ScriptCommand& c, const std::string& message);

  pc::Machine& machine_;
  std::vector<ScriptCommand> commands_;
  Hooks hooks_;
  std::size_t next_ = 0;
  enum class Block { none, wait, idle };
  Block blocked_ = Block::none;
  pc::EventId timer_ = 0;
  bool run_out_ = false;
};

}  // namespace app
