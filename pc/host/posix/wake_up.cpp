#include "pc/host/wake_up.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace pc::host {

WakeUp::WakeUp() : waitable_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeUp::~WakeUp() {
  if (ready()) ::close(waitable_);
}

// The counter only has to be above zero while the flag is up: a write that would overflow it,
// and a read of a counter already at zero, change nothing that matters.
void WakeUp::raise() {
  if (!ready()) return;
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(waitable_, &one, sizeof one);
}

void WakeUp::lower() {
  if (!ready()) return;
  std::uint64_t count = 0;
  [[maybe_unused]] ssize_t n = ::read(waitable_, &count, sizeof count);
}

}  // namespace pc::host
