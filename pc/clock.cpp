#include "pc/clock.h"

#include <algorithm>

namespace pc {

namespace {
std::int64_t host_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

Clock::Clock(TimeBase base) : base_(base), host_origin_ns_(host_ns()) {}

void Clock::set(Micros t) { now_ = std::max(now_, t); }

Micros Clock::host_now() const {
  if (simulated()) return now_;
  return Micros((host_ns() - host_origin_ns_) / 1000);
}

EventId EventQueue::schedule(Micros at, std::function<void()> fn) {
  EventId id = next_id_++;
  queue_.push(Entry{at, id, std::move(fn)});
  return id;
}

void EventQueue::cancel(EventId id) { cancelled_.push_back(id); }

void EventQueue::drop_cancelled() const {
  while (!queue_.empty()) {
    auto it = std::find(cancelled_.begin(), cancelled_.end(), queue_.top().id);
    if (it == cancelled_.end()) return;
    cancelled_.erase(it);
    queue_.pop();
  }
}

bool EventQueue::empty() const {
  drop_cancelled();
  return queue_.empty();
}

Micros EventQueue::next_time() const {
  drop_cancelled();
  return queue_.top().at;
}

void EventQueue::run_next(Clock& clock) {
  drop_cancelled();
  Entry e = queue_.top();
  queue_.pop();
  clock.set(e.at);
  e.fn();
}

}  // namespace pc
