// The keyboard and capture script of a run: keys, typed text, waits in machine time, waits for
// the program to ask for a key, screen shots, changes to the simulated unit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/clock.h"
#include "pc/machine.h"

namespace app {

struct ScriptCommand {
  enum class Kind { keys, idle, wait, shot, unit };
  Kind kind;
  int line;                          // in the file, from 1
  std::vector<std::uint8_t> codes;   // keys: DOS key codes, extended keys as 0 and scan code
  pc::Micros time{0};                // idle: the limit; wait: the duration
  std::string text;                  // shot: the file; unit: the setting
};

// Parses a script; empty with `error` ("line N: ...") when it is malformed. What the error
// quotes of the line is shown as shown_bytes() shows it.
std::optional<std::vector<ScriptCommand>> parse_script(const std::string& text, std::string* error);

// Text from a script as a message may show it on a terminal: printable ASCII as it is, a
// backslash doubled, every other byte (a control character, a byte of UTF-8) as \xNN.
std::string shown_bytes(std::string_view text);

// The DOS key codes of a key name of the script ("a", "Enter", "F3", "Up"...); empty if unknown.
std::vector<std::uint8_t> key_codes(const std::string& name);

// Runs a script on a machine: commands run in order at the machine time reached.
class ScriptRunner {
 public:
  struct Hooks {
    // Writes the screen to a file; false with an error text on failure.
    std::function<bool(const std::string& file, std::string* error)> shot;
    // Changes a setting of the simulated unit; false with an error text on failure.
    std::function<bool(const std::string& setting, std::string* error)> unit;
  };

  ScriptRunner(pc::Machine& machine, std::vector<ScriptCommand> commands, Hooks hooks);

  // How long a program may run on once the script has run out without coming back to wait for
  // a key (a screen that polls the keyboard, never waiting): then the run ends as done.
  static constexpr pc::Micros kRunOutLimit = pc::Millis(60000);

  // Runs the commands that can run now and installs the runner on the machine.
  void start();
  bool finished() const { return next_ >= commands_.size() && blocked_ == Block::none; }

 private:
  void advance();
  bool on_key_wait();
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
