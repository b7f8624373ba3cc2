// The unit on a virtual PC's first serial port, programmed at register level.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "peer.h"
#include "tests/support/case_name.h"
#include "unit/faulty_line.h"
#include "unit/simulated_line.h"

namespace unit_test {
namespace {

// One byte as the line monitor reported it. The tests' arithmetic takes `at` as the moment the
// byte is complete, a whole byte time after it started.
struct LineByte {
  pc::LineMonitor::Direction dir;
  std::uint8_t byte;
  pc::Micros at;
};

class Recorder : public pc::LineMonitor {
 public:
  void on_byte(int, Direction dir, std::uint8_t byte, pc::Micros at, pc::Micros) override {
    bytes.push_back({dir, byte, at});
  }
  // Gives a copy in order of arrival, so a caller sees only what had passed when it asked.
  std::vector<LineByte> of(Direction dir) const {
    std::vector<LineByte> r;
    for (const LineByte& b : bytes)
      if (b.dir == dir) r.push_back(b);
    return r;
  }
  std::vector<LineByte> bytes;
};

constexpr std::uint16_t kBase = pc::Machine::kCom1Base;

class OnTheLine : public testing::Test {
 protected:
  OnTheLine() : unit_(kCustomer, kSeed), machine_(pc::TimeBase::simulated) {
    machine_.attach_line(0, std::make_unique<unit::SimulatedLine>(unit_));
    machine_.com(0).set_monitor(&recorder_);
  }
  // recorder_ is declared last and so destroyed first; the port must let go of it while machine_
  // still exists.
  ~OnTheLine() override { machine_.com(0).set_monitor(nullptr); }

  // Divisor and line control as a driver writes them, DTR, RTS and OUT2 raised.
  void program(std::uint8_t divisor, std::uint8_t lcr) {
    // Bit 7 of the line control register turns the first two ports into the divisor latch. Writing
    // lcr, with that bit clear, turns them back, so later writes to kBase transmit. Divisor 24
    // gives 115200 / 24 = 4800 baud.
    machine_.bus().out(kBase + 3, 0x80);
    machine_.bus().out(kBase + 0, divisor);
    machine_.bus().out(kBase + 1, 0);
    machine_.bus().out(kBase + 3, lcr);
    machine_.bus().out(kBase + 4, 0x0F);
  }
  // Sends the bytes back to back and lets the line run on for a while.
  void send(const Bytes& bytes) {
    // The holding register empties while the previous byte is still shifting out, so refilling it
    // then leaves no gap. Simulated time moves only through run_for.
    for (std::uint8_t b : bytes) {
      while (!(machine_.com(0).peek_lsr() & pc::Uart8250::kThre)) machine_.run_for(pc::Micros(1));
      machine_.bus().out(kBase, b);
    }
    machine_.run_for(pc::Millis(200));
  }
  // Everything received since the test began; nothing is cleared between sends.
  Bytes received() const {
    Bytes r;
    for (const LineByte& b : recorder_.of(pc::LineMonitor::Direction::rx)) r.push_back(b.byte);
    return r;
  }

  // The line attached to machine_ refers to this unit, so the unit is declared first and outlives
  // it.
  unit::Unit unit_;
  pc::Machine machine_;
  Recorder recorder_;
};

TEST_F(OnTheLine, AnswerStartsAfterTheTurnaroundOneByteTimeApart) {
  program(24, 0x03);
  send({0x0B, 0x0B});
  auto tx = recorder_.of(pc::LineMonitor::Direction::tx);
  auto rx = recorder_.of(pc::LineMonitor::Direction::rx);
  ASSERT_EQ(tx.size(), 2u);
  ASSERT_EQ(rx.size(), 11u);
  // Byte k ends k + 1 byte times after the turnaround: the first after one, the last of the 11
  // after eleven.
  for (std::size_t k = 0; k < rx.size(); ++k)
    EXPECT_EQ(rx[k].at, tx.back().at + unit::kTurnaround + unit::kByteTime * static_cast<int>(k + 1)) << k;
  // Well inside the link's answer waits of 2n + 24 ms after the request.
  EXPECT_LT(rx.back().at - tx.back().at, pc::Millis(2 * 11 + 24));
}

TEST_F(OnTheLine, DelaySettingMakesTheAnswerLate) {
  ASSERT_EQ(unit_.apply("delay=30").error(), "");
  program(24, 0x03);
  send({0x07, 0xA6, 0xAD});
  auto tx = recorder_.of(pc::LineMonitor::Direction::tx);
  auto rx = recorder_.of(pc::LineMonitor::Direction::rx);
  ASSERT_EQ(rx.size(), 3u);
  EXPECT_EQ(rx[0].at, tx.back().at + pc::Millis(30) + unit::kTurnaround + unit::kByteTime);
}

TEST_F(OnTheLine, TwoAnswersDoNotOverlap) {
  ASSERT_EQ(unit_.apply("delay=10").error(), "");
  program(24, 0x03);
  for (std::uint8_t b : Bytes{0x09, 0x09, 0x09, 0x09}) {
    while (!(machine_.com(0).peek_lsr() & pc::Uart8250::kThre)) machine_.run_for(pc::Micros(1));
    machine_.bus().out(kBase, b);
  }
  machine_.run_for(pc::Millis(200));
  auto rx = recorder_.of(pc::LineMonitor::Direction::rx);
  ASSERT_EQ(rx.size(), 4u);
  for (std::size_t k = 1; k < rx.size(); ++k) EXPECT_EQ(rx[k].at - rx[k - 1].at, unit::kByteTime);
}

// The last answer, then 82 every four byte times without end, deaf to requests; silent=0
// stops it.
TEST_F(OnTheLine, BabblingUnitNeverStopsSending) {
  ASSERT_EQ(unit_.apply("babble-after=1").error(), "");
  program(24, 0x03);
  send({0x09, 0x09});
  send({0x09, 0x09});  // unanswered; 400 ms of line in all
  const auto rx = recorder_.of(pc::LineMonitor::Direction::rx);
  ASSERT_GT(rx.size(), 2u + 40u);
  for (std::size_t k = 2; k < rx.size(); ++k) {
    EXPECT_EQ(rx[k].byte, 0x82) << k;
    EXPECT_EQ(rx[k].at - rx[k - 1].at, unit::SimulatedLine::kBabbleGap) << k;
  }
  ASSERT_EQ(unit_.apply("silent=0").error(), "");
  machine_.run_for(pc::Millis(20));
  const std::size_t stopped = recorder_.of(pc::LineMonitor::Direction::rx).size();
  machine_.run_for(pc::Millis(100));
  EXPECT_EQ(recorder_.of(pc::LineMonitor::Direction::rx).size(), stopped);
}

// The unit behind a faulty line.
class BehindAFaultyLine : public OnTheLine {
 protected:
  BehindAFaultyLine() {
    auto line = std::make_unique<unit::FaultyLine>(std::make_unique<unit::SimulatedLine>(unit_), kSeed);
    faulty_ = line.get();
    machine_.attach_line(0, std::move(line));
    program(24, 0x03);
  }
  unit::FaultyLine* faulty_ = nullptr;
};

TEST_F(BehindAFaultyLine, CarriesEveryByteAsItIsUntilARateIsSet) {
  for (int k = 0; k < 20; ++k) send({0x0B, 0x0B});
  const auto rx = recorder_.of(pc::LineMonitor::Direction::rx);
  ASSERT_EQ(rx.size(), 20u * 11u);
  EXPECT_EQ(faulty_->doubled + faulty_->dropped + faulty_->corrupted, 0);
}

// At rate 1 every byte, either way, is doubled, dropped or corrupted, each fate about as often
// as the others; at rate 0 again the next request and its answer pass whole.
TEST_F(BehindAFaultyLine, SpoilsBytesAtItsRate) {
  faulty_->set_rate(1);
  for (int k = 0; k < 100; ++k) send({0x09, 0x09});
  const long spoilt = faulty_->doubled + faulty_->dropped + faulty_->corrupted;
  EXPECT_GE(spoilt, 200);
  for (long n : {faulty_->doubled, faulty_->dropped, faulty_->corrupted}) EXPECT_GT(n, spoilt / 5);
  faulty_->set_rate(0);
  send({0x09, 0x09});
  const auto rx = recorder_.of(pc::LineMonitor::Direction::rx);
  ASSERT_GE(rx.size(), 2u);
  EXPECT_EQ(rx[rx.size() - 2].byte, 0x82);
  EXPECT_EQ(rx.back().byte, 0x82);
}

TEST_F(OnTheLine, AnswerDueWhenTheLineIsUnpluggedIsNotSent) {
  program(24, 0x03);
  for (std::uint8_t b : Bytes{0x09, 0x09}) {
    while (!(machine_.com(0).peek_lsr() & pc::Uart8250::kThre)) machine_.run_for(pc::Micros(1));
    machine_.bus().out(kBase, b);
  }
  // The request is complete, its answer not yet out.
  while (recorder_.of(pc::LineMonitor::Direction::tx).size() < 2) machine_.run_for(pc::Micros(10));
  // Replacing the line within 10 microseconds or so of the request's last byte drops the answer
  // still waiting in the old one.
  machine_.attach_line(0, std::make_unique<pc::NullLine>());
  machine_.run_for(pc::Millis(100));
  EXPECT_EQ(received(), Bytes{});
}

struct Format {
  const char* name;
  std::uint8_t divisor, lcr;
};

// OnTheLine is already a testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class WrongFormat : public OnTheLine, public testing::WithParamInterface<Format> {};

TEST_P(WrongFormat, UnitHearsNothingUntilThePortIsRight) {
  program(GetParam().divisor, GetParam().lcr);
  send({0x07, 0xA6, 0xAD});
  send({0x08, 0xA6, 0x20, 0xCE});
  EXPECT_EQ(received(), Bytes{});
  program(24, 0x03);
  send({0x07, 0xA6, 0xAD});
  // Covers the whole test: no byte came earlier, and 3A rather than 20 shows that the badly framed
  // write was not carried out.
  EXPECT_EQ(hex(received()), "82 3A BC");
}

// Each case departs from 24 and 0x03 in one respect: 115200 / 12 = 9600 baud, for example, or
// 0x1B, which adds even parity to eight data bits.
INSTANTIATE_TEST_SUITE_P(Unit, WrongFormat,
                         testing::Values(Format{"baud_9600", 12, 0x03}, Format{"baud_2400", 48, 0x03},
                                         Format{"seven_data_bits", 24, 0x02}, Format{"even_parity", 24, 0x1B},
                                         Format{"two_stop_bits", 24, 0x07}),
                         test_support::CaseName());

TEST_F(OnTheLine, AnswerReachingAPortOfAnotherFormatHasAFramingError) {
  ASSERT_EQ(unit_.apply("delay=50").error(), "");
  program(24, 0x03);
  for (std::uint8_t b : Bytes{0x09, 0x09}) {
    while (!(machine_.com(0).peek_lsr() & pc::Uart8250::kThre)) machine_.run_for(pc::Micros(1));
    machine_.bus().out(kBase, b);
  }
  machine_.run_for(pc::Millis(10));
  program(12, 0x03);  // the PC changes its speed while the answer is still due
  machine_.run_for(pc::Millis(100));
  EXPECT_TRUE(machine_.com(0).peek_lsr() & pc::Uart8250::kFe);
}

}  // namespace
}  // namespace unit_test
