// The machine clock and its event queue.
//
// Simulated time only moves when the machine is pumped (each port access costs a little, a
// delay jumps ahead, device events run in time order). Real time follows the host's monotonic
// clock; the machine still runs events in time order at its pump points, and between them it
// waits on the clock: until the host reaches a machine time, or until one of the host inputs the
// clock watches (a serial device, the window) has something for the machine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/host/waitable.h"
#include "pc/machine_time.h"

namespace pc {

enum class TimeBase { simulated, real };

// Something on the host that can wake a real-time machine that waits: a descriptor that becomes
// readable (or reports a hang-up) on a POSIX host, an object that becomes signalled on Windows,
// when there is something for the machine to take.
class HostInput {
 public:
  virtual ~HostInput() = default;
  // What to wait on now; host::kNoWaitable while there is none (a device that has gone).
  virtual host::Waitable input_fd() const = 0;
};

class Clock {
 public:
  // No deadline: a wait that only host input (or a signal) ends.
  static constexpr Micros kNever = Micros::max();

  // A real-time clock also asks the host for its finest timer precision, so that a wait ends
  // when its deadline comes rather than up to 50 us (Linux) or a 15.6 ms tick (Windows) later.
  explicit Clock(TimeBase base);

  bool simulated() const { return base_ == TimeBase::simulated; }

  // The machine time the devices see now.
  Micros now() const { return now_; }
  // Sets the machine time; it never goes backwards.
  void set(Micros t) { now_ = std::max(now_, t); }
  // Real time base: machine time the host clock has reached (simulated: now()).
  Micros host_now() const;
  // The host's time of day, in microseconds since 1970, when the clock started (simulated: 0).
  std::int64_t wall_origin_us() const { return wall_origin_us_; }

  // Real time: the inputs a wait ends for. An input stays watched until unwatch(); its
  // descriptor is asked for at every wait, so it may change (a device opened again).
  void watch(HostInput& input);
  void unwatch(HostInput& input);

  // Real time: waits until the host clock reaches machine time `until` (kNever: no deadline), or
  // until a watched input is readable, or a signal arrives. The deadline is absolute on the
  // monotonic clock: a wait cut short and started again ends at the same instant. True when an
  // input ended it. Simulated: returns false at once.
  bool wait_until(Micros until);

 private:
  TimeBase base_;
  Micros now_{0};
  std::int64_t host_origin_ns_ = 0;
  std::int64_t wall_origin_us_ = 0;
  std::vector<HostInput*> inputs_;
};

using EventId = std::uint64_t;

// Device events in time order. Events due at the same time run in the order they were
// scheduled. The queue grows as needed and never drops an event.
class EventQueue {
 public:
  EventId schedule(Micros at, std::function<void()> fn);
  void cancel(EventId id);
  bool empty() const {
    drop_cancelled();
    return heap_.empty();
  }
  // Due time of the earliest event that is still live; only valid when !empty().
  Micros next_time() const {
    drop_cancelled();
    return heap_.front().at;
  }
  // Whether a live event is due by `t`: the look of every pump point, in one call.
  [[gnu::always_inline]] bool due_by(Micros t) const {
    drop_cancelled();
    return !heap_.empty() && heap_.front().at <= t;
  }
  // The due time of the earliest live event, Clock::kNever when there is none.
  Micros next_time_or_never() const { return empty() ? Clock::kNever : heap_.front().at; }
  // Removes and runs the earliest event; the clock is set to its due time first, so an event
  // scheduled from inside it counts from that due time.
  void run_next(Clock& clock);
  // Changes with every event scheduled and every event run: whether anything happened on the
  // queue between two looks.
  std::uint64_t serial() const { return next_id_ + runs_; }

 private:
  struct Entry {
    Micros at;
    EventId id;
    std::function<void()> fn;
  };
  // The order of a max-heap whose top is the earliest event.
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.at != b.at ? a.at > b.at : a.id > b.id; }
  };
  // Every pump point looks at the queue, and events are seldom cancelled: the look costs a
  // test until one is.
  void drop_cancelled() const {
    if (!cancelled_.empty()) drop_cancelled_at_top();
  }
  void drop_cancelled_at_top() const;
  // Takes the earliest event off the heap.
  Entry pop() const;

  mutable std::vector<Entry> heap_;  // a heap by Later
  mutable std::vector<EventId> cancelled_;
  EventId next_id_ = 1;
  std::uint64_t runs_ = 0;
};

}  // namespace pc
