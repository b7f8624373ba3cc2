#include "app/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "pc/exit_status.h"

namespace app {

namespace {

constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGINT, SIGHUP};

// The handler's way to the machine: each signal that came is a byte in this pipe, which the
// clock watches, so that a machine asleep in a wait wakes for it.
int g_pipe[2] = {-1, -1};
struct sigaction g_before[kStopSignals.size()];

void on_stop_signal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  static_cast<void>(::write(g_pipe[1], &byte, 1));
  errno = saved;
}

}  // namespace

StopSignals::StopSignals(pc::Machine& machine, bool headless) : machine_(machine), headless_(headless) {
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
  unsigned char byte = 0;
  if (g_pipe[0] < 0 || ::read(g_pipe[0], &byte, 1) != 1) return;
  const int signal = byte;
  machine_.stop(pc::MachineStop::Why::power_off, status_for(signal, headless_),
                std::string("stopped by SIG") + ::sigabbrev_np(signal));
}

}  // namespace app
