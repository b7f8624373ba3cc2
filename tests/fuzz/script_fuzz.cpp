// The script parser on any text. A malformed script names a line of the text; a script taken
// has its commands in the order of their lines, each with what its kind needs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  const pc::Result<std::vector<app::ScriptCommand>> script = app::parse_script(text);
  if (!script) {
    int line = 0;
    fuzz::check(std::sscanf(script.error().c_str(), "line %d: ", &line) == 1, "an error starts with its line");
    fuzz::check(line >= 1 && line <= lines, "an error names a line of the text");
    return 0;
  }
  int last = 0;
  for (const app::ScriptCommand& c : *script) {
    fuzz::check(c.line > last && c.line <= lines, "commands follow the lines of the text");
    last = c.line;
    switch (c.kind) {
      case app::ScriptCommand::Kind::keys: fuzz::check(!c.codes.empty(), "a key command puts keys"); break;
      case app::ScriptCommand::Kind::idle:
      case app::ScriptCommand::Kind::wait: fuzz::check(c.time >= pc::Micros(0), "a wait is not negative"); break;
      case app::ScriptCommand::Kind::shot: fuzz::check(!c.text.empty(), "a shot names a file"); break;
      case app::ScriptCommand::Kind::unit:
        fuzz::check(c.text.find('=') != std::string::npos, "a unit command carries K=V");
        break;
    }
  }
  return 0;
}
