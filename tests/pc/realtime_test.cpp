// A real-time machine: it keeps the pace of simulated time, runs its events when the host
// reaches them, and sleeps while it waits instead of spinning.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "tests/support/case_name.h"

namespace {

using pc::Micros;
using pc::Millis;

constexpr std::uint16_t kLsr = 0x3FD;
constexpr std::uint8_t kDataReady = 0x01;

// The processor time this thread has used.
Micros ThreadCpu() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return Micros(u.ru_utime.tv_sec * 1000000LL + u.ru_utime.tv_usec + u.ru_stime.tv_sec * 1000000LL +
                u.ru_stime.tv_usec);
}

// A run of delays ends at the same machine time as in simulated time: the host's lateness in
// ending each wait is not added to the program's time, so real time keeps the simulated pace.
// The pace is the host's since the machine's clock started, not since the program's first
// line: a host that was busy in between has the machine behind at once, and its first delays
// make that up.
TEST(RealTime, DelaysKeepTheSimulatedPace) {
  pc::Machine m(pc::TimeBase::real);
  Micros host_end{0};
  m.run([&] {
    for (int i = 0; i < 100; ++i) dos::delay(2);
    host_end = m.clock().host_now();
    return 0;
  });
  EXPECT_EQ(m.now(), Millis(200));
  EXPECT_GE(host_end, Millis(200) - Micros(500));
}

// A program that counts its own delays between looks at a port (the tool's answer wait does)
// has waited as long as in simulated time, however far off the next event lies: the machine
// sleeps in the delays, never in the looks between them. A sleep in the looks would add up to
// 50 ms at a time (the run took 140 ms so); a small, busy host may add some as the machine
// catches up with it, but not one such sleep.
TEST(RealTime, LooksBetweenDelaysDoNotStretchThem) {
  pc::Machine m(pc::TimeBase::real);
  m.events().schedule(Millis(500), [] {});
  m.run([&] {
    for (int i = 0; i < 30; ++i) {
      for (int look = 0; look < 4; ++look) dos::inportb(kLsr);
      dos::kbhit();
      dos::delay(1);
    }
    return 0;
  });
  EXPECT_LT(m.now(), Millis(75));
}

// How late the host itself wakes a thread that asks for the finest timer precision and sleeps
// to absolute deadlines one byte time apart: the best a machine can do on this host, now. The
// tenth of the wakes that came soonest: on a loaded host it varies less than the median.
Micros HostWakeLateness() {
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  std::vector<Micros> lateness;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  std::int64_t deadline = t.tv_sec * 1000000000LL + t.tv_nsec;
  for (int i = 0; i < 100; ++i) {
    deadline += 2083000;
    timespec at{static_cast<time_t>(deadline / 1000000000LL), static_cast<long>(deadline % 1000000000LL)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    clock_gettime(CLOCK_MONOTONIC, &t);
    lateness.push_back(Micros((t.tv_sec * 1000000000LL + t.tv_nsec - deadline) / 1000));
  }
  std::sort(lateness.begin(), lateness.end());
  return lateness[lateness.size() / 10];
}

// Events chained one byte time apart (a line at 4800 baud) run when the host reaches their due
// time: no later than the host itself can wake a thread, rather than the tens of microseconds
// a default timer slack and sleeps measured from "now" add.
TEST(RealTime, EventsRunWhenTheHostReachesThem) {
  pc::Machine m(pc::TimeBase::real);
  constexpr Micros kByteTime{2083};
  std::vector<Micros> lateness;
  std::function<void()> byte = [&] {
    lateness.push_back(m.clock().host_now() - m.now());
    if (lateness.size() < 100) m.events().schedule(m.now() + kByteTime, byte);
  };
  m.run([&] {
    m.events().schedule(m.now() + kByteTime, byte);
    dos::delay(250);
    return 0;
  });
  ASSERT_EQ(lateness.size(), 100u);
  EXPECT_EQ(m.now(), Millis(250));
  std::sort(lateness.begin(), lateness.end());
  EXPECT_GE(lateness.front(), Micros(0)) << "an event ran before the host reached it";
  const Micros host = HostWakeLateness();
  EXPECT_LT(lateness[lateness.size() / 10], host + Micros(35))
      << "the host itself wakes " << host.count() << " us late";
}

// The ways a program waits, each ended by an event 300 ms on: a key, a delay, the serial
// driver's poll of the line status and the time of day (its search for the unit). A poll costs
// machine time as in simulated time, so the machine runs ahead of the host and waits for it.
struct Wait {
  const char* name;
  std::function<void()> program;
  double max_cpu_share;
};
void PrintTo(const Wait& wait, std::ostream* out) { *out << wait.name; }

class RealTimeWait : public ::testing::TestWithParam<Wait> {};

// A machine that waits sleeps until the next event instead of spinning: it uses almost no
// processor time, ends its wait when the event comes (as soon as a busy host wakes it, which
// the machine's time then follows: well before a later look, such as at the next second of
// the time of day, would have ended it), and never runs more than kRealLead ahead of the host.
TEST_P(RealTimeWait, SleepsUntilTheEventThatEndsIt) {
#ifdef ZEDRA_SANITIZED
  GTEST_SKIP() << "a sanitized build is too slow to be timed";
#endif
  pc::Machine m(pc::TimeBase::real);
  constexpr Micros kEnd = Millis(300);
  constexpr Micros kWakeMargin = Millis(60);  // how late a small, busy host may wake it
  m.events().schedule(kEnd, [&] {
    m.keyboard().press('k');
    m.com(0).receive(0x55, false);
  });
  Micros cpu{0}, host_end{0};
  m.run([&] {
    Micros cpu_start = ThreadCpu();
    GetParam().program();
    host_end = m.clock().host_now();
    cpu = ThreadCpu() - cpu_start;
    return 0;
  });
  EXPECT_GE(host_end, kEnd - pc::Machine::kRealLead);
  EXPECT_LT(host_end, kEnd + kWakeMargin);
  EXPECT_GE(m.now(), kEnd);
  EXPECT_LT(m.now(), kEnd + kWakeMargin);
  EXPECT_LT(static_cast<double>(cpu.count()) / static_cast<double>(host_end.count()), GetParam().max_cpu_share)
      << "processor time " << cpu.count() << " us in " << host_end.count() << " us";
}

INSTANTIATE_TEST_SUITE_P(Waits, RealTimeWait,
                         ::testing::Values(Wait{"key", [] { dos::getch(); }, 0.01},
                                           Wait{"delay", [] { dos::delay(300); }, 0.01},
                                           Wait{"line_status_and_time_of_day",
                                                [] {
                                                  while (!(dos::inportb(kLsr) & kDataReady)) dos::time();
                                                },
                                                0.02}),
                         test_support::CaseName());

}  // namespace
