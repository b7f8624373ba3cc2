// A program's command line in UTF-8 on every host: as given on a POSIX host; on Windows from the
// wide command line, since the arguments main() gets are in the user's code page, which cannot
// spell most names (posix/arguments.cpp, win32/arguments.cpp).
#pragma once

#include <string>
#include <vector>

namespace pc::host {

class Utf8Arguments {
 public:
  Utf8Arguments(int argc, char** argv);
  int argc() const { return static_cast<int>(pointers_.size()) - 1; }
  // Null-terminated, as main's; valid while this object lives.
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

}  // namespace pc::host
