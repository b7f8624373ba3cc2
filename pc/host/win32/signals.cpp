#include "pc/host/signals.h"

#include <windows.h>

#include <atomic>

namespace pc::host {

namespace {

// Windows gives a handler of a console closing, a logoff or a shutdown about 5 s before it ends
// the process; the run is waited for a little less.
constexpr DWORD kUnwindMs = 4000;

// The handler runs on a thread of its own: the request is kept in an atomic, and a manual-reset
// event, which the clock waits on, wakes a machine asleep in a wait.
std::atomic<int> g_signal{0};
HANDLE g_wake = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
  int signal = 0;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: signal = kStopInterrupt; break;
    case CTRL_CLOSE_EVENT: signal = kStopHangUp; break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: signal = kStopTerminate; break;
    default: return FALSE;
  }
  g_signal = signal;
  ::SetEvent(g_wake);
  // Returning ends the process for these three, with a status of Windows' own. The handler
  // holds on instead while the run unwinds and the program exits with the run's status, as on
  // a POSIX host, which ends this thread with the rest; a run that has not ended by then is
  // ended by Windows.
  if (signal != kStopInterrupt) ::Sleep(kUnwindMs);
  return TRUE;
}

}  // namespace

void ignore_broken_pipes() {}

StopRequests::StopRequests() {
  g_signal = 0;
  g_wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

StopRequests::~StopRequests() {
  ::SetConsoleCtrlHandler(on_console_event, FALSE);
  ::CloseHandle(g_wake);
  g_wake = nullptr;
}

int StopRequests::take() {
  const int signal = g_signal.exchange(0);
  if (signal != 0) ::ResetEvent(g_wake);
  return signal;
}

Waitable StopRequests::waitable() const { return g_wake; }

}  // namespace pc::host
