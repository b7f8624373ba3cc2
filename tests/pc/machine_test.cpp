#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace {

// What the serial handler below saw each time it ran.
struct HandlerLog {
  int runs = 0;
  bool interrupts_were_enabled = false;
  std::uint8_t in_service = 0;
} g_log;

void SerialHandler() {
  pc::Machine& m = pc::Machine::current();
  ++g_log.runs;
  g_log.interrupts_were_enabled = m.cpu().interrupts_enabled();
  g_log.in_service = m.pic().in_service();
  dos::inportb(0x3FA);  // the report of THRE clears it
  dos::outportb(0x20, 0x20);
}

// A THRE interrupt of the first port is delivered only when the interrupt flag is set, IRQ 4 is
// unmasked, OUT2 is on and a vector is installed; once the missing condition is supplied, the
// waiting interrupt is taken.
TEST(Machine, SerialInterruptIsDeliveredOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* missing;
    bool flag, unmasked, out2, vector;
  };
  const Case cases[] = {
      {"nothing", true, true, true, true},    {"interrupt flag", false, true, true, true},
      {"unmasking", true, false, true, true}, {"OUT2", true, true, false, true},
      {"vector", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    g_log = {};
    pc::Machine m(pc::TimeBase::simulated);
    int before = -1;
    m.run([&] {
      if (c.vector) dos::setvect(0x0C, SerialHandler);
      if (!c.flag) dos::disable();
      dos::outportb(0x3FC, c.out2 ? 0x0B : 0x03);
      if (c.unmasked) dos::outportb(0x21, dos::inportb(0x21) & 0xEF);
      dos::outportb(0x3F9, 0x02);  // THRE interrupt on an empty transmitter: pending at once
      dos::delay(5);
      before = g_log.runs;
      if (!c.flag) dos::enable();
      if (!c.unmasked) dos::outportb(0x21, dos::inportb(0x21) & 0xEF);
      if (!c.out2) dos::outportb(0x3FC, 0x0B);
      if (!c.vector) dos::setvect(0x0C, SerialHandler);
      dos::delay(5);
      return 0;
    });
    if (c.vector) {
      EXPECT_EQ(before, c.flag && c.unmasked && c.out2 ? 1 : 0);
      EXPECT_EQ(g_log.runs, 1);
    } else {
      // The BIOS's own handler took it and ended it; nothing is left to deliver.
      EXPECT_EQ(before, 0);
      EXPECT_EQ(m.pic().in_service(), 0);
    }
    if (g_log.runs) {
      EXPECT_FALSE(g_log.interrupts_were_enabled);
      EXPECT_EQ(g_log.in_service, 0x10);
    }
    EXPECT_TRUE(m.cpu().interrupts_enabled());
  }
}

TEST(Machine, DelayJumpsSimulatedTime) {
  pc::Machine m(pc::TimeBase::simulated);
  int status = m.run([] {
    dos::delay(1500);
    return 7;
  });
  EXPECT_EQ(status, 7);
  EXPECT_GE(m.now(), pc::Millis(1500));
  EXPECT_LT(m.now(), pc::Millis(1501));
}

TEST(Machine, ExitUnwindsWithItsCode) {
  pc::Machine m(pc::TimeBase::simulated);
  bool after = false;
  int status = m.run([&] {
    dos::exit(3);
    after = true;
    return 0;
  });
  EXPECT_EQ(status, 3);
  EXPECT_FALSE(after);
  EXPECT_EQ(m.last_stop().why, pc::MachineStop::Why::exit);
}

TEST(Machine, WaitingForAKeyThatNeverComesStops) {
  pc::Machine m(pc::TimeBase::simulated);
  m.keyboard().press('a');
  int got = 0;
  int status = m.run([&] {
    got = dos::getch();
    dos::getch();
    return 0;
  });
  EXPECT_EQ(got, 'a');
  EXPECT_EQ(status, pc::kStatusScriptDone);
}

// The first port set up to interrupt on THRE through IRQ 4 with SerialHandler; the THRE cause
// is pending as soon as IER asks for it, the transmitter being empty.
void SetUpThreInterrupt() {
  dos::setvect(0x0C, SerialHandler);
  dos::outportb(0x3FC, 0x0B);  // OUT2
  dos::outportb(0x21, dos::inportb(0x21) & 0xEF);
}

pc::Micros g_handled_at{-1};
void TimedSerialHandler() {
  g_handled_at = pc::Machine::current().now();
  SerialHandler();
}

// An interrupt that a port write makes pending just before a delay is taken at once, as a PC
// takes it, and not when the delay ends.
TEST(Machine, AnInterruptMadePendingJustBeforeADelayIsTakenAtOnce) {
  g_log = {};
  g_handled_at = pc::Micros(-1);
  pc::Machine m(pc::TimeBase::simulated);
  pc::Micros before{};
  m.run([&] {
    SetUpThreInterrupt();
    dos::setvect(0x0C, TimedSerialHandler);
    dos::outportb(0x3F9, 0x02);
    before = m.now();
    dos::delay(50);
    return 0;
  });
  EXPECT_EQ(g_log.runs, 1);
  EXPECT_EQ(g_handled_at, before);
}

// A request withdrawn before the CPU takes it is never served: the THRE cause, pending while
// interrupts are off, is switched off again (IER 0), so the UART's line falls; when interrupts
// come back on, no handler runs for it.
TEST(Machine, ARequestWithdrawnBeforeItIsTakenIsNeverServed) {
  g_log = {};
  pc::Machine m(pc::TimeBase::simulated);
  m.run([&] {
    SetUpThreInterrupt();
    dos::disable();
    dos::outportb(0x3F9, 0x02);
    dos::delay(1);
    dos::outportb(0x3F9, 0x00);
    dos::enable();
    dos::delay(5);
    return 0;
  });
  EXPECT_EQ(g_log.runs, 0);
  EXPECT_EQ(m.pic().in_service(), 0);
}

// An event due exactly where a delay ends has run, at its own time, when the delay returns;
// one due a microsecond later has not.
TEST(Machine, AnEventDueExactlyWhenADelayEndsHasRunByThen) {
  pc::Machine m(pc::TimeBase::simulated);
  pc::Micros ran_at{-1}, later_at{-1}, end{};
  bool seen = false, later_seen = true;
  m.run([&] {
    end = m.now() + pc::Millis(5);
    m.events().schedule(end, [&] { ran_at = m.now(); });
    m.events().schedule(end + pc::Micros(1), [&] { later_at = m.now(); });
    dos::delay(5);
    seen = ran_at >= pc::Micros(0);
    later_seen = later_at >= pc::Micros(0);
    return 0;
  });
  EXPECT_TRUE(seen);
  EXPECT_FALSE(later_seen);
  EXPECT_EQ(ran_at, end);
}

// Bytes the receive handler below took, and whether it saw an overrun.
std::vector<std::uint8_t> g_taken;
bool g_overrun = false;

void ReceiveHandler() {
  std::uint8_t lsr = dos::inportb(0x3FD);
  if (lsr & 0x02) g_overrun = true;
  if (lsr & 0x01) g_taken.push_back(dos::inportb(0x3F8));
  dos::outportb(0x20, 0x20);
}

// When the host leaves a real-time machine unpumped for longer than a few byte times, it
// catches up in small steps: received bytes are still served one by one, as a PC's handler
// serves them, instead of arriving on top of each other inside the handler.
TEST(Machine, LateRealTimeMachineCatchesUpWithoutOverrunningTheUart) {
  g_taken.clear();
  g_overrun = false;
  pc::Machine m(pc::TimeBase::real);
  m.run([&] {
    dos::outportb(0x3FB, 0x80);
    dos::outportb(0x3F8, 12);  // 9600 baud: a byte every 1041 us
    dos::outportb(0x3F9, 0);
    dos::outportb(0x3FB, 0x03);
    dos::outportb(0x3FC, 0x0B);
    dos::setvect(0x0C, ReceiveHandler);
    dos::outportb(0x21, dos::inportb(0x21) & 0xEF);
    dos::outportb(0x3F9, 0x01);
    for (std::uint8_t b : {0x11, 0x22, 0x33, 0x44}) m.com(0).receive(b, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the host stalls the machine
    dos::delay(10);
    return 0;
  });
  EXPECT_EQ(g_taken, (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_FALSE(g_overrun);
}

}  // namespace
