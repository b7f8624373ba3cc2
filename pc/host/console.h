// Whether the user sees what the program writes on standard error.
#pragma once

namespace pc::host {

// False when nobody may read the program's standard error, so that a refusal to start is to be
// shown on the desktop as well. On a POSIX host: standard error is no terminal (a desktop's
// launcher leaves it on a pipe or in its journal). On Windows: the program is alone on its
// console, which Windows made for it and closes with it (Explorer and the Start menu start a
// console program so); one started from cmd or PowerShell shares theirs, which stays open.
bool standard_error_seen();

}  // namespace pc::host
