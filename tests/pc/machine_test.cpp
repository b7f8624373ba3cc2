#include <gtest/gtest.h>

#include "pc/dos.h"
#include "pc/machine.h"

namespace {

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

}  // namespace
