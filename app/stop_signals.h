// The signals that ask a run on the virtual PC to stop: SIGTERM, SIGINT and SIGHUP (a stop by
// `kill` or `timeout`, Ctrl+C, the terminal or the session closing), and their counterparts on
// Windows (pc/host/signals.h). While a StopSignals is
// there, each ends the machine at its next pump point, as closing the window does, instead of
// killing the process: the program's run unwinds, so the outputs are written whole (the run of
// bytes in progress, the unit dump) and the ports are closed and their locks given back. A
// machine that sleeps is woken for it. The run's status: 128 + the signal's number when
// headless, as a shell reports a process the signal ended; kStatusPowerOff (130) in a window,
// as for a window closed.
#pragma once

#include "pc/clock.h"
#include "pc/host/signals.h"
#include "pc/machine.h"

namespace app {

class StopSignals : public pc::Poller, public pc::HostInput {
 public:
  // Only one at a time: the signals' handlers are the process's.
  StopSignals(pc::Machine& machine, bool headless);
  ~StopSignals() override;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The status of a run that `signal` stopped.
  [[nodiscard]] static int status_for(int signal, bool headless);

  void poll() override;
  [[nodiscard]] pc::host::Waitable input_fd() const override;

 private:
  pc::host::StopRequests requests_;
  pc::Machine& machine_;
  const bool headless_;
};

}  // namespace app
