// Runs one of our programs on a virtual PC built from the machine options: the serial lines
// (host devices, the simulated unit, nothing), the drives, the window or headless screen, the
// script, and the outputs a test reads afterwards (transcript, tones, unit dump).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace app {

struct Program {
  std::string name;                        // for --help and messages
  std::string title;                       // of the window
  std::function<int()> main;               // the program's own main, run on the machine
  std::uint8_t unit_customer;              // the customer code the simulated unit identifies with by default
  bool drive_a_is_program_folder = false;  // drive A is the host folder of the program unless given
  // The configurator: on the user's drive C (no --drive=C given) its driver directory C:\ZEDRA
  // is set up from the installed data folder, and is the current directory unless the host's
  // working directory lies on a drive.
  bool uses_driver_directory = false;
};

// The name the program was started by (the last part of argv[0]), for --help and messages.
[[nodiscard]] std::string invoked_name(const char* argv0);

// Returns the exit status: the program's own exit code, or 124/125 for a script, 2 for bad
// options, a named file that cannot be read or written, or a port asked for that cannot be
// opened, 130 when the window was closed or its display lost. Every file is opened before the
// program starts. A run that was to have a window and whose standard error is no terminal
// (started from the desktop menu) shows the reason of a status 2 in a box as well.
[[nodiscard]] int run(const Program& program, int argc, char** argv);

}  // namespace app
