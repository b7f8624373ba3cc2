#include "pc/host/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace pc::host {

namespace {

static_assert(SIGHUP == kStopHangUp && SIGINT == kStopInterrupt && SIGTERM == kStopTerminate);

constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGINT, SIGHUP};

// The handler's way to the run: the signal that came, looked at at every pump point (a
// simulated machine pumps at every port access: no system call there), and a byte in this
// pipe, which the clock watches, so that a machine asleep in a wait wakes for it.
volatile std::sig_atomic_t g_signal = 0;
int g_pipe[2] = {-1, -1};
struct sigaction g_before[kStopSignals.size()];

void on_stop_signal(int signal) {
  const int saved = errno;
  g_signal = signal;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up: a byte that is not written is not missed.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

StopRequests::StopRequests() {
  g_signal = 0;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  struct sigaction stop {};
  stop.sa_handler = on_stop_signal;
  sigemptyset(&stop.sa_mask);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &stop, &g_before[i]);
}

StopRequests::~StopRequests() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &g_before[i], nullptr);
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int StopRequests::take() {
  if (g_signal == 0) return 0;
  const int signal = g_signal;
  g_signal = 0;
  unsigned char drained[16];
  while (g_pipe[0] >= 0 && ::read(g_pipe[0], drained, sizeof drained) > 0) {
  }
  return signal;
}

Waitable StopRequests::waitable() const { return g_pipe[0]; }

}  // namespace pc::host
