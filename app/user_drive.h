// The user's drive C: the host folder that drive C of the virtual PC is when the command line
// names none, $XDG_DATA_HOME/zedra/C (by default ~/.local/share/zedra/C), made on first use.
// For the configurator its driver directory C:\ZEDRA is filled there from the installed
// program's data folder, so that an installed program starts with graphics and no script has
// to set anything up; an explicit --drive=C=DIR is used as it is, and nothing is made.
#pragma once

#include <string>

#include "pc/result.h"

namespace app {

// The user's data directory by the XDG rules: XDG_DATA_HOME when it is an absolute path (a
// relative one is ignored, as the rules say), else HOME/.local/share; "" when neither gives
// one. Either argument may be null (the variable not set).
[[nodiscard]] std::string data_home(const char* xdg_data_home, const char* home);
// The user's state directory by the same rules: XDG_STATE_HOME, else HOME/.local/state.
[[nodiscard]] std::string state_home(const char* xdg_state_home, const char* home);
// HOME, or when it is unset or empty the home folder of the user database; "" when neither.
[[nodiscard]] std::string home_folder();
// The folders below which the user's drive C (zedra/C) and the sessions (zedra/sessions) are:
// Windows' folder of the user's local data, else (POSIX) the XDG data and state folders.
// "" when there is none.
[[nodiscard]] std::string user_data_folder();
[[nodiscard]] std::string user_state_folder();

// The user's drive C for this process's environment (HOME unset or empty: the home folder of
// the user database), made with its parents when missing. Fails when there is no home folder
// to keep it in, or the folder cannot be made.
pc::Result<std::string> user_drive_c();

// Where an installed program's driver files are: share/zedra/ZEDRA beside the folder that
// holds the program (/usr/bin -> /usr/share/zedra/ZEDRA; in a build tree, app/ -> share/...).
[[nodiscard]] std::string driver_files_folder(const std::string& program_folder);

// Copies into DRIVE/ZEDRA (made when missing) each file of `from` that it does not hold yet:
// the user's own copy is never replaced, one that was deleted comes back. A file is written
// under a temporary name and renamed into place, so that a copy that fails leaves nothing
// half written. Nothing is done when `from` does not exist (a program run from elsewhere than
// its installation). Fails naming the path and the cause.
pc::Status set_up_driver_directory(const std::string& from, const std::string& drive);

}  // namespace app
