// Where the user's own things are on the host, and where the programs' data files are
// (posix/user_folders.cpp, win32/user_folders.cpp).
#pragma once

#include <string>

#include "pc/result.h"

namespace pc::host {

// The user's home folder from the host's account database: the password database on a POSIX
// host, the profile folder on Windows; "" when there is none.
[[nodiscard]] std::string home_of_user();

// Windows keeps each user's local application data in one folder (%LOCALAPPDATA%), where the
// user's drive C and the sessions live (zedra\C, zedra\sessions); "" on a POSIX host, whose
// XDG data and state folders serve instead.
[[nodiscard]] std::string local_app_data();

// The running program's own file, for the folders beside it; `argv0` serves only where the
// host cannot say.
[[nodiscard]] std::string program_file(const char* argv0);

// A data file that Debian ships below /usr/share (the console fonts, the Hershey fonts), by its
// name there ("consolefonts/default8x16.psf.gz"): the system's file on Linux; on Windows the
// copy the distribution puts in share\zedra beside the programs' folder (bin\..\share\zedra),
// or for a program with none there, the copy of the distribution installed for this user
// (%LOCALAPPDATA%\zedra\share\zedra), so that nothing is read from a path of another system.
[[nodiscard]] std::string shared_data_file(const std::string& name);

// Makes the folder `path` only when nothing is at its name, whoever would have made it; fails
// with EEXIST when the name is taken.
Status make_new_folder(const std::string& path);

}  // namespace pc::host
