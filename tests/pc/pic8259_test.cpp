// The master 8259: mask register, priorities, in-service levels and the end of interrupt.
#include <gtest/gtest.h>

#include "pc/pic8259.h"

namespace {

using pc::Pic8259;

std::uint8_t pending_vector(const Pic8259& pic) {
  std::uint8_t v = 0;
  return pic.pending(&v) ? v : 0;
}

TEST(Pic8259, BiosLeavesBothSerialLinesMasked) {
  Pic8259 pic;
  EXPECT_EQ(pic.in(Pic8259::kMaskPort), Pic8259::kBiosMask);
  pic.set_line(3, true);
  pic.set_line(4, true);
  EXPECT_EQ(pending_vector(pic), 0);
}

TEST(Pic8259, UnmaskedLineGivesItsVector) {
  Pic8259 pic;
  pic.out(Pic8259::kMaskPort, 0xEF);  // IRQ 4 open
  pic.set_line(4, true);
  EXPECT_EQ(pending_vector(pic), 0x0C);
  pic.out(Pic8259::kMaskPort, 0xFF);
  EXPECT_EQ(pending_vector(pic), 0) << "masked again";
}

TEST(Pic8259, LowerLevelWaitsWhileAHigherIsInServiceAndEoiEndsTheHighest) {
  Pic8259 pic;
  pic.out(Pic8259::kMaskPort, 0x00);
  pic.set_line(3, true);
  pic.set_line(4, true);
  ASSERT_EQ(pending_vector(pic), 0x0B) << "IRQ 3 comes before IRQ 4";
  pic.acknowledge(0x0B);
  pic.set_line(3, false);
  EXPECT_EQ(pending_vector(pic), 0) << "IRQ 4 waits for the end of IRQ 3";
  pic.out(Pic8259::kCommandPort, 0x20);
  EXPECT_EQ(pic.in_service(), 0);
  EXPECT_EQ(pending_vector(pic), 0x0C);
}

TEST(Pic8259, LineStillHighAfterTheEndOfInterruptAsksAgain) {
  Pic8259 pic;
  pic.out(Pic8259::kMaskPort, 0x00);
  pic.set_line(4, true);
  pic.acknowledge(0x0C);
  pic.out(Pic8259::kCommandPort, 0x20);
  EXPECT_EQ(pending_vector(pic), 0x0C);
  pic.acknowledge(0x0C);
  pic.set_line(4, false);
  pic.out(Pic8259::kCommandPort, 0x20);
  EXPECT_EQ(pending_vector(pic), 0);
}

TEST(Pic8259, Ocw3SelectsInServiceOrRequestsForCommandPortReads) {
  Pic8259 pic;
  pic.out(Pic8259::kMaskPort, 0x00);
  pic.set_line(3, true);
  pic.set_line(4, true);
  pic.acknowledge(0x0B);
  EXPECT_EQ(pic.in(Pic8259::kCommandPort), 0x18) << "requests by default";
  pic.out(Pic8259::kCommandPort, 0x0B);
  EXPECT_EQ(pic.in(Pic8259::kCommandPort), 0x08);
  pic.out(Pic8259::kCommandPort, 0x0A);
  EXPECT_EQ(pic.in(Pic8259::kCommandPort), 0x18);
}

}  // namespace

namespace {

// After ICW1 the mask port takes the initialisation words first; only the write after them
// is a mask again.
TEST(Pic8259, InitialisationWordsAreNotTakenForTheMask) {
  struct Case {
    std::uint8_t icw1;
    int words;  // ICW2 to ICW4 that follow
  } cases[] = {{0x11, 3}, {0x13, 2}, {0x10, 2}, {0x12, 1}};
  for (const Case& c : cases) {
    Pic8259 pic;
    pic.out(Pic8259::kCommandPort, c.icw1);
    for (int i = 0; i < c.words; ++i) pic.out(Pic8259::kMaskPort, 0x08);
    EXPECT_EQ(pic.in(Pic8259::kMaskPort), 0x00) << std::hex << int(c.icw1);
    pic.out(Pic8259::kMaskPort, 0xE7);
    EXPECT_EQ(pic.in(Pic8259::kMaskPort), 0xE7) << std::hex << int(c.icw1);
    pic.set_line(3, true);
    EXPECT_EQ(pending_vector(pic), 0x0B) << "the base vector stays 0x08";
  }
}

}  // namespace
