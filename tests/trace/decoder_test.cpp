// The decoder on byte streams built by hand: each request shape of the catalogue, each way an
// answer goes wrong, and what the session's earlier exchanges let it tell.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "trace/decoder.h"
#include "trace/in_order.h"
#include "trace/text.h"

namespace {

using trace::Direction;
using trace::Exchange;
using Kind = Exchange::Kind;
using Outcome = Exchange::Outcome;
using Bytes = std::vector<std::uint8_t>;

// A line on COM1: requests and answers as transcript runs, 30 ms apart.
class Line {
 public:
  Line() : decoder_([this](const Exchange& e) { exchanges.push_back(e); }) {}
  Line& tx(const Bytes& b) { return feed(Direction::tx, b); }
  Line& rx(const Bytes& b) { return feed(Direction::rx, b); }
  // A whole exchange: the request and its answer.
  Line& ask(const Bytes& request, const Bytes& answer) { return tx(request).rx(answer); }
  const Exchange& last() {
    decoder_.finish();
    return exchanges.back();
  }
  std::vector<Exchange> exchanges;

 private:
  Line& feed(Direction dir, const Bytes& b) {
    decoder_.feed(1, dir, pc::Micros(at_ += 30000), b, true);
    return *this;
  }
  trace::Decoder decoder_;
  std::int64_t at_ = 0;
};

struct Case {
  const char* name;
  Bytes request, answer;
  Kind kind;
  Outcome outcome;
  const char* line;  // the readable line, after the time and port
};

// Each request alone, on a line that has shown nothing before it.
TEST(Decoder, EachRequestAndAnswerShape) {
  // clang-format off
  const Case cases[] = {
      {"probe", {0x0A, 0x0A}, {0x82}, Kind::probe, Outcome::answered, "probe -> present"},
      {"connect", {0x01, 0x01}, {0x2A, 0x2A}, Kind::connect, Outcome::answered, "connect -> customer code 42"},
      {"identification that disagrees", {0x01, 0x01}, {0x2A, 0x2B}, Kind::connect, Outcome::bad_checksum,
       "connect -> bad checksum: 2A 2B"},
      {"hardware version", {0x12, 0x12}, {0x82, 0x03, 0x85}, Kind::hardware_version, Outcome::answered,
       "hardware version -> version 3"},
      {"select", {0x06, 0x80, 0x86}, {0x82, 0x82}, Kind::cell_select, Outcome::acknowledged,
       "select cell 0x80 (ignition) -> ack"},
      {"address read", {0x07, 0xCD, 0xD4}, {0x82, 0xC8, 0x4A}, Kind::address_read, Outcome::answered,
       "address 0xCD read -> 0xC8 (maximum opening: 200)"},
      {"address read, no ignition yet", {0x07, 0xA6, 0xAD}, {0x82, 0x3A, 0xBC}, Kind::address_read, Outcome::answered,
       "address 0xA6 read -> 0x3A (change-over speed: 0x3A, in rpm once the ignition type is read)"},
      {"address write", {0x08, 0xA7, 0x7D, 0x2C}, {0x82, 0x82}, Kind::address_write, Outcome::acknowledged,
       "address 0xA7 write 0x7D -> ack (overlap time: 0.500 s)"},
      {"bracket", {0x0C, 0x01, 0x0D}, {0x82, 0x82}, Kind::write_bracket, Outcome::acknowledged,
       "write bracket open -> ack"},
      {"end of load", {0x0D, 0x0D}, {0x82, 0x82}, Kind::end_of_load, Outcome::acknowledged,
       "end of configuration load -> ack"},
      {"disconnect", {0x09, 0x09}, {0x82, 0x82}, Kind::disconnect, Outcome::acknowledged, "disconnect -> ack"},
      {"cell read with nothing selected", {0x04, 0x04}, {0x82, 0x05, 0x87}, Kind::cell_read, Outcome::answered,
       "cell (none selected as far as the line shows) read -> 0x05"},
      {"refused", {0x07, 0xA6, 0xAD}, {0x7C, 0x7C}, Kind::address_read, Outcome::refused,
       "address 0xA6 read -> refused"},
      {"bad checksum", {0x07, 0x80, 0x87}, {0x82, 0x05, 0x88}, Kind::address_read, Outcome::bad_checksum,
       "address 0x80 read -> bad checksum: 82 05 88"},
      {"cut short", {0x07, 0x80, 0x87}, {0x82, 0x05}, Kind::address_read, Outcome::cut_short,
       "address 0x80 read -> cut short: 82 05"},
      {"wrong acknowledgement", {0x0C, 0x00, 0x0C}, {0x82, 0x83}, Kind::write_bracket, Outcome::bad_checksum,
       "write bracket close -> bad checksum: 82 83"},
      {"unexpected first byte", {0x09, 0x09}, {0x33, 0x44}, Kind::disconnect, Outcome::unexpected,
       "disconnect -> unexpected answer: 33 44"},
      {"time-out", {0x0B, 0x0B}, {}, Kind::live_data, Outcome::no_answer, "live data -> no answer (time-out)"},
      {"unknown command", {0x33, 0x44, 0x77}, {0x82, 0x82}, Kind::unknown_request, Outcome::unexpected,
       "unknown request 33 44 77 -> unexpected answer: 82 82"},
      {"request checksum wrong", {0x07, 0xA6, 0xAE}, {0x7C, 0x7C}, Kind::bad_request, Outcome::refused,
       "request with a bad checksum 07 A6 AE -> refused"},
  };
  // clang-format on
  for (const Case& c : cases) {
    Line line;
    line.tx(c.request);
    if (!c.answer.empty()) line.rx(c.answer);
    const Exchange& e = line.last();
    ASSERT_EQ(line.exchanges.size(), 1u) << c.name;
    EXPECT_EQ(e.kind, c.kind) << c.name;
    EXPECT_EQ(e.outcome, c.outcome) << c.name;
    EXPECT_EQ(e.request, c.request) << c.name;
    EXPECT_EQ(e.answer, c.answer) << c.name;
    EXPECT_EQ(trace::describe(e), std::string("30.000 COM1 ") + c.line) << c.name;
  }
}

TEST(Decoder, CellReadNamesTheSelectedCellAndItsMeaning) {
  Line line;
  line.ask({0x06, 0x80, 0x86}, {0x82, 0x82}).ask({0x04, 0x04}, {0x82, 0x02, 0x84});
  const Exchange& e = line.last();
  EXPECT_EQ(trace::describe(e), "90.000 COM1 cell 0x80 read -> 0x02 (ignition: 6 cylinders)");
  EXPECT_EQ(e.cell, 0x80);
  EXPECT_TRUE(e.cell_confirmed);
}

// Only the sensor watch's second byte is known to tell a recorded fault; the rich and lean
// watches' second byte is read but its meaning is not established, so it is shown raw.
TEST(Decoder, DiagnosisWatchesAnswerTwoBytes) {
  const struct {
    std::uint8_t cell, first, second;
    const char* meaning;
  } cases[] = {
      {0x41, 0x00, 0x01, "sensor-not-working watch: watch on, fault recorded"},
      {0x41, 0x00, 0x00, "sensor-not-working watch: watch on, no fault"},
      {0x42, 0x00, 0x01, "too-long-rich watch: watch on, second byte 0x01"},
      {0x43, 0x01, 0x00, "too-long-lean watch: watch off, second byte 0x00"},
  };
  for (const auto& c : cases) {
    Line line;
    line.ask({0x06, c.cell, static_cast<std::uint8_t>(0x06 + c.cell)}, {0x82, 0x82})
        .ask({0x04, 0x04}, {0x82, c.first, c.second, static_cast<std::uint8_t>(0x82 + c.first + c.second)});
    const Exchange& e = line.last();
    EXPECT_EQ(e.outcome, Outcome::answered);
    EXPECT_EQ(e.data, (Bytes{c.first, c.second}));
    EXPECT_EQ(e.meaning, c.meaning);
  }
}

TEST(Decoder, BothFormsOfTheCellWrite) {
  Line line;
  line.ask({0x06, 0x85, 0x8B}, {0x82, 0x82}).ask({0x05, 0x04, 0x00, 0x09}, {0x82, 0x82});
  line.ask({0x06, 0x41, 0x47}, {0x82, 0x82}).ask({0x05, 0x01, 0x06}, {0x82, 0x82});
  line.last();
  ASSERT_EQ(line.exchanges.size(), 4u);
  EXPECT_EQ(trace::describe(line.exchanges[1]), "90.000 COM1 cell 0x85 write 0x04 -> ack (TPS type: mono Bosch)");
  EXPECT_EQ(trace::describe(line.exchanges[3]),
            "210.000 COM1 cell 0x41 write 0x01 -> ack (sensor-not-working watch: switch on)");
}

// The live block's values, before the types are read and after.
TEST(Decoder, LiveValuesWaitForTheTypesTheyNeed) {
  const Bytes live_request{0x0B, 0x0B};
  const Bytes block{0x82, 0x28, 0x02, 0x17, 0x17, 0x00, 0x89, 0x3A, 0x44, 0x48, 0x29};
  Line line;
  line.ask(live_request, block);
  line.ask({0x06, 0x80, 0x86}, {0x82, 0x82}).ask({0x04, 0x04}, {0x82, 0x02, 0x84});
  line.ask({0x06, 0x87, 0x8D}, {0x82, 0x82}).ask({0x04, 0x04}, {0x82, 0x03, 0x85});
  line.ask({0x06, 0x85, 0x8B}, {0x82, 0x82}).ask({0x04, 0x04}, {0x82, 0x01, 0x83});
  line.ask(live_request, block);
  line.last();
  const trace::LiveSample& before = *line.exchanges.front().live;
  EXPECT_FALSE(before.lambda);
  EXPECT_FALSE(before.minimum_tps);
  EXPECT_FALSE(before.speed);
  EXPECT_NEAR(before.tps, 0.449, 0.001);  // 23 counts need no type
  EXPECT_NE(trace::describe_live(before).find("engine speed unknown until the ignition type is read"),
            std::string::npos);
  const trace::LiveSample& after = *line.exchanges.back().live;
  EXPECT_NEAR(*after.lambda, (255 - 0x28) * 5.0 / 256, 1e-9);       // a 5-0 V sensor, turned over
  EXPECT_NEAR(*after.minimum_tps, (255 - 0x17) * 5.0 / 256, 1e-9);  // a falling TPS
  EXPECT_NEAR(*after.speed, 78000.0 / 0x89, 1e-9);                  // six cylinders
  EXPECT_NEAR(*after.speed_reference, 78000.0 / 0x3A, 1e-9);
  EXPECT_EQ(after.actuator, 0x44);
  EXPECT_EQ(after.default_position, 0x48);
  EXPECT_EQ(after.zone, 0);
  EXPECT_EQ(after.lambda_code, 2);
}

// A live block is out as soon as its last byte is in: a datalog row does not wait for the next
// request, which may never come.
TEST(Decoder, AnAnswerEndsItsExchangeAsSoonAsItIsWhole) {
  std::vector<Exchange> seen;
  trace::Decoder d([&](const Exchange& e) { seen.push_back(e); });
  const Bytes request{0x0B, 0x0B}, block{0x82, 0x28, 0x02, 0x17, 0x17, 0x00, 0x89, 0x3A, 0x44, 0x48, 0x29};
  d.feed(1, Direction::tx, pc::Micros(0), request, true);
  for (std::size_t i = 0; i + 1 < block.size(); ++i)
    d.feed(1, Direction::rx, pc::Micros(5000 + 2083 * i), {&block[i], 1}, i == 0);
  EXPECT_TRUE(seen.empty());
  d.feed(1, Direction::rx, pc::Micros(30000), {&block.back(), 1}, false);
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_TRUE(seen[0].live);
  // It came when its last byte did: the datalog's wall-clock time counts from there.
  EXPECT_EQ(seen[0].live->at, pc::Micros(0));
  EXPECT_EQ(seen[0].live->last, pc::Micros(30000));
  EXPECT_EQ(seen[0].last, pc::Micros(30000));
}

TEST(Decoder, BytesNobodyAskedForAreAnExchangeOfTheirOwn) {
  Line line;
  line.rx({0x82, 0x82}).ask({0x0A, 0x0A}, {0x82, 0x82});
  line.last();
  ASSERT_EQ(line.exchanges.size(), 3u);
  EXPECT_EQ(trace::describe(line.exchanges[0]), "30.000 COM1 unit, unasked: 82 82");
  EXPECT_EQ(line.exchanges[1].outcome, Outcome::answered);  // the probe takes its first byte
  EXPECT_EQ(line.exchanges[2].kind, Kind::unasked);
  EXPECT_EQ(line.exchanges[2].answer, Bytes{0x82});
}

// Two requests with no answer between them are two time-outs, whether the line paused between
// them (two runs) or the second followed at once.
TEST(Decoder, RequestsWithNoAnswerAreCutByTheirLength) {
  std::vector<Exchange> seen;
  trace::Decoder d([&](const Exchange& e) { seen.push_back(e); });
  d.feed(1, Direction::tx, pc::Micros(0), Bytes{0x0B, 0x0B, 0x0B, 0x0B, 0x07, 0xA6, 0xAD}, true);
  d.feed(1, Direction::tx, pc::Micros(100000), Bytes{0x0B, 0x0B}, true);
  d.finish();
  ASSERT_EQ(seen.size(), 4u);
  for (const Exchange& e : seen) EXPECT_EQ(e.outcome, Outcome::no_answer);
  EXPECT_EQ(seen[2].kind, Kind::address_read);
  EXPECT_EQ(seen[3].at, pc::Micros(100000));
}

// What the session knows is what the unit was seen to take: a selection that went unanswered may
// or may not have been taken, and an erase puts back values the line never showed.
TEST(Decoder, WhatTheSessionKnowsFollowsOnlyWhatTheUnitTook) {
  const Bytes live_request{0x0B, 0x0B};
  const Bytes block{0x82, 0x28, 0x02, 0x17, 0x17, 0x00, 0x89, 0x3A, 0x44, 0x48, 0x29};
  Line line;
  line.ask({0x06, 0x80, 0x86}, {0x82, 0x82}).ask({0x04, 0x04}, {0x82, 0x00, 0x82});
  line.ask(live_request, block);
  line.tx({0x06, 0x87, 0x8D}).ask({0x04, 0x04}, {0x82, 0x00, 0x82});  // the selection timed out
  line.ask(live_request, block);
  line.ask({0x06, 0x9A, 0xA0}, {0x82, 0x82}).ask({0x05, 0x05, 0x00, 0x0A}, {0x82, 0x82});  // EEPROM erase
  line.ask(live_request, block);
  line.last();
  ASSERT_EQ(line.exchanges.size(), 9u);
  EXPECT_TRUE(line.exchanges[2].live->speed);
  EXPECT_FALSE(line.exchanges[4].cell_confirmed);
  EXPECT_EQ(trace::describe(line.exchanges[4]),
            "240.000 COM1 cell 0x87 (its selection went unconfirmed) read -> 0x00 (lambda sensor: sensor 0-1 V)");
  EXPECT_FALSE(line.exchanges[5].live->lambda);  // not learnt from an unconfirmed selection
  EXPECT_TRUE(line.exchanges[5].live->speed);
  EXPECT_EQ(line.exchanges[7].meaning, "EEPROM erase: carry out");
  EXPECT_FALSE(line.exchanges[8].live->speed);  // the erase put back an ignition type unseen
}

TEST(Decoder, PortsAreDecodedApart) {
  std::vector<Exchange> seen;
  trace::Decoder d([&](const Exchange& e) { seen.push_back(e); });
  d.feed(1, Direction::tx, pc::Micros(0), Bytes{0x0A, 0x0A}, true);
  d.feed(2, Direction::tx, pc::Micros(10), Bytes{0x0A, 0x0A}, true);
  d.feed(1, Direction::rx, pc::Micros(20), Bytes{0x82}, true);
  d.finish();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].com, 1);
  EXPECT_EQ(seen[0].outcome, Outcome::answered);
  EXPECT_EQ(seen[1].com, 2);
  EXPECT_EQ(seen[1].outcome, Outcome::no_answer);
}

}  // namespace

namespace {

// A probe of COM2, where no unit is, at 22.242 ms, then a visit on COM1 for three seconds:
// the probe is ended once COM1 has gone on for a second past it, and the readable trace lists
// every exchange at its request's time, the probe first.
TEST(DecoderOrder, AnExchangeWithNoAnswerIsToldAtItsRequestsTime) {
  std::vector<std::string> ended, told;
  trace::InOrder in_order([&](const Exchange& e) { told.push_back(trace::describe(e)); });
  std::optional<trace::Decoder> decoder;
  decoder.emplace([&](const Exchange& e) {
    ended.push_back(trace::describe(e));
    in_order.add(e, decoder->earliest_open());
  });
  decoder->feed(2, Direction::tx, pc::Micros(22242), Bytes{0x0A, 0x0A}, true);
  std::size_t told_before_finish = 0;
  for (std::int64_t at = 40000; at < 3111735; at += 30000) {
    decoder->feed(1, Direction::tx, pc::Micros(at), Bytes{0x0A, 0x0A}, true);
    decoder->feed(1, Direction::rx, pc::Micros(at + 5000), Bytes{0x82}, true);
  }
  told_before_finish = told.size();
  decoder->finish();
  in_order.finish();
  ASSERT_EQ(told.size(), ended.size());
  EXPECT_EQ(told.front(), "22.242 COM2 probe -> no answer (time-out)");
  EXPECT_EQ(std::find(ended.begin(), ended.end(), told.front()) - ended.begin(), 33)
      << "ended when COM1 went on a second after it, not at the end";
  for (std::size_t i = 1; i < told.size(); ++i) EXPECT_LT(std::stod(told[i - 1]), std::stod(told[i])) << told[i];
  EXPECT_GT(told_before_finish, told.size() - 2) << "nothing held back longer than the exchanges still open";
}

}  // namespace
