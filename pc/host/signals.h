// The host's signals that a run sets itself up against (posix/signals.cpp, win32/signals.cpp).
#pragma once

#include "pc/host/waitable.h"

namespace pc::host {

// A write to a pipe whose reader has gone fails (and stops that output alone) instead of ending
// the process: SIGPIPE ignored on a POSIX host; Windows sends no signal for it.
void ignore_broken_pipes();

// The requests to stop a run, by the number of the POSIX signal each is (the run's status is
// 128 + it): SIGTERM, SIGINT and SIGHUP on a POSIX host; on Windows the console's Ctrl+C or
// Ctrl+Break (SIGINT), its window closing (SIGHUP), the user logging off or the system shutting
// down (SIGTERM).
inline constexpr int kStopHangUp = 1;
inline constexpr int kStopInterrupt = 2;
inline constexpr int kStopTerminate = 15;

// The name of a stop request's signal: "SIGTERM", "SIGINT" or "SIGHUP".
inline const char* stop_signal_name(int signal) {
  return signal == kStopHangUp ? "SIGHUP" : signal == kStopInterrupt ? "SIGINT" : "SIGTERM";
}

// While one is there, the requests to stop no longer end the process: each is kept for take(),
// and waitable() becomes ready. Only one at a time: the handlers are the process's. On Windows a
// console closing, a logoff or a shutdown end the process, with a status of Windows' own, once
// the handler returns, so the handler holds on (for at most the few seconds Windows gives it)
// while the run unwinds and the program exits with the run's status.
class StopRequests {
 public:
  StopRequests();
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // The signal of the request that came since the last call, 0 when none. Cheap enough for every
  // pump point: no system call when none came.
  int take();
  // Ready while a request is there to take.
  Waitable waitable() const;
};

}  // namespace pc::host
