#include "app/stop_signals.h"

#include <string>

#include "pc/exit_status.h"

namespace app {

StopSignals::StopSignals(pc::Machine& machine, bool headless) : machine_(machine), headless_(headless) {
  machine_.add_poller(*this);
  machine_.clock().watch(*this);
}

StopSignals::~StopSignals() {
  machine_.clock().unwatch(*this);
  machine_.remove_poller(*this);
}

int StopSignals::status_for(int signal, bool headless) {
  return headless ? pc::kStatusSignalled + signal : pc::kStatusPowerOff;
}

pc::host::Waitable StopSignals::input_fd() const { return requests_.waitable(); }

void StopSignals::poll() {
  const int signal = requests_.take();
  if (signal == 0) return;
  machine_.stop(pc::MachineStop::Why::power_off, status_for(signal, headless_),
                std::string("stopped by ") + pc::host::stop_signal_name(signal));
}

}  // namespace app
