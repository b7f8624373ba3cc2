// A test's own environment variables, set and cleared on any host: setenv and unsetenv on a
// POSIX host, the C runtime's _putenv_s on Windows, which sets the process's environment block
// as well, where the libraries that call GetEnvironmentVariable (SDL) look.
#pragma once

#include <stdlib.h>

#include <string>

namespace test_support {

// Sets `name` to `value`. On Windows an empty value clears the variable instead: the host has no
// empty variables.
inline void set_environment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

inline void unset_environment(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

}  // namespace test_support
