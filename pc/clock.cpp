#include "pc/clock.h"

#include <algorithm>

#include "pc/host/host_clock.h"

namespace pc {

Clock::Clock(TimeBase base) : base_(base) {
  if (simulated()) return;
  host_origin_ns_ = host::monotonic_ns();
  wall_origin_us_ = host::wall_clock_us();
  host::request_fine_timers();
}

Micros Clock::host_now() const {
  if (simulated()) return now_;
  return Micros((host::monotonic_ns() - host_origin_ns_) / 1000);
}

void Clock::watch(HostInput& input) {
  if (std::find(inputs_.begin(), inputs_.end(), &input) == inputs_.end()) inputs_.push_back(&input);
}

void Clock::unwatch(HostInput& input) { std::erase(inputs_, &input); }

bool Clock::wait_until(Micros until) {
  if (simulated()) return false;
  host::Waitable waitables[8];
  std::size_t count = 0;
  for (HostInput* input : inputs_)
    if (count < std::size(waitables)) waitables[count++] = input->input_fd();
  const bool forever = until == kNever;
  const std::int64_t deadline_ns = forever ? 0 : host_origin_ns_ + until.count() * 1000;
  return host::wait_until(std::span(waitables, count), forever, deadline_ns);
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
