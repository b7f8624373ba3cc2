// The host's clocks and the one wait of a real-time machine, behind which each host sits:
// posix/host_clock.cpp (clock_gettime, ppoll with a timerfd) and win32/host_clock.cpp (the performance
// counter, WaitForMultipleObjects with a high-resolution waitable timer).
#pragma once

#include <cstdint>
#include <span>

#include "pc/host/waitable.h"

namespace pc::host {

// The host's monotonic clock, in nanoseconds from an origin of its own.
[[nodiscard]] std::int64_t monotonic_ns();
// The host's time of day, in microseconds since 1970 (UTC).
[[nodiscard]] std::int64_t wall_clock_us();

// Asks the host for the finest timer precision it gives this process (its default would end
// each wait late: by up to 50 us on Linux, by up to a 15.6 ms tick on Windows).
void request_fine_timers();

// Waits until the monotonic clock reaches `deadline_ns` (or for good when `forever`), or until
// one of `inputs` has something to take, or (POSIX) a signal arrives. The deadline is a timer
// armed at that instant, so a process stopped during the wait and let go again ends it on time. At most 8 inputs are
// watched; kNoWaitable entries are passed over. True when an input ended the wait.
[[nodiscard]] bool wait_until(std::span<const Waitable> inputs, bool forever, std::int64_t deadline_ns);

}  // namespace pc::host
