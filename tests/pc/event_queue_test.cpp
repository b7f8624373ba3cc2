// The event queue of the machine clock: time order, scheduling order at the same time, events
// cancelled before they run, and events scheduled from inside an event.
#include <gtest/gtest.h>

#include <string>

#include "pc/clock.h"

namespace {

using pc::Micros;

struct Queue {
  // Runs every event, noting each as "name@time".
  std::string run_all() {
    while (!events.empty()) events.run_next(clock);
    return log;
  }
  pc::EventId add(Micros at, const std::string& name) {
    return events.schedule(at, [this, name] { log += name + "@" + std::to_string(clock.now().count()) + " "; });
  }

  pc::Clock clock{pc::TimeBase::simulated};
  pc::EventQueue events;
  std::string log;
};

TEST(EventQueue, RunsByTimeAndByScheduleOrderAtTheSameTime) {
  Queue q;
  q.add(Micros(30), "c");
  q.add(Micros(10), "a1");
  q.add(Micros(20), "b");
  q.add(Micros(10), "a2");
  q.add(Micros(10), "a3");
  EXPECT_EQ(q.events.next_time(), Micros(10));
  EXPECT_EQ(q.run_all(), "a1@10 a2@10 a3@10 b@20 c@30 ");
  EXPECT_EQ(q.events.next_time_or_never(), pc::Clock::kNever);
}

TEST(EventQueue, CancelledEventsNeitherRunNorCountAsNext) {
  Queue q;
  const pc::EventId first = q.add(Micros(5), "first");
  q.add(Micros(7), "kept");
  const pc::EventId middle = q.add(Micros(7), "middle");
  q.add(Micros(7), "after");
  const pc::EventId last = q.add(Micros(9), "last");
  q.events.cancel(first);
  q.events.cancel(middle);
  EXPECT_EQ(q.events.next_time(), Micros(7));
  q.events.cancel(last);
  EXPECT_EQ(q.run_all(), "kept@7 after@7 ");
  EXPECT_TRUE(q.events.empty());
}

TEST(EventQueue, AnEventScheduledFromAnEventForTheSameTimeRunsAfterThoseWaiting) {
  Queue q;
  q.events.schedule(Micros(10), [&q] {
    q.log += "first ";
    q.add(q.clock.now(), "chained");
    q.add(q.clock.now() + Micros(1), "next");
  });
  q.add(Micros(10), "waiting");
  q.add(Micros(11), "later");
  EXPECT_EQ(q.run_all(), "first waiting@10 chained@10 later@11 next@11 ");
}

}  // namespace
