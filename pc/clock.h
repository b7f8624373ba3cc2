// The machine clock and its event queue.
//
// Simulated time only moves when the machine is pumped (each port access costs a little, a
// delay jumps ahead, device events run in time order). Real time follows the host's monotonic
// clock; the machine still runs events in time order at its pump points.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "pc/time.h"

namespace pc {

enum class TimeBase { simulated, real };

class Clock {
 public:
  explicit Clock(TimeBase base);

  TimeBase base() const { return base_; }
  bool simulated() const { return base_ == TimeBase::simulated; }

  // The machine time the devices see now.
  Micros now() const { return now_; }
  // Sets the machine time; it never goes backwards.
  void set(Micros t);
  // Real time base: machine time the host clock has reached (simulated: now()).
  Micros host_now() const;

 private:
  TimeBase base_;
  Micros now_{0};
  std::int64_t host_origin_ns_ = 0;
};

using EventId = std::uint64_t;

// Device events in time order. Events due at the same time run in the order they were
// scheduled. The queue grows as needed and never drops an event.
class EventQueue {
 public:
  EventId schedule(Micros at, std::function<void()> fn);
  void cancel(EventId id);
  bool empty() const;
  // Due time of the earliest event that is still live; only valid when !empty().
  Micros next_time() const;
  // Removes and runs the earliest event; the clock is set to its due time first, so an event
  // scheduled from inside it counts from that due time.
  void run_next(Clock& clock);

 private:
  struct Entry {
    Micros at;
    EventId id;
    std::function<void()> fn;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.at != b.at ? a.at > b.at : a.id > b.id;
    }
  };
  void drop_cancelled() const;

  mutable std::priority_queue<Entry, std::vector<Entry>, Later> queue_;
  mutable std::vector<EventId> cancelled_;
  EventId next_id_ = 1;
};

}  // namespace pc
