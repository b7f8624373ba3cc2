#include "pc/host/host_clock.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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

// The timer on the monotonic clock that each wait with a deadline of this thread watches beside
// its inputs, armed at the deadline's absolute instant; -1 where none could be made.
int deadline_timer() {
  thread_local const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  return timer;
}

}  // namespace

std::int64_t monotonic_ns() { return read_ns(CLOCK_MONOTONIC); }

std::int64_t wall_clock_us() { return read_ns(CLOCK_REALTIME) / 1000; }

// The default timer slack lets the kernel end each wait up to 50 us late, which a machine that
// waits for every byte of its line would add up into its own pace.
void request_fine_timers() { ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); }

bool wait_until(std::span<const Waitable> inputs, bool forever, std::int64_t deadline_ns) {
  pollfd fds[9];
  nfds_t count = 0;
  for (Waitable fd : inputs)
    if (fd != kNoWaitable && count < std::size(fds) - 1) fds[count++] = pollfd{fd, POLLIN, 0};
  if (!forever && monotonic_ns() >= deadline_ns) return false;
  if (count == 0 && !forever) {
    timespec at = to_timespec(deadline_ns);
    ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    return false;
  }
  // The deadline is a timer armed at its absolute instant and watched beside the inputs, not
  // ppoll's own time-out: a process stopped during the wait (SIGSTOP, then SIGCONT) has its
  // ppoll started again with a time-out that no longer counts the time it stood still, and the
  // wait then ends that much late.
  const int timer = forever ? -1 : deadline_timer();
  const bool timed = timer >= 0;
  if (timed) {
    const itimerspec at{timespec{0, 0}, to_timespec(deadline_ns)};
    ::timerfd_settime(timer, TFD_TIMER_ABSTIME, &at, nullptr);
    fds[count++] = pollfd{timer, POLLIN, 0};
  }
  timespec left{};
  if (!forever && !timed) left = to_timespec(std::max<std::int64_t>(0, deadline_ns - monotonic_ns()));
  const bool untimed = forever || timed;
  if (::ppoll(fds, count, untimed ? nullptr : &left, nullptr) <= 0) return false;
  bool input = false;
  for (nfds_t i = 0; i < count; ++i)
    if (fds[i].revents != 0 && !(timed && i == count - 1)) input = true;
  if (timed && fds[count - 1].revents != 0) {
    std::uint64_t expired = 0;
    // Emptied so that the next wait does not end at once; the count itself is not needed.
    [[maybe_unused]] const ssize_t got = ::read(timer, &expired, sizeof expired);
  }
  return input;
}

}  // namespace pc::host
