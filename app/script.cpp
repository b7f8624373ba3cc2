#include "app/script.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>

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
  if (s.empty() || s.size() > 9) return std::nullopt;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return std::stoll(s);
}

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
    if (n && *n >= 1 && *n <= 10) return {0, static_cast<std::uint8_t>(scan::f1 + *n - 1)};
  }
  return {};
}

std::optional<std::vector<ScriptCommand>> parse_script(const std::string& text, std::string* error) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  auto fail = [&](const std::string& message) -> std::optional<std::vector<ScriptCommand>> {
    *error = "line " + std::to_string(line) + ": " + shown_bytes(message);
    return std::nullopt;
  };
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
    ScriptCommand c{ScriptCommand::Kind::keys, line, {}, pc::Micros(0), {}};
    if (verb == "key") {
      std::istringstream names(rest);
      std::string name;
      while (names >> name) {
        auto codes = key_codes(name);
        if (codes.empty()) return fail("unknown key " + name);
        c.codes.insert(c.codes.end(), codes.begin(), codes.end());
      }
      if (c.codes.empty()) return fail("key needs at least one key name");
    } else if (verb == "type") {
      for (char ch : rest) c.codes.push_back(static_cast<std::uint8_t>(ch));
      if (c.codes.empty()) return fail("type needs text");
    } else if (verb == "idle" || verb == "wait") {
      c.kind = verb == "idle" ? ScriptCommand::Kind::idle : ScriptCommand::Kind::wait;
      if (rest.empty() && verb == "idle") {
        c.time = kDefaultIdleLimit;
      } else {
        auto ms = whole_number(rest);
        if (!ms) return fail(verb + " needs a number of milliseconds");
        c.time = pc::Millis(*ms);
      }
    } else if (verb == "shot") {
      c.kind = ScriptCommand::Kind::shot;
      c.text = rest;
      if (c.text.empty()) return fail("shot needs a file");
    } else if (verb == "unit") {
      c.kind = ScriptCommand::Kind::unit;
      c.text = rest;
      if (c.text.find('=') == std::string::npos) return fail("unit needs a setting K=V");
    } else {
      return fail("unknown command " + verb);
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace app
