// The time-out in whole seconds of the system clock.
#include "seriale_fixture.h"

namespace seriale_test {
namespace {

// With a limit of n, TimeOutCheck answers 0 while the whole-second clock has moved 0 to n and 1
// from n + 1 on. The time-out starts at the top of a second, so machine time t reads as t
// whole seconds later.
TEST_F(SerialeTest, TimeOutCheckRunsOutOneWholeSecondAfterTheLimit) {
  const struct {
    std::uint8_t limit;
    pc::Micros at;
    std::int16_t expected;
  } cases[] = {
      {3, pc::Millis(0), 0},    {3, pc::Millis(1500), 0},    {3, pc::Millis(2500), 0},
      {3, pc::Millis(3500), 0}, {3, pc::Micros(3999000), 0}, {3, pc::Millis(4001), 1},
      {3, pc::Millis(9000), 1}, {0, pc::Millis(900), 0},     {0, pc::Millis(1001), 1},
  };
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << int(c.limit) << " at " << c.at.count() << " us");
    pc::Machine m(pc::TimeBase::simulated);
    std::int16_t result = -1;
    m.run([&] {
      zedra::InitTimeOut(c.limit);
      dos::delay(static_cast<unsigned>(c.at.count() / 1000));
      result = zedra::TimeOutCheck();
      return 0;
    });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(zedra::time_finito, c.limit);
    EXPECT_EQ(zedra::istante_corrente - zedra::istante_iniziale, c.at.count() / 1000000);
  }
}

}  // namespace
}  // namespace seriale_test
