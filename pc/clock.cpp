#include "pc/clock.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pc {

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

Clock::Clock(TimeBase base) : base_(base) {
  if (simulated()) return;
  host_origin_ns_ = read_ns(CLOCK_MONOTONIC);
  wall_origin_us_ = read_ns(CLOCK_REALTIME) / 1000;
  // The default slack lets the kernel end each wait up to 50 us late, which a machine that
  // waits for every byte of its line would add up into its own pace.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  deadline_fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
}

Clock::~Clock() {
  if (deadline_fd_ >= 0) ::close(deadline_fd_);
}

Micros Clock::host_now() const {
  if (simulated()) return now_;
  return Micros((read_ns(CLOCK_MONOTONIC) - host_origin_ns_) / 1000);
}

void Clock::watch(HostInput& input) {
  if (std::find(inputs_.begin(), inputs_.end(), &input) == inputs_.end()) inputs_.push_back(&input);
}

void Clock::unwatch(HostInput& input) { std::erase(inputs_, &input); }

bool Clock::wait_until(Micros until) {
  if (simulated()) return false;
  pollfd fds[9];
  nfds_t count = 0;
  for (HostInput* input : inputs_) {
    int fd = input->input_fd();
    if (fd >= 0 && count < std::size(fds) - 1) fds[count++] = pollfd{fd, POLLIN, 0};
  }
  const bool forever = until == kNever;
  const std::int64_t deadline_ns = forever ? 0 : host_origin_ns_ + until.count() * 1000;
  if (!forever && read_ns(CLOCK_MONOTONIC) >= deadline_ns) return false;
  if (count == 0 && !forever) {
    timespec at = to_timespec(deadline_ns);
    ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    return false;
  }
  // The deadline is a timer armed at its absolute instant and watched beside the inputs, not
  // ppoll's own time-out: a process stopped during the wait (SIGSTOP, then SIGCONT) has its
  // ppoll started again with a time-out that no longer counts the time it stood still, and the
  // wait then ends that much late.
  const bool timed = !forever && deadline_fd_ >= 0;
  if (timed) {
    const itimerspec at{timespec{0, 0}, to_timespec(deadline_ns)};
    ::timerfd_settime(deadline_fd_, TFD_TIMER_ABSTIME, &at, nullptr);
    fds[count++] = pollfd{deadline_fd_, POLLIN, 0};
  }
  timespec left{};
  if (!forever && !timed) left = to_timespec(std::max<std::int64_t>(0, deadline_ns - read_ns(CLOCK_MONOTONIC)));
  const bool untimed = forever || timed;
  if (::ppoll(fds, count, untimed ? nullptr : &left, nullptr) <= 0) return false;
  bool input = false;
  for (nfds_t i = 0; i < count; ++i)
    if (fds[i].revents != 0 && !(timed && i == count - 1)) input = true;
  if (timed && fds[count - 1].revents != 0) {
    std::uint64_t expired = 0;
    // Emptied so that the next wait does not end at once; the count itself is not needed.
    [[maybe_unused]] const ssize_t got = ::read(deadline_fd_, &expired, sizeof expired);
  }
  return input;
}

EventId EventQueue::schedule(Micros at, std::function<void()> fn) {
  EventId id = next_id_++;
  heap_.push_back(Entry{at, id, std::move(fn)});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
  return id;
}

void EventQueue::cancel(EventId id) { cancelled_.push_back(id); }

EventQueue::Entry EventQueue::pop() const {
  std::pop_heap(heap_.begin(), heap_.end(), Later{});
  Entry e = std::move(heap_.back());
  heap_.pop_back();
  return e;
}

void EventQueue::drop_cancelled_at_top() const {
  while (!heap_.empty()) {
    auto it = std::find(cancelled_.begin(), cancelled_.end(), heap_.front().id);
    if (it == cancelled_.end()) return;
    cancelled_.erase(it);
    pop();
  }
}

void EventQueue::run_next(Clock& clock) {
  drop_cancelled();
  Entry e = pop();
  ++runs_;
  clock.set(e.at);
  e.fn();
}

}  // namespace pc
