// The exit statuses of the programs, each number named once, with what each program means by it.
// A run on the virtual PC ends with the exit code of the program it runs unless the run itself
// ended it (a script, the window); the host programs around it add their own statuses.
#pragma once

namespace pc {

// Done. The configurator: ended with Q; setup: the installation is complete; unit-sim: stopped
// by SIGINT, SIGTERM or SIGHUP; zedra-trace: everything was decoded (and drawn).
inline constexpr int kStatusOk = 0;

// Failed part-way. The configurator: a fatal start-up failure, after its message and a key (no
// unit answered on either port, graphics could not start); setup: the installation failed (the
// failure screen); unit-sim: the device failed while it was served, or the pseudo-terminal
// could not be opened; zedra-trace: lines that are not transcript lines were skipped, or there
// was nothing to plot.
inline constexpr int kStatusFailed = 1;

// Refused. A run on the virtual PC: a bad option, a file an option names that cannot be read or
// written, a serial device asked for that cannot be opened, the user's drive C that cannot be
// made; a run that was to have a window shows why in a box when started from the desktop.
// unit-sim: a bad command line (an unknown option or setting, a file that cannot be read or
// written, a named device that cannot be opened). zedra-trace: bad options, a file that cannot
// be read (a device), and also a picture that cannot be written or a standard output that fails
// (a full disk, a reader that has gone).
inline constexpr int kStatusRefused = 2;

// Done, but not whole. A run on the virtual PC and unit-sim: it would have ended with 0, but an
// output stopped on a write that failed (said at once; any other status stands as it is);
// setup: the installation is complete but installed no program, since the diskette holds none
// for the chosen language.
inline constexpr int kStatusIncomplete = 3;

// A run on the virtual PC that the machine ended: the script ran out while the program waits
// for a key (or a program that only polls the keyboard ran on for the script's run-out limit);
// an idle of the script ran out or the script is malformed; the window was closed (or, in a
// window, a stop signal came).
inline constexpr int kStatusScriptDone = 124;
inline constexpr int kStatusScriptError = 125;
inline constexpr int kStatusPowerOff = 130;

// A headless run on the virtual PC that a stop signal (SIGTERM, SIGINT, SIGHUP) ended cleanly:
// this plus the signal's number, as a shell reports a process the signal ended (in a window,
// such a stop is kStatusPowerOff; unit-sim ends with kStatusOk).
inline constexpr int kStatusSignalled = 128;

}  // namespace pc
