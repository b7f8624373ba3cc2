// The output of a short shell command, for tests that ask the X server's tools (xdotool,
// xwininfo) about its windows.
#pragma once

#include <cstdio>
#include <string>

namespace test_support {

// What the command writes on standard output, its trailing newlines removed.
inline std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, p)) out += chunk;
    pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace test_support
