// The 8250 model against the chip's documented behaviour, in simulated time: one UART at the
// first port's address and IRQ, a scripted peer on its line, the clock moved by hand.
#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/pic8259.h"
#include "pc/uart8250.h"
#include "tests/support/test_peer.h"

namespace {

using pc::Micros;
using pc::Uart8250;

constexpr std::uint16_t kBase = 0x3F8;
constexpr int kIrq = 4;
constexpr Micros kBit4800{208};    // 24 / 115200 s
constexpr Micros kByte4800{2083};  // 10 bits of 8N1

class UartTest : public ::testing::Test {
 protected:
  UartTest() { uart.attach(peer); }

  void out(std::uint16_t reg, std::uint8_t v) { uart.out(kBase + reg, v); }
  std::uint8_t in(std::uint16_t reg) { return uart.in(kBase + reg); }

  // 4800 baud and the given line control, through the divisor latch.
  void program(std::uint8_t lcr = 0x03) {
    out(Uart8250::kLcr, 0x80 | lcr);
    out(Uart8250::kData, 24);
    out(Uart8250::kIer, 0);
    out(Uart8250::kLcr, lcr);
  }
  // Runs the device events due up to machine time t.
  void run_until(Micros t) {
    while (!events.empty() && events.next_time() <= t) events.run_next(clock);
    clock.set(t);
  }
  void run_for(Micros d) { run_until(clock.now() + d); }
  // Whether the PIC holds a request from the port's line: its line rose and the CPU has not
  // taken it since.
  bool requested() const { return (pic.requests() >> kIrq) & 1; }

  pc::Clock clock{pc::TimeBase::simulated};
  pc::EventQueue events;
  pc::Pic8259 pic;
  Uart8250 uart{1, kBase, kIrq, clock, events, pic};
  pc::TestPeer peer;
};

TEST_F(UartTest, DivisorLatchIsReachedOnlyWithDlabAndSetsTheFormatWhenDlabClears) {
  out(Uart8250::kIer, 0x05);
  const pc::LineFormat before = peer.format();
  out(Uart8250::kLcr, 0x83);
  out(Uart8250::kData, 0x18);
  out(Uart8250::kIer, 0x01);
  EXPECT_EQ(in(Uart8250::kData), 0x18);
  EXPECT_EQ(in(Uart8250::kIer), 0x01);
  EXPECT_EQ(peer.format(), before) << "the format settles only when DLAB clears";

  out(Uart8250::kLcr, 0x03);
  EXPECT_EQ(in(Uart8250::kIer), 0x05) << "the interrupt-enable register kept its value";
  EXPECT_EQ(uart.format().divisor, 0x118u);
  EXPECT_EQ(peer.format().divisor, 0x118u);
}

TEST_F(UartTest, LineControlGivesTheLineFormat) {
  struct Case {
    std::uint8_t lcr;
    int data_bits, stop_bits;
    pc::Parity parity;
    Micros byte_time;  // at 4800 baud
  };
  const Case cases[] = {
      {0x03, 8, 1, pc::Parity::none, Micros(2083)}, {0x02, 7, 1, pc::Parity::none, Micros(1875)},
      {0x00, 5, 1, pc::Parity::none, Micros(1458)}, {0x07, 8, 2, pc::Parity::none, Micros(2291)},
      {0x0B, 8, 1, pc::Parity::odd, Micros(2291)},  {0x1A, 7, 1, pc::Parity::even, Micros(2083)},
      {0x2B, 8, 1, pc::Parity::mark, Micros(2291)}, {0x3B, 8, 1, pc::Parity::space, Micros(2291)},
  };
  for (const Case& c : cases) {
    program(c.lcr);
    SCOPED_TRACE(testing::Message() << "LCR " << std::hex << int(c.lcr));
    EXPECT_EQ(peer.format().data_bits, c.data_bits);
    EXPECT_EQ(peer.format().stop_bits, c.stop_bits);
    EXPECT_EQ(peer.format().parity, c.parity);
    EXPECT_EQ(peer.format().baud(), 4800);
    EXPECT_EQ(peer.format().byte_time(), c.byte_time);
  }
}

TEST_F(UartTest, TransmitHoldingRegisterMovesToTheShiftRegisterThenTheByteTakesItsTime) {
  program();
  const Micros t0 = clock.now();
  out(Uart8250::kData, 0x41);
  EXPECT_EQ(in(Uart8250::kLsr) & (Uart8250::kThre | Uart8250::kTemt), 0);

  run_until(t0 + kBit4800 - Micros(1));
  EXPECT_FALSE(in(Uart8250::kLsr)&Uart8250::kThre);
  run_until(t0 + kBit4800);
  EXPECT_EQ(in(Uart8250::kLsr) & (Uart8250::kThre | Uart8250::kTemt), Uart8250::kThre)
      << "holding register empty, shift register still sending";

  run_until(t0 + kBit4800 + kByte4800 - Micros(1));
  EXPECT_TRUE(peer.received().empty());
  run_until(t0 + kBit4800 + kByte4800);
  ASSERT_EQ(peer.received().size(), 1u);
  EXPECT_EQ(peer.received()[0].byte, 0x41);
  EXPECT_EQ(peer.received()[0].at, t0 + kBit4800 + kByte4800);
  EXPECT_TRUE(in(Uart8250::kLsr)&Uart8250::kTemt);
}

TEST_F(UartTest, ByteWrittenWhileTheShiftRegisterSendsFollowsBackToBack) {
  program();
  out(Uart8250::kData, 0x01);
  run_for(kBit4800);
  out(Uart8250::kData, 0x02);  // into the holding register at once
  EXPECT_FALSE(in(Uart8250::kLsr)&Uart8250::kThre);
  run_for(3 * kByte4800);
  ASSERT_EQ(peer.received_bytes(), (pc::TestPeer::Bytes{0x01, 0x02}));
  EXPECT_EQ(peer.received()[1].at - peer.received()[0].at, kByte4800);
}

TEST_F(UartTest, ThreInterruptIsClearedByAThrWriteOrByTheIirReadThatReportsIt) {
  program();
  out(Uart8250::kMcr, 0x08);  // OUT2
  EXPECT_EQ(in(Uart8250::kIir), 0x01);
  out(Uart8250::kIer, 0x02);  // enabling it with the holding register empty raises it
  EXPECT_TRUE(requested());
  EXPECT_EQ(in(Uart8250::kIir), 0x02);
  EXPECT_FALSE(requested());
  EXPECT_EQ(in(Uart8250::kIir), 0x01);

  out(Uart8250::kData, 0x55);
  run_for(kBit4800);
  EXPECT_TRUE(requested()) << "THRE rose when the byte moved to the shift register";
  out(Uart8250::kData, 0x56);
  EXPECT_FALSE(requested());
  EXPECT_EQ(in(Uart8250::kIir), 0x01);
  run_for(kByte4800);
  EXPECT_EQ(in(Uart8250::kIir), 0x02);
}

TEST_F(UartTest, Out2GatesTheInterruptOntoTheIrqLine) {
  program();
  out(Uart8250::kIer, 0x02);
  ASSERT_TRUE(uart.interrupt_output());
  const struct {
    std::uint8_t mcr;
    bool line;
  } cases[] = {{0x00, false}, {0x07, false}, {0x08, true}, {0x0F, true}, {0x18, false} /* loopback */};
  for (auto c : cases) {
    out(Uart8250::kMcr, c.mcr);
    EXPECT_EQ(requested(), c.line) << "MCR " << int(c.mcr);
  }
}

TEST_F(UartTest, ReceivedByteSetsDataReadyUntilTheReceiveBufferIsRead) {
  program();
  peer.send({0x82});
  run_for(kByte4800);
  EXPECT_EQ(in(Uart8250::kLsr)&Uart8250::kDr, Uart8250::kDr);
  EXPECT_EQ(in(Uart8250::kLsr)&Uart8250::kDr, Uart8250::kDr) << "a line-status read leaves DR";
  EXPECT_EQ(in(Uart8250::kData), 0x82);
  EXPECT_EQ(in(Uart8250::kLsr)&Uart8250::kDr, 0);
}

TEST_F(UartTest, SecondByteBeforeTheFirstIsReadOverrunsAndReplacesIt) {
  program();
  peer.send({0x11, 0x22});
  run_for(2 * kByte4800);
  std::uint8_t lsr = in(Uart8250::kLsr);
  EXPECT_EQ(lsr & (Uart8250::kDr | Uart8250::kOe), Uart8250::kDr | Uart8250::kOe);
  EXPECT_EQ(in(Uart8250::kLsr)&Uart8250::kOe, 0) << "the line-status read cleared the error";
  EXPECT_EQ(in(Uart8250::kData), 0x22);
}

TEST_F(UartTest, ByteWithAFramingErrorSetsFeUntilTheLineStatusIsRead) {
  program();
  peer.send_framing_error(0x00);
  run_for(kByte4800);
  EXPECT_EQ(in(Uart8250::kLsr) & (Uart8250::kDr | Uart8250::kFe), Uart8250::kDr | Uart8250::kFe);
  EXPECT_EQ(in(Uart8250::kLsr)&Uart8250::kFe, 0);
  EXPECT_EQ(in(Uart8250::kData), 0x00);
}

TEST_F(UartTest, BytesHandedOverTogetherReachTheReceiverOneByteTimeApart) {
  program();
  for (std::uint8_t b : {0x01, 0x02, 0x03}) uart.receive(b, false);  // as a host device gives them
  const Micros t0 = clock.now();
  pc::TestPeer::Bytes got;
  for (int i = 0; i < 3; ++i) {
    run_until(t0 + i * kByte4800);
    ASSERT_TRUE(in(Uart8250::kLsr)&Uart8250::kDr) << "byte " << i << " due at " << (i * kByte4800).count();
    got.push_back(in(Uart8250::kData));
    run_until(t0 + i * kByte4800 + kByte4800 - Micros(1));
    EXPECT_FALSE(in(Uart8250::kLsr)&Uart8250::kDr) << "the next byte came early";
  }
  EXPECT_EQ(got, (pc::TestPeer::Bytes{0x01, 0x02, 0x03}));
  EXPECT_FALSE(in(Uart8250::kLsr)&Uart8250::kOe);
}

TEST_F(UartTest, IirReportsTheHighestCauseAndEachCauseHasItsOwnClearing) {
  program();
  out(Uart8250::kIer, 0x07);  // line status, received data, THRE
  in(Uart8250::kIir);         // THRE was raised by the enable; the report clears it
  out(Uart8250::kData, 0x01);
  peer.send_framing_error(0x99);
  run_for(kByte4800 + kBit4800);  // THRE rose, then the byte arrived

  EXPECT_EQ(in(Uart8250::kIir), 0x06);
  EXPECT_EQ(in(Uart8250::kIir), 0x06) << "reading IIR does not clear a line-status cause";
  in(Uart8250::kLsr);
  EXPECT_EQ(in(Uart8250::kIir), 0x04);
  EXPECT_EQ(in(Uart8250::kIir), 0x04) << "nor a received-data cause";
  in(Uart8250::kData);
  EXPECT_EQ(in(Uart8250::kIir), 0x02) << "THRE was kept while higher causes were reported";
  EXPECT_EQ(in(Uart8250::kIir), 0x01);
}

// The UART's output stays high from one cause to the next, so the PC's edge-triggered 8259
// asks once: a handler that serves only the received byte and ends the interrupt leaves the
// transmit-empty pending and hears nothing more; once every cause is served the line falls, and
// the next cause is a new request.
TEST_F(UartTest, OneRequestForCausesPendingTogetherAndANewOneOnlyAfterTheLineFell) {
  program();
  pic.out(pc::Pic8259::kMaskPort, 0xEF);
  out(Uart8250::kMcr, 0x08);
  out(Uart8250::kIer, 0x03);
  in(Uart8250::kIir);  // the enable raised THRE; its report clears it
  out(Uart8250::kData, 0x01);
  peer.send({0x42});
  run_for(kByte4800 + kBit4800);  // THRE rose, then the byte arrived
  auto taken = [&] {
    std::uint8_t v = 0;
    if (!pic.pending(&v)) return false;
    pic.acknowledge(v);
    return true;
  };
  ASSERT_TRUE(taken());
  EXPECT_EQ(in(Uart8250::kData), 0x42);
  pic.out(pc::Pic8259::kCommandPort, 0x20);
  EXPECT_TRUE(uart.interrupt_output()) << "the transmit-empty is still pending";
  EXPECT_FALSE(taken()) << "the transmit-empty left pending raised nothing new";

  EXPECT_EQ(in(Uart8250::kIir), 0x02);
  EXPECT_FALSE(uart.interrupt_output());
  peer.send({0x43});
  run_for(kByte4800);
  EXPECT_TRUE(taken()) << "a cause after the line fell";
}

}  // namespace
