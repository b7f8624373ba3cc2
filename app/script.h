// The keyboard and capture script of a run: keys, typed text, waits in machine time, waits for
// the program to ask for a key, screen shots, changes to the simulated unit. This is the script
// as read; script_runner.h runs it on a machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine_time.h"
#include "pc/result.h"

namespace app {

struct ScriptCommand {
  enum class Kind { keys, idle, wait, shot, unit };
  Kind kind;
  int line;                         // in the file, from 1
  std::vector<std::uint8_t> codes;  // keys: DOS key codes, extended keys as 0 and scan code
  pc::Micros time{0};               // idle: the limit; wait: the duration
  std::string text;                 // shot: the file; unit: the setting
};

// Parses a script; fails ("line N: ...") when it is malformed. What the failure quotes of the
// line is shown as shown_bytes() shows it.
pc::Result<std::vector<ScriptCommand>> parse_script(const std::string& text);
// The commands as --help lists them, from the table parse_script() reads.
[[nodiscard]] std::string script_commands_help();

// Text from a script as a message may show it on a terminal: printable ASCII as it is, a
// backslash doubled, every other byte (a control character, a byte of UTF-8) as \xNN.
[[nodiscard]] std::string shown_bytes(std::string_view text);

// The DOS key codes of a key name of the script ("a", "Enter", "F3", "Up"...); empty if unknown.
[[nodiscard]] std::vector<std::uint8_t> key_codes(const std::string& name);

}  // namespace app
