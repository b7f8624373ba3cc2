// Set-up values and the search for the unit at start-up.
#include "seriale_fixture.h"

namespace seriale_test {
namespace {

using zedra::baud_setup;
using zedra::sio_setup_formato;

// The accepted value is stored as the UART's divisor, 115200 / baud: 1200 gives 96 (0x60), 9600
// gives 12 (0x0C).
TEST_F(SerialeTest, SetBaudRateTakesTheFourRatesAsTheirDivisor) {
  const struct {
    std::int16_t baud;
    std::uint8_t divisor;
  } accepted[] = {{1200, 0x60}, {2400, 0x30}, {4800, 0x18}, {9600, 0x0C}};
  for (auto c : accepted) {
    EXPECT_EQ(zedra::SetBaudRate(c.baud), 0) << c.baud;
    EXPECT_EQ(baud_setup, c.divisor) << c.baud;
  }
}

TEST_F(SerialeTest, SetBaudRateRefusesOtherRatesAndKeepsTheLastOneAccepted) {
  EXPECT_EQ(zedra::SetBaudRate(19200), 1);
  EXPECT_EQ(baud_setup, 0x30) << "2400 baud, as at program start";
  // Moves away from the start value first. A refusal that fell back to 2400 baud would leave 0x30
  // and be told apart from one that keeps the last accepted 0x0C.
  ASSERT_EQ(zedra::SetBaudRate(9600), 0);
  for (std::int16_t baud : {19200, 4801, 300, 0, -4800}) {
    EXPECT_EQ(zedra::SetBaudRate(baud), 1) << baud;
    EXPECT_EQ(baud_setup, 0x0C) << baud;
  }
}

TEST_F(SerialeTest, LunghezzaDatiSetsTheWordLengthBitsOnly) {
  EXPECT_EQ(zedra::LunghezzaDati(7), 0);
  EXPECT_EQ(sio_setup_formato, 0x02);
  sio_setup_formato = 0x1F;  // other format bits set: they are kept
  const struct { std::uint8_t lung, formato; } cases[] = {{5, 0x1C}, {6, 0x1D}, {7, 0x1E}, {8, 0x1F}};
  for (auto c : cases) {
    EXPECT_EQ(zedra::LunghezzaDati(c.lung), 0);
    EXPECT_EQ(sio_setup_formato, c.formato) << int(c.lung);
  }
}

TEST_F(SerialeTest, LunghezzaDatiRefusesOtherLengthsAndChangesNothing) {
  // 4 and 9 lie just outside the accepted range; 0 and 255 are the ends of the byte. The format
  // stays at 0x03, its start value of 8 data bits.
  for (std::uint8_t lung : {0, 4, 9, 255}) {
    EXPECT_EQ(zedra::LunghezzaDati(lung), 1) << int(lung);
    EXPECT_EQ(sio_setup_formato, 0x03) << int(lung);
  }
}

TEST_F(SerialeTest, UnitOnTheFirstPortIsFoundAndThePortRunsWithTheToolsSettings) {
  pc::TestPeer& unit = unit_on(0);
  pc::TestPeer& other = peer_on(1);
  std::int16_t result = -1;
  run([&] { result = AvvioDelTool(); });

  EXPECT_EQ(result, 0);
  EXPECT_EQ(zedra::porta, 0);
  EXPECT_EQ(zedra::COM, 0x3F8);
  // Divisor 24 is 115200 / 4800, so the start-up replaced the 2400 baud the program begins with.
  EXPECT_EQ(uart(0).format(), (pc::LineFormat{24, 8, 1, pc::Parity::none}));
  EXPECT_EQ(uart(0).lcr(), 0x03);
  // 0x0F raises DTR, RTS, OUT1 and OUT2. Without OUT2 the UART's interrupt would not reach the IRQ
  // line, whatever the interrupt-enable register holds.
  EXPECT_EQ(uart(0).mcr(), 0x0F);
  EXPECT_EQ(uart(0).ier(), 0x03);
  EXPECT_TRUE(unit.dtr() && unit.rts());
  ASSERT_EQ(unit.received_bytes(), (Bytes{kProbe, kProbe}));
  EXPECT_EQ(unit.received()[1].at - unit.received()[0].at, unit.format().byte_time())
      << "the probe went out back to back at 4800 baud";
  EXPECT_TRUE(other.received().empty()) << "the second port was not tried";
  // IRQ 4 arrives at vector 0x0C, as the PC's interrupt controller adds 8 to the line number; IRQ
  // 3 of the second port arrives at 0x0B.
  EXPECT_EQ(machine.cpu().getvect(0x0C), &zedra::SerialInterrupt);
  // 0xE7 has bits 3 and 4 clear, so both serial lines are unmasked although one port is in use.
  // The other bits keep their BIOS state.
  EXPECT_EQ(machine.pic().mask(), pc::Pic8259::kBiosMask & 0xE7);
  EXPECT_TRUE(machine.cpu().interrupts_enabled());
}

// The first port is silent, refuses the probe, or holds a byte that arrived before the probe
// (an acknowledgement left from before): the probe drops it, so it is not taken for an answer.
TEST_F(SerialeTest, UnitOnTheSecondPortIsSelectedWithVector0B) {
  enum class Primo { silent, refusal, stale_acknowledgement };
  const struct {
    const char* first_port;
    Primo primo;
  } cases[] = {{"silent", Primo::silent},
               {"answers with a refusal", Primo::refusal},
               {"holds a stale acknowledgement", Primo::stale_acknowledgement}};
  for (auto c : cases) {
    SCOPED_TRACE(c.first_port);
    // The driver's state is global, and the case before left it on the second port. The reset,
    // with a machine made new for each case, makes every round a fresh program start.
    zedra::StatoInizialeSeriale();
    pc::Machine m(pc::TimeBase::simulated);
    auto first = std::make_unique<pc::TestPeer>();
    auto second = std::make_unique<pc::TestPeer>();
    if (c.primo == Primo::refusal) first->on_request({kProbe, kProbe}, {0x7C}, kTurnaround);
    second->on_request({kProbe, kProbe}, {kOk}, kTurnaround);
    // The references are taken before the pointers are moved into the machine. Moving a unique_ptr
    // leaves the peer where it is, so they stay valid as long as m lives.
    pc::TestPeer& a = *first;
    pc::TestPeer& b = *second;
    m.attach_line(0, std::move(first));
    m.attach_line(1, std::move(second));
    std::int16_t result = -1;
    m.run([&] {
      if (c.primo == Primo::stale_acknowledgement) {
        // A program before left the port at 4800 baud, and an acknowledgement came in.
        dos::outportb(0x3FB, 0x83);
        // With the divisor latch open (0x83), these two writes set 24, low byte first; 0x03 then
        // closes the latch and leaves 8 data bits, no parity, 1 stop bit.
        dos::outportb(0x3F8, 24);
        dos::outportb(0x3F9, 0);
        dos::outportb(0x3FB, 0x03);
        a.send({kOk});
        // One byte takes about 2.1 ms at 4800 baud, so after 10 ms the acknowledgement sits in the
        // receive buffer before the search starts.
        dos::delay(10);
      }
      return result = AvvioDelTool();
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(zedra::porta, 1);
    EXPECT_EQ(zedra::COM, 0x2F8);
    EXPECT_EQ(a.received_bytes(), (Bytes{kProbe, kProbe}));
    ASSERT_EQ(b.received_bytes(), (Bytes{kProbe, kProbe}));
    EXPECT_EQ(m.cpu().getvect(0x0B), &zedra::SerialInterrupt);
    EXPECT_EQ(m.cpu().getvect(0x0C), nullptr);
    EXPECT_EQ(m.pic().mask() & 0x18, 0) << "IRQ 3 and IRQ 4 both unmasked";
    EXPECT_EQ(m.com(1).ier(), 0x03);
    EXPECT_EQ(m.com(0).ier(), 0x00);
    // A refusal is an answer and ends the first port's wait at once, so the second is tried within
    // 100 ms. Silence, or a stale byte that was dropped, costs the full wait.
    if (c.primo == Primo::refusal)
      EXPECT_LT(b.received()[0].at, pc::Millis(100));
    else
      EXPECT_GT(b.received()[0].at, pc::Millis(3000)) << "the first port's probe ran into its time-out";
  }
}

TEST_F(SerialeTest, NoUnitGivesUpAfterFourSweepsOfBothPortsChangingNothingElse) {
  pc::TestPeer& a = peer_on(0);
  pc::TestPeer& b = peer_on(1);
  std::int16_t result = -1;
  run([&] { result = AvvioDelTool(); });

  EXPECT_EQ(result, 1);
  // Four sweeps of one two-byte probe give eight bytes on each port.
  const Bytes four_probes{kProbe, kProbe, kProbe, kProbe, kProbe, kProbe, kProbe, kProbe};
  EXPECT_EQ(a.received_bytes(), four_probes);
  EXPECT_EQ(b.received_bytes(), four_probes);
  // Each of the 8 probes waits more than 3 and at most 4 seconds.
  EXPECT_GT(machine.now(), pc::Millis(24000));
  // 8 probes of at most 4 s make 32 s; the 100 ms on top leave room for the rest of the start-up.
  EXPECT_LE(machine.now(), pc::Millis(32100));
  EXPECT_EQ(machine.cpu().getvect(0x0B), nullptr);
  EXPECT_EQ(machine.cpu().getvect(0x0C), nullptr);
  EXPECT_EQ(machine.pic().mask(), pc::Pic8259::kBiosMask);
  EXPECT_EQ(uart(0).ier(), 0);
  EXPECT_EQ(uart(1).ier(), 0);
  EXPECT_TRUE(machine.cpu().interrupts_enabled());
}

TEST_F(SerialeTest, WithoutInterruptsToEnableTheFoundPortIsLeftPolled) {
  unit_on(0);
  std::int16_t result = -1;
  run([&] {
    zedra::InitBuf(25, 25);
    // InitPorta is called directly, without the tool's start-up, so no rate was set and no
    // interrupts were asked for. It still finds the unit, which shows that the search reads the
    // answer by polling.
    result = zedra::InitPorta();
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(uart(0).format().divisor, 0x30u) << "2400 baud as at program start";
  EXPECT_EQ(uart(0).ier(), 0);
  EXPECT_EQ(machine.cpu().getvect(0x0C), nullptr);
  EXPECT_EQ(machine.pic().mask(), pc::Pic8259::kBiosMask);
}

}  // namespace
}  // namespace seriale_test
