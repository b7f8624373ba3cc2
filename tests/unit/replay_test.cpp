// The simulated unit answering as a recorded unit did: what the recording read, the unit's own
// values for the rest, the recorded live blocks in turn, and writes that change its memory.
#include <gtest/gtest.h>

#include "peer.h"
#include "unit/replay.h"

namespace {

using unit_test::Bytes;
using unit_test::Peer;

Bytes Framed(Bytes b) {
  b.push_back(unit::checksum(b.begin(), b.end()));
  return b;
}

Bytes Data(const Bytes& data) {
  Bytes b{unit::kAnswer};
  b.insert(b.end(), data.begin(), data.end());
  return Framed(b);
}

unit::Recording Car() {
  unit::Recording r;
  r.ident = std::array<std::uint8_t, 2>{0x2A, 0x2A};
  r.hardware_version = 7;
  r.cells = {{0x80, {0x02}}, {0x42, {0x00, 0x01}}};
  r.addresses = {{0xA6, 0x50}};
  r.live = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}};
  return r;
}

TEST(Replay, AnswersAsTheRecordedUnitAndKeepsItsOwnValuesForTheRest) {
  const unit::Unit factory(0x11);
  unit::Unit u(0x11);
  u.replay(Car());
  Peer pc(u);
  const struct {
    Bytes request, answer;
  } steps[] = {
      {{0x01, 0x01}, {0x2A, 0x2A}},
      {{0x12, 0x12}, Data({7})},
      {Framed({0x06, 0x80}), {0x82, 0x82}},
      {{0x04, 0x04}, Data({0x02})},
      {Framed({0x06, 0x42}), {0x82, 0x82}},
      {{0x04, 0x04}, Data({0x00, 0x01})},
      {Framed({0x07, 0xA6}), Data({0x50})},
      // Not in the recording: the unit's own.
      {Framed({0x07, 0xA7}), Data({factory.memory().read_address(0xA7)})},
      // The live blocks in turn, the first again after the last.
      {{0x0B, 0x0B}, Data({1, 2, 3, 4, 5, 6, 7, 8, 9})},
      {{0x0B, 0x0B}, Data({9, 8, 7, 6, 5, 4, 3, 2, 1})},
      {{0x0B, 0x0B}, Data({1, 2, 3, 4, 5, 6, 7, 8, 9})},
      // A write changes the replayed memory.
      {Framed({0x08, 0xA6, 0x75}), {0x82, 0x82}},
      {Framed({0x07, 0xA6}), Data({0x75})},
      {Framed({0x06, 0x80}), {0x82, 0x82}},
      {Framed({0x05, 0x01, 0x00}), {0x82, 0x82}},
      {{0x04, 0x04}, Data({0x01})},
  };
  for (const auto& s : steps)
    EXPECT_EQ(unit_test::hex(pc.send(s.request)), unit_test::hex(s.answer)) << unit_test::hex(s.request);
}

TEST(Replay, ARecordingWithoutLiveBlocksLeavesTheEngineAndALiveSettingEndsTheReplay) {
  // The engine runs on the replayed configuration, as on the same settings made by hand.
  unit::Unit engine(0x11), replayed(0x11);
  ASSERT_EQ(engine.apply("cell:80=02").error(), "");
  ASSERT_EQ(engine.apply("addr:A6=50").error(), "");
  unit::Recording r = Car();
  r.live.clear();
  replayed.replay(r);
  Peer a(engine), b(replayed);
  EXPECT_EQ(unit_test::hex(a.send({0x0B, 0x0B})), unit_test::hex(b.send({0x0B, 0x0B})));

  replayed.replay(Car());
  ASSERT_EQ(replayed.apply("live=engine").error(), "");
  EXPECT_EQ(unit_test::hex(a.send({0x0B, 0x0B})), unit_test::hex(b.send({0x0B, 0x0B})));
  // A bad live setting changes nothing: the replay goes on.
  replayed.replay(Car());
  EXPECT_FALSE(replayed.apply("live=1,2").ok());
  EXPECT_EQ(unit_test::hex(b.send({0x0B, 0x0B})), unit_test::hex(Data({1, 2, 3, 4, 5, 6, 7, 8, 9})));
}

}  // namespace
