#include "app/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>

#include "pc/exit_status.h"

namespace app {

namespace {

constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGINT, SIGHUP};

// The handler's way to the machine: the signal that came, looked at at every pump point (a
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

StopSignals::StopSignals(pc::Machine& machine, bool headless) : machine_(machine), headless_(headless) {
  g_signal = 0;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  struct sigaction stop {};
  stop.sa_handler = on_stop_signal;
  sigemptyset(&stop.sa_mask);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &stop, &g_before[i]);
  machine_.add_poller(*this);
  machine_.clock().watch(*this);
}

StopSignals::~StopSignals() {
  machine_.clock().unwatch(*this);
  machine_.remove_poller(*this);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &g_before[i], nullptr);
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int StopSignals::status_for(int signal, bool headless) {
  return headless ? pc::kStatusSignalled + signal : pc::kStatusPowerOff;
}

int StopSignals::input_fd() const { return g_pipe[0]; }

void StopSignals::poll() {
  if (g_signal == 0) return;
  const int signal = g_signal;
  g_signal = 0;
  unsigned char drained[16];
  while (g_pipe[0] >= 0 && ::read(g_pipe[0], drained, sizeof drained) > 0) {
  }
  machine_.stop(pc::MachineStop::Why::power_off, status_for(signal, headless_),
                std::string("stopped by SIG") + ::sigabbrev_np(signal));
}

}  // namespace app
