// The master 8259: edge-triggered requests, mask register, priorities, in-service levels and the
// end of interrupt.
#include <gtest/gtest.h>

#include "pc/pic8259.h"
#include "tests/support/case_name.h"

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

// A non-specific end of interrupt ends only the highest level in service: with IRQ 3 nested in
// IRQ 4, the first ends IRQ 3 and leaves IRQ 4 in service, the second ends IRQ 4.
TEST(Pic8259, NonSpecificEoiOfANestedInterruptEndsOnlyTheNestedLevel) {
  Pic8259 pic;
  pic.out(Pic8259::kMaskPort, 0x00);
  pic.set_line(4, true);
  ASSERT_EQ(pending_vector(pic), 0x0C);
  pic.acknowledge(0x0C);
  pic.set_line(3, true);
  ASSERT_EQ(pending_vector(pic), 0x0B) << "IRQ 3 outranks IRQ 4 and nests";
  pic.acknowledge(0x0B);
  ASSERT_EQ(pic.in_service(), 0x18);
  pic.out(Pic8259::kCommandPort, 0x20);
  EXPECT_EQ(pic.in_service(), 0x10) << "IRQ 4 still in service";
  pic.out(Pic8259::kCommandPort, 0x20);
  EXPECT_EQ(pic.in_service(), 0x00);
}

// The PC's BIOS programs the 8259 edge-triggered: a request is latched when the line rises,
// and a line that is still high after the end of interrupt raises nothing new.
TEST(Pic8259, LineStillHighAfterTheEndOfInterruptRaisesNothingNew) {
  Pic8259 pic;
  pic.out(Pic8259::kMaskPort, 0x00);
  pic.set_line(4, true);
  ASSERT_EQ(pending_vector(pic), 0x0C);
  pic.acknowledge(0x0C);
  pic.out(Pic8259::kCommandPort, 0x20);
  EXPECT_EQ(pending_vector(pic), 0) << "no new edge";
  pic.set_line(4, true);
  EXPECT_EQ(pending_vector(pic), 0) << "a level set again without falling is no edge";
  pic.set_line(4, false);
  pic.set_line(4, true);
  EXPECT_EQ(pending_vector(pic), 0x0C) << "the line fell and rose again";
}

// What becomes of a rising edge before the CPU takes it.
struct CasoFronte {
  const char* nome;
  std::uint8_t mask_at_edge;  // the mask when the line rises
  bool falls_before_taken;    // the line goes low again before the request is taken
  bool in_service_at_edge;    // IRQ 4 is being served when the line rises
  std::uint8_t pending;       // the vector given once the mask is open and nothing is in service
};

class Fronte : public testing::TestWithParam<CasoFronte> {};

TEST_P(Fronte, IsLatchedUntilTakenWhileTheLineStaysHigh) {
  const CasoFronte& c = GetParam();
  Pic8259 pic;
  pic.out(Pic8259::kMaskPort, c.mask_at_edge);
  if (c.in_service_at_edge) {
    pic.set_line(4, true);
    pic.acknowledge(0x0C);
    pic.set_line(4, false);
  }
  pic.set_line(4, true);
  if (c.falls_before_taken) pic.set_line(4, false);
  pic.out(Pic8259::kMaskPort, 0x00);
  if (c.in_service_at_edge) {
    EXPECT_EQ(pending_vector(pic), 0) << "waits for the end of the interrupt being served";
    pic.out(Pic8259::kCommandPort, 0x20);
  }
  EXPECT_EQ(pending_vector(pic), c.pending);
}

INSTANTIATE_TEST_SUITE_P(Casi, Fronte,
                         testing::Values(CasoFronte{"open_line", 0x00, false, false, 0x0C},
                                         CasoFronte{"edge_while_masked_is_kept", 0xFF, false, false, 0x0C},
                                         CasoFronte{"edge_while_in_service_is_kept", 0x00, false, true, 0x0C},
                                         CasoFronte{"line_low_again_withdraws_it", 0x00, true, false, 0},
                                         CasoFronte{"masked_and_low_again", 0xFF, true, false, 0}),
                         test_support::CaseName());

// Which request the CPU is given, by the lines raised, the mask and the level in service.
struct CasoPriorita {
  const char* nome;
  std::uint8_t lines;  // raised after `in_service` was taken
  std::uint8_t mask;
  int in_service;        // the IRQ being served, -1 for none
  std::uint8_t pending;  // the vector given, 0 for none
};

class Priorita : public testing::TestWithParam<CasoPriorita> {};

TEST_P(Priorita, TheLowestOpenRequestAboveEveryLevelInServiceIsGiven) {
  const CasoPriorita& c = GetParam();
  Pic8259 pic;
  pic.out(Pic8259::kMaskPort, 0x00);
  if (c.in_service >= 0) {
    pic.set_line(c.in_service, true);
    pic.acknowledge(static_cast<std::uint8_t>(Pic8259::kVectorBase + c.in_service));
    pic.set_line(c.in_service, false);
  }
  pic.out(Pic8259::kMaskPort, c.mask);
  for (int irq = 0; irq < 8; ++irq)
    if (c.lines & (1u << irq)) pic.set_line(irq, true);
  EXPECT_EQ(pending_vector(pic), c.pending);
}

INSTANTIATE_TEST_SUITE_P(Casi, Priorita,
                         testing::Values(CasoPriorita{"nothing_raised", 0x00, 0x00, -1, 0},
                                         CasoPriorita{"irq_0_first_of_all", 0xFF, 0x00, -1, 0x08},
                                         CasoPriorita{"irq_7_alone", 0x80, 0x00, -1, 0x0F},
                                         CasoPriorita{"masked_lower_leaves_the_next", 0x18, 0x08, -1, 0x0C},
                                         CasoPriorita{"all_masked", 0x18, 0xFF, -1, 0},
                                         CasoPriorita{"higher_interrupts_a_lower_in_service", 0x08, 0x00, 4, 0x0B},
                                         CasoPriorita{"same_level_waits_for_its_end", 0x10, 0x00, 4, 0},
                                         CasoPriorita{"lower_waits_for_a_higher_in_service", 0x20, 0x00, 4, 0},
                                         CasoPriorita{"higher_given_though_lower_wait", 0x39, 0x01, 4, 0x0B},
                                         CasoPriorita{"irq_0_in_service_holds_all", 0xFE, 0x00, 0, 0}),
                         test_support::CaseName());

// After an initialisation a line that was already high must fall and rise again; with ICW1's
// level bit (LTIM) a line that stays high asks again after every end of interrupt.
TEST(Pic8259, InitialisationChoosesEdgeOrLevelAndForgetsOldEdges) {
  const struct {
    const char* mode;
    std::uint8_t icw1;
    std::uint8_t pending_after_init, pending_after_eoi;
  } cases[] = {{"edge", 0x11, 0, 0}, {"level", 0x19, 0x0C, 0x0C}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Pic8259 pic;
    pic.set_line(4, true);
    pic.out(Pic8259::kCommandPort, c.icw1);
    for (int i = 0; i < 3; ++i) pic.out(Pic8259::kMaskPort, 0x08);  // ICW2 to ICW4
    pic.out(Pic8259::kMaskPort, 0x00);
    EXPECT_EQ(pending_vector(pic), c.pending_after_init);
    pic.set_line(4, false);
    pic.set_line(4, true);
    ASSERT_EQ(pending_vector(pic), 0x0C);
    pic.acknowledge(0x0C);
    pic.out(Pic8259::kCommandPort, 0x20);
    EXPECT_EQ(pending_vector(pic), c.pending_after_eoi);
  }
}

TEST(Pic8259, Ocw3SelectsInServiceOrRequestsForCommandPortReads) {
  Pic8259 pic;
  pic.out(Pic8259::kMaskPort, 0x00);
  pic.set_line(3, true);
  pic.set_line(4, true);
  pic.acknowledge(0x0B);
  EXPECT_EQ(pic.in(Pic8259::kCommandPort), 0x10) << "requests by default; the one taken has left them";
  pic.out(Pic8259::kCommandPort, 0x0B);
  EXPECT_EQ(pic.in(Pic8259::kCommandPort), 0x08);
  pic.out(Pic8259::kCommandPort, 0x0A);
  EXPECT_EQ(pic.in(Pic8259::kCommandPort), 0x10);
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
