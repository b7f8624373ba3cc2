// The host's signals that a run sets itself up against (posix/signals.cpp, win32/signals.cpp).
#pragma once

namespace pc::host {

// A write to a pipe whose reader has gone fails (and stops that output alone) instead of ending
// the process: SIGPIPE ignored on a POSIX host; Windows sends no signal for it.
void ignore_broken_pipes();

}  // namespace pc::host
