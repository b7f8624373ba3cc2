// Bytes through the running driver: the transmit path through the transmit-empty interrupt, the
// linear receive buffer, the error bits, the checksum, the buffers' allocation and release.
#include "seriale_fixture.h"
#include "tests/support/case_name.h"

namespace seriale_test {
namespace {

using zedra::ReciveCar;
using zedra::TrasmCar;

class TrasferimentoTest : public SerialeTest {
 protected:
  TrasferimentoTest() : unit(unit_on(0)) {}

  // Runs the body on a driver started as the tool starts it, the unit found on the first port.
  void run_started(const std::function<void()>& body, std::int16_t dimt = 25, std::int16_t dimr = 25) {
    run([&] {
      ASSERT_EQ(AvvioDelTool(dimt, dimr), 0);
      unit.clear_received();
      zedra::AzzeraCheckSum();
      body();
    });
  }

  pc::TestPeer& unit;
};

TEST_F(TrasferimentoTest, ByteOnAnIdleTransmitterGoesStraightToTheUartAndTheRestFollowByInterrupt) {
  run_started([&] {
    EXPECT_EQ(TrasmCar(0x12), 0);
    EXPECT_EQ(zedra::NumCarT(), 0) << "handed to the UART, though still on the line";
    EXPECT_TRUE(unit.received().empty());
    EXPECT_EQ(TrasmCar(0x34), 0);
    EXPECT_EQ(TrasmCar(0x46), 0);
    EXPECT_EQ(zedra::NumCarT(), 2);
    AspettaTrasmessi();
    EXPECT_EQ(zedra::trasm_count, 0);
    EXPECT_EQ(zedra::trasm_last, 0);
    EXPECT_EQ(zedra::CheckSum(), 0x8C);
  });
  ASSERT_EQ(unit.received_bytes(), (Bytes{0x12, 0x34, 0x46}));
  const pc::Micros byte_time = unit.format().byte_time();
  EXPECT_EQ(unit.received()[1].at - unit.received()[0].at, byte_time);
  EXPECT_EQ(unit.received()[2].at - unit.received()[1].at, byte_time);
}

TEST_F(TrasferimentoTest, FullTransmitBufferRefusesTheByteAndLeavesTheChecksum) {
  run_started(
      [&] {
        EXPECT_EQ(TrasmCar(0x01), 0);
        EXPECT_EQ(TrasmCar(0x02), 0);
        EXPECT_EQ(TrasmCar(0x40), 1);
        EXPECT_EQ(zedra::trasm_count, 2);
        EXPECT_EQ(zedra::CheckSum(), 0x03);
        AspettaTrasmessi();
      },
      2, 25);
  EXPECT_EQ(unit.received_bytes(), (Bytes{0x01, 0x02}));
}

// Lets the transmit-empty interrupts hand the queued bytes on until none is left: the UART
// still holds the last one, and the interrupt that finds the buffer empty has not come yet.
void FinoAllUltimoByteNellaUart() {
  while (zedra::NumCarT() != 0) {
  }
}

// A request queued right after the last byte of the one before was handed to the UART (what an
// answer already waiting allows) starts again at the buffer's beginning instead of on top of
// the old one: a buffer of 4 takes a second request of 3 whole.
TEST_F(TrasferimentoTest, RequestQueuedWhileTheUartHoldsTheLastByteStartsAtTheBeginning) {
  run_started(
      [&] {
        for (std::uint8_t b : {0x07, 0x80, 0x87}) EXPECT_EQ(TrasmCar(b), 0);
        FinoAllUltimoByteNellaUart();
        ASSERT_EQ(zedra::trasm_count, 3) << "the transmit-empty interrupt already came";
        for (std::uint8_t b : {0x07, 0x81, 0x88}) EXPECT_EQ(TrasmCar(b), 0);
        EXPECT_EQ(zedra::trasm_count, 4) << "slot 0 stands for the byte the UART holds";
        EXPECT_EQ(zedra::NumCarT(), 3);
        AspettaTrasmessi();
        EXPECT_EQ(zedra::trasm_count, 0);
        EXPECT_EQ(zedra::trasm_last, 0);
      },
      4, 25);
  EXPECT_EQ(unit.received_bytes(), (Bytes{0x07, 0x80, 0x87, 0x07, 0x81, 0x88}));
}

// SpazioT: how many bytes TrasmCar takes now, with the buffer started again when nothing is left
// to hand on.
struct CasoSpazio {
  const char* nome;
  std::function<void()> prima;
  std::int16_t spazio;
  friend void PrintTo(const CasoSpazio& c, std::ostream* os) { *os << c.nome; }
};

class Spazio : public SerialeTest, public testing::WithParamInterface<CasoSpazio> {};

TEST_P(Spazio, IsWhatTrasmCarTakes) {
  unit_on(0);
  run([&] {
    ASSERT_EQ(AvvioDelTool(5, 25), 0);
    GetParam().prima();
    const std::int16_t spazio = zedra::SpazioT();
    EXPECT_EQ(spazio, GetParam().spazio);
    const std::uint8_t checksum = zedra::CheckSum();
    for (int i = 0; i < spazio; ++i) EXPECT_EQ(TrasmCar(0x40), 0) << i;
    EXPECT_EQ(TrasmCar(0x41), 1);
    EXPECT_EQ(zedra::CheckSum(), static_cast<std::uint8_t>(checksum + 0x40 * spazio));
    AspettaTrasmessi();
  });
}

INSTANTIATE_TEST_SUITE_P(Stati, Spazio,
                         testing::Values(CasoSpazio{"idle", [] {}, 5},
                                         CasoSpazio{"uart_holds_the_last_byte",
                                                    [] {
                                                      TrasmCar(0x01);
                                                      TrasmCar(0x02);
                                                      FinoAllUltimoByteNellaUart();
                                                    },
                                                    4},
                                         CasoSpazio{"bytes_still_queued",
                                                    [] {
                                                      TrasmCar(0x01);
                                                      TrasmCar(0x02);
                                                      TrasmCar(0x03);
                                                    },
                                                    2},
                                         CasoSpazio{"all_sent",
                                                    [] {
                                                      TrasmCar(0x01);
                                                      TrasmCar(0x02);
                                                      AspettaTrasmessi();
                                                    },
                                                    5},
                                         CasoSpazio{"buffers_freed", [] { zedra::EndComunication(); }, 0}),
                         test_support::CaseName());

TEST_F(TrasferimentoTest, ReceiveBufferIsLinearAndStartsAgainAtIndexZeroWhenEmptied) {
  run_started([&] {
    unit.send({0x01, 0x02, 0x03});
    AspettaRicevuti(3);
    std::uint8_t ch = 0;
    ASSERT_EQ(ReciveCar(&ch), 0);
    ASSERT_EQ(ReciveCar(&ch), 0);
    EXPECT_EQ(zedra::NumCarR(), 1);

    unit.send({0x04});
    AspettaRicevuti(2);
    EXPECT_EQ(zedra::ric_count, 4) << "stored after the others, not at the freed front";
    EXPECT_EQ(zedra::bric_start[3], 0x04);
    ASSERT_EQ(ReciveCar(&ch), 0);
    EXPECT_EQ(ch, 0x03);
    ASSERT_EQ(ReciveCar(&ch), 0);
    EXPECT_EQ(ch, 0x04);
    EXPECT_EQ(zedra::NumCarR(), 0);
    EXPECT_EQ(zedra::ric_count, 0);
    EXPECT_EQ(zedra::ric_last, 0);

    unit.send({0x05});
    AspettaRicevuti(1);
    EXPECT_EQ(zedra::ric_count, 1);
    EXPECT_EQ(zedra::bric_start[0], 0x05);
    EXPECT_EQ(zedra::errore_ricezione, 0);
  });
}

TEST_F(TrasferimentoTest, ReciveCarOnAnEmptyBufferChangesNothing) {
  run_started([&] {
    zedra::checksum = 0x33;
    std::uint8_t ch = 0xEE;
    EXPECT_EQ(ReciveCar(&ch), 1);
    EXPECT_EQ(ch, 0xEE);
    EXPECT_EQ(zedra::CheckSum(), 0x33);
  });
}

TEST_F(TrasferimentoTest, ChecksumAddsBothDirectionsModulo256) {
  run_started([&] {
    TrasmCar(0xF0);
    TrasmCar(0x20);
    EXPECT_EQ(zedra::CheckSum(), 0x10);
    unit.send({0x05});
    AspettaRicevuti(1);
    std::uint8_t ch = 0;
    ReciveCar(&ch);
    EXPECT_EQ(zedra::CheckSum(), 0x15);
    zedra::AzzeraCheckSum();
    EXPECT_EQ(zedra::CheckSum(), 0);
  });
}

// A received byte and a transmit-empty pending together are both served before the main flow
// goes on: the handler serves the UART until it reports nothing pending, since the PC's
// interrupt controller, edge-triggered, would not bring it back for a cause left pending.
TEST_F(TrasferimentoTest, ReceivedByteAndTransmitEmptyPendingTogetherAreBothServed) {
  run_started([&] {
    TrasmCar(0x01);
    TrasmCar(0x02);
    dos::disable();
    unit.send({0x77});
    dos::delay(10);  // the first byte has gone and the answer arrived, both unserved
    EXPECT_EQ(zedra::trasm_last, 1);
    EXPECT_EQ(zedra::ric_count, 0);
    dos::enable();
    EXPECT_EQ(zedra::ric_count, 1);
    EXPECT_EQ(zedra::trasm_last, 2);
    EXPECT_FALSE(uart(0).interrupt_output()) << "the handler left a cause pending";
    AspettaTrasmessi();
  });
  EXPECT_EQ(unit.received_bytes(), (Bytes{0x01, 0x02}));
}

// Bytes arriving all the while a long transmission goes out, with the main flow holding
// interrupts off for a millisecond at a time (as the tool's own critical sections and other
// handlers do, only longer): a transmit-empty often becomes pending together with a received
// byte. Each is served, so the transmission never stalls and nothing is lost either way.
TEST_F(TrasferimentoTest, TransmissionNeverStallsWhileBytesArrive) {
  Bytes inviati, arrivati;
  for (int i = 0; i < 20; ++i) {
    inviati.push_back(static_cast<std::uint8_t>(0x10 + i));
    arrivati.push_back(static_cast<std::uint8_t>(0x50 + i));
  }
  Bytes presi;
  run_started([&] {
    unit.send(arrivati);
    for (std::uint8_t b : inviati) EXPECT_EQ(TrasmCar(b), 0);
    std::uint8_t ch = 0;
    for (int ms = 0; ms < 200 && presi.size() < arrivati.size(); ++ms) {
      dos::disable();
      dos::delay(1);
      dos::enable();
      while (zedra::NumCarR() > 0 && ReciveCar(&ch) == 0) presi.push_back(ch);
    }
    AspettaTrasmessi();
    EXPECT_EQ(zedra::NumCarT(), 0) << "the transmission stalled";
    EXPECT_EQ(zedra::errore_ricezione, 0);
  });
  EXPECT_EQ(unit.received_bytes(), inviati);
  EXPECT_EQ(presi, arrivati);
}

// Each error sets its bit; the byte that came with the error is still delivered, and every
// ReciveCar after it returns 1 until ResBufR.
TEST_F(TrasferimentoTest, ReceiveErrorsLatchUntilResBufR) {
  const struct {
    const char* error;
    std::int16_t dimr;
    std::function<void(pc::TestPeer&)> provoke;
    std::int16_t bit;
    std::uint8_t first_byte;
  } cases[] = {
      {"framing", 25, [](pc::TestPeer& u) { u.send_framing_error(0x55); }, 1, 0x55},
      {"overrun", 25,
       [](pc::TestPeer& u) {
         dos::disable();  // the handler cannot read the first byte before the second arrives
         u.send({0x11, 0x22});
         dos::delay(10);
         dos::enable();
       },
       2, 0x22},
      {"buffer full", 2,
       [](pc::TestPeer& u) {
         u.send({0x31, 0x32, 0x33});
       },
       4, 0x31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    zedra::StatoInizialeSeriale();
    pc::Machine m(pc::TimeBase::simulated);
    auto peer = std::make_unique<pc::TestPeer>();
    pc::TestPeer& u = *peer;
    u.on_request({kProbe, kProbe}, {kOk}, kTurnaround);
    m.attach_line(0, std::move(peer));
    m.run([&] {
      if (AvvioDelTool(25, c.dimr) != 0) return 1;
      c.provoke(u);
      dos::delay(20);
      EXPECT_EQ(zedra::errore_ricezione, c.bit);
      std::uint8_t ch = 0;
      EXPECT_EQ(ReciveCar(&ch), 1) << "a byte is delivered, with the error reported";
      EXPECT_EQ(ch, c.first_byte);
      zedra::ResBufR();
      EXPECT_EQ(zedra::errore_ricezione, 0);
      EXPECT_EQ(zedra::NumCarR(), 0);
      zedra::errore_ricezione = c.bit;  // latched again: a clean byte does not clear it
      u.send({0x66});
      AspettaRicevuti(1);
      EXPECT_EQ(ReciveCar(&ch), 1);
      EXPECT_EQ(ch, 0x66);
      EXPECT_EQ(zedra::errore_ricezione, c.bit);
      return 0;
    });
    EXPECT_EQ(m.last_stop().status, 0);
  }
}

// The byte that found the buffer full was taken out of the UART: once there is room, the next
// byte is stored without an overrun.
TEST_F(TrasferimentoTest, ByteDroppedOnAFullBufferDoesNotOverrunTheNext) {
  run_started(
      [&] {
        unit.send({0x31, 0x32, 0x33});
        dos::delay(20);
        EXPECT_EQ(zedra::errore_ricezione, 4);
        std::uint8_t ch = 0;
        ReciveCar(&ch);
        ReciveCar(&ch);
        unit.send({0x34});
        AspettaRicevuti(1);
        ReciveCar(&ch);
        EXPECT_EQ(ch, 0x34);
        EXPECT_EQ(zedra::errore_ricezione, 4);
      },
      25, 2);
}

TEST_F(TrasferimentoTest, InitBufAllocationFailures) {
  const struct {
    int allocations_granted;
    std::int16_t result;
    std::size_t blocks;
    std::int16_t dim_bt, dim_br;
  } cases[] = {{0, 1, 0, 0, 0}, {1, 1, 1, 25, 0}, {2, 0, 2, 25, 30}};
  for (auto c : cases) {
    SCOPED_TRACE(c.allocations_granted);
    zedra::StatoInizialeSeriale();
    zedra::trasm_count = zedra::trasm_last = zedra::ric_count = zedra::ric_last = 3;
    pc::Machine m(pc::TimeBase::simulated);
    m.heap().fail_after(c.allocations_granted);
    std::int16_t result = -1;
    m.run([&] { return result = zedra::InitBuf(25, 30); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(m.heap().blocks(), c.blocks) << "a transmit block already obtained stays allocated";
    EXPECT_EQ(zedra::dim_bt, c.dim_bt);
    EXPECT_EQ(zedra::dim_br, c.dim_br);
    EXPECT_EQ(zedra::trasm_count + zedra::trasm_last + zedra::ric_count + zedra::ric_last, 0);
  }
}

// After a failed receive allocation the driver still runs: bytes that arrive are counted as
// dropped, never stored.
TEST_F(TrasferimentoTest, MissingReceiveBufferDropsBytes) {
  machine.heap().fail_after(1);
  run([&] {
    EXPECT_EQ(AvvioDelTool(), 0);
    unit.send({0x01});
    dos::delay(20);
    EXPECT_EQ(zedra::NumCarR(), 0);
    EXPECT_EQ(zedra::errore_ricezione, 4);
    EXPECT_EQ(TrasmCar(0x09), 0);
  });
}

TEST_F(TrasferimentoTest, EndComunicationFreesTheBuffersAndTheHandlerTouchesThemNoMore) {
  run_started([&] {
    unit.send({0x01});
    AspettaRicevuti(1);
    TrasmCar(0x07);
    TrasmCar(0x08);
    zedra::EndComunication();
    EXPECT_EQ(machine.heap().blocks(), 0u);
    unit.send({0x02});
    dos::delay(20);
    EXPECT_EQ(zedra::NumCarR(), 0);
    EXPECT_EQ(zedra::NumCarT(), 0);
    EXPECT_EQ(zedra::errore_ricezione, 4);
    EXPECT_EQ(TrasmCar(0x09), 1);
  });
  EXPECT_EQ(unit.received_bytes(), (Bytes{0x07})) << "what was still queued is not sent";
}

}  // namespace
}  // namespace seriale_test
