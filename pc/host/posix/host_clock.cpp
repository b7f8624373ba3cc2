#include "pc/host/host_clock.h"

#include <poll.h>
#include <sys/prctl.h>
#include <time.h>

#include <iterator>

namespace pc::host {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::int64_t read_ns(clockid_t which) {
  timespec t{};
  ::clock_gettime(which, &t);
  return static_cast<std::int64_t>(t.tv_sec) * kNsPerSecond + t.tv_nsec;
}

timespec to_timespec(std::int64_t ns) {
  return timespec{static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
}

}  // namespace

std::int64_t monotonic_ns() { return read_ns(CLOCK_MONOTONIC); }

std::int64_t wall_clock_us() { return read_ns(CLOCK_REALTIME) / 1000; }

// The default timer slack lets the kernel end each wait up to 50 us late, which a machine that
// waits for every byte of its line would add up into its own pace.
void request_fine_timers() { ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); }

bool wait_until(std::span<const Waitable> inputs, bool forever, std::int64_t deadline_ns) {
  pollfd fds[8];
  nfds_t count = 0;
  for (Waitable fd : inputs)
    if (fd != kNoWaitable && count < std::size(fds)) fds[count++] = pollfd{fd, POLLIN, 0};
  if (count == 0 && !forever) {
    timespec at = to_timespec(deadline_ns);
    ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    return false;
  }
  timespec left{};
  if (!forever) {
    std::int64_t ns = deadline_ns - monotonic_ns();
    if (ns <= 0) return false;
    left = to_timespec(ns);
  }
  return ::ppoll(fds, count, forever ? nullptr : &left, nullptr) > 0;
}

}  // namespace pc::host
