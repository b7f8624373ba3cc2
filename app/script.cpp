#include "app/script.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

#include "app/option_table.h"
#include "pc/keyboard.h"

namespace app {

namespace {

namespace scan = pc::scan;

constexpr pc::Micros kDefaultIdleLimit = pc::Millis(60000);

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A decimal number of at most nine digits, no sign: the milliseconds of idle and wait, the
// number of a function key.
std::optional<long long> whole_number(const std::string& s) {
  // The cap of nine digits keeps std::stoll below from throwing on a number out of range.
  if (s.empty() || s.size() > 9) return std::nullopt;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return std::stoll(s);
}

// Text of nothing but blanks gives an empty string. The carriage return counts as blank, so files
// with CRLF line ends parse alike.
std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

std::string shown_bytes(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += ch;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

// A single printable character stands for itself with its case kept: "A" gives 65, "a" gives 97.
// Longer names match in any case.
std::vector<std::uint8_t> key_codes(const std::string& name) {
  if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0])))
    return {static_cast<std::uint8_t>(name[0])};
  // clang-format off
  static const std::map<std::string, std::vector<std::uint8_t>> named = {
      {"enter", {13}},           {"esc", {27}},           {"backspace", {8}},     {"tab", {9}},
      {"space", {32}},           {"up", {0, scan::up}},   {"down", {0, scan::down}},
      {"left", {0, scan::left}}, {"right", {0, scan::right}}, {"pgup", {0, scan::pgup}},
      {"pgdn", {0, scan::pgdn}}, {"home", {0, scan::home}}, {"end", {0, scan::end}},
      {"ins", {0, scan::ins}},   {"del", {0, scan::del}},
  };
  // clang-format on
  std::string key = lower(name);
  if (auto it = named.find(key); it != named.end()) return it->second;
  if (key.size() >= 2 && key[0] == 'f') {
    auto n = whole_number(key.substr(1));
    // "F3" gives 0 and scan::f1 + 2. F0, F11 and above fall through to the empty result, which
    // means unknown.
    if (n && *n >= 1 && *n <= 10) return {0, static_cast<std::uint8_t>(scan::f1 + *n - 1)};
  }
  return {};
}

namespace {

using Error = pc::Status;

Error keys(const std::string& rest, ScriptCommand& c) {
  std::istringstream names(rest);
  std::string name;
  while (names >> name) {
    auto codes = key_codes(name);
    if (codes.empty()) return pc::Failure{"unknown key " + name};
    c.codes.insert(c.codes.end(), codes.begin(), codes.end());
  }
  if (c.codes.empty()) return pc::Failure{"key needs at least one key name"};
  return {};
}

Error typed(const std::string& rest, ScriptCommand& c) {
  for (char ch : rest) c.codes.push_back(static_cast<std::uint8_t>(ch));
  if (c.codes.empty()) return pc::Failure{"type needs text"};
  return {};
}

Error idle(const std::string& rest, ScriptCommand& c) {
  c.kind = ScriptCommand::Kind::idle;
  if (rest.empty()) {
    c.time = kDefaultIdleLimit;
    return {};
  }
  auto ms = whole_number(rest);
  if (!ms) return pc::Failure{"idle needs a number of milliseconds"};
  c.time = pc::Millis(*ms);
  return {};
}

Error wait(const std::string& rest, ScriptCommand& c) {
  c.kind = ScriptCommand::Kind::wait;
  auto ms = whole_number(rest);
  if (!ms) return pc::Failure{"wait needs a number of milliseconds"};
  c.time = pc::Millis(*ms);
  return {};
}

Error shot(const std::string& rest, ScriptCommand& c) {
  c.kind = ScriptCommand::Kind::shot;
  c.text = rest;
  if (c.text.empty()) return pc::Failure{"shot needs a file"};
  return {};
}

Error unit(const std::string& rest, ScriptCommand& c) {
  c.kind = ScriptCommand::Kind::unit;
  c.text = rest;
  if (c.text.find('=') == std::string::npos) return pc::Failure{"unit needs a setting K=V"};
  return {};
}

struct Verb {
  const char* name;
  const char* argument;  // as the help names it
  const char* help;      // its lines, apart by "\n"
  // Takes the text after the command into the command; fails saying why when it will not do.
  Error (*take)(const std::string& rest, ScriptCommand& c);
};

// The script's commands, in the order --help shows them.
constexpr Verb kVerbs[] = {
    {"key", "NAME ...",
     "keys: a character, or Enter Esc Backspace Tab Space Up Down Left\nRight PgUp PgDn Home End Ins Del F1..F10",
     keys},
    {"type", "TEXT", "the characters of TEXT", typed},
    {"idle", "[MS]", "run until the program waits for a key (fail after MS, 60000)", idle},
    {"wait", "MS", "run for MS ms of machine time", wait},
    {"shot", "FILE", "the screen now: .png as pixels, .txt as 25 lines of text", shot},
    {"unit", "K=V", "change a setting of the simulated unit from now on", unit},
};

}  // namespace

pc::Result<std::vector<ScriptCommand>> parse_script(const std::string& text) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::string content = trim(raw);
    if (content.empty() || content[0] == '#') continue;
    std::size_t space = content.find_first_of(" \t");
    std::string verb = content.substr(0, space);
    // Text after the command; "type" takes it literally, the others end it at a " #" comment.
    std::string rest = space == std::string::npos ? "" : content.substr(space + 1);
    if (verb != "type") {
      std::size_t hash = rest.find(" #");
      if (rest.rfind("#", 0) == 0) hash = 0;
      if (hash != std::string::npos) rest = rest.substr(0, hash);
      rest = trim(rest);
    }
    const Verb* known = nullptr;
    for (const Verb& v : kVerbs)
      if (verb == v.name) known = &v;
    ScriptCommand c{ScriptCommand::Kind::keys, line, {}, pc::Micros(0), {}};
    const Error taken = known ? known->take(rest, c) : pc::Failure{"unknown command " + verb};
    if (!taken) return pc::Failure{"line " + std::to_string(line) + ": " + shown_bytes(taken.error())};
    out.push_back(std::move(c));
  }
  return out;
}

std::string script_commands_help() {
  std::string text;
  for (const Verb& v : kVerbs) text += help_entry(std::string(v.name) + " " + v.argument, v.help, 17);
  return text;
}

}  // namespace app
