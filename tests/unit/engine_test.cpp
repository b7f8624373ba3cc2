// The moving engine behind the live-data block.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "peer.h"
#include "seeds.h"

namespace unit_test {
namespace {

using unit::LiveBlock;

// The live-data block every `period` of machine time over `duration`, asked for through the link.
std::vector<LiveBlock> watch(unit::Unit& u, pc::Micros period, pc::Micros duration) {
  // A request is two 0B bytes, the second one byte time after the first, and it is the second that
  // brings the answer. The answer is a lead byte, the nine values and a checksum over the ten
  // bytes before it.
  std::vector<LiveBlock> blocks;
  pc::Micros t{0};
  for (; t < duration; t += period) {
    u.receive(0x0B, t);
    auto a = u.receive(0x0B, t + unit::kByteTime);
    EXPECT_TRUE(a && a->bytes.size() == 11);
    // EXPECT_TRUE does not stop the function, so the loop must leave here before the answer is
    // used. The vector then comes back short, which the callers' size checks can notice.
    if (!a || a->bytes.size() != 11) break;
    EXPECT_EQ(a->bytes[10], unit::checksum(a->bytes.begin(), a->bytes.begin() + 10));
    LiveBlock b;
    std::copy(a->bytes.begin() + 1, a->bytes.begin() + 10, b.begin());
    blocks.push_back(b);
  }
  return blocks;
}

std::vector<LiveBlock> watch_with(const std::vector<std::string>& settings, std::uint64_t seed,
                                  pc::Micros period = pc::Millis(50), pc::Micros duration = pc::Millis(600000)) {
  unit::Unit u(kCustomer, seed);
  for (const std::string& s : settings) EXPECT_EQ(u.apply(s).error(), "") << s;
  return watch(u, period, duration);
}

// The order is that of the bytes in the block: each name is used directly as an index into
// LiveBlock.
enum Field { kLambda, kColour, kTps, kMinTps, kZone, kSpeed, kReference, kPosition, kDefault };

std::set<int> values_of(const std::vector<LiveBlock>& blocks, Field f) {
  std::set<int> v;
  for (const LiveBlock& b : blocks) v.insert(b[f]);
  return v;
}

// Each engine run, with every seed of the sweep.
class Engine : public testing::TestWithParam<std::uint64_t> {
 protected:
  std::uint64_t seed() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Unit, Engine, testing::ValuesIn(kSeeds), seed_name);

TEST_P(Engine, TenMinutesStayInRangeAndMove) {
  auto blocks = watch_with({}, seed());
  ASSERT_EQ(blocks.size(), 12000u);
  for (const LiveBlock& b : blocks) {
    // 1 V on the 5 V scale of 256 steps is 51.2, so 51 is the highest whole reading.
    ASSERT_LE(b[kLambda], 51) << "a 0-1 V sensor reads at most 1 V";
    ASSERT_LE(b[kColour], 2);
    ASSERT_GE(b[kTps], unit::Engine::kClosedThrottle);
    ASSERT_LE(b[kTps], unit::Engine::kOpenThrottle);
    ASSERT_LE(b[kMinTps], b[kTps]);
    ASSERT_LE(b[kZone], 3);
    // Speed is inverse to the byte, 117000 / byte for the default ignition type: byte 18 is 6500
    // rpm and byte 167 is 700.
    int rpm = 117000 / b[kSpeed];
    ASSERT_GE(rpm, 700);
    ASSERT_LE(rpm, 6500);
    ASSERT_EQ(b[kReference], 0x3A);
    ASSERT_GE(b[kPosition], 40) << "the minimum opening";
    ASSERT_LE(b[kPosition], 200) << "the maximum opening";
    ASSERT_GE(b[kDefault], 40);
    ASSERT_LE(b[kDefault], 200);
  }
  // The ranges above would also pass for an engine standing still; the counts of distinct values
  // prove that it moves.
  EXPECT_GE(values_of(blocks, kLambda).size(), 20u);
  EXPECT_EQ(values_of(blocks, kColour), (std::set<int>{0, 1, 2}));
  EXPECT_EQ(values_of(blocks, kZone), (std::set<int>{0, 1, 2, 3}));
  EXPECT_GE(values_of(blocks, kTps).size(), 50u);
  EXPECT_GE(values_of(blocks, kSpeed).size(), 50u);
  EXPECT_GE(values_of(blocks, kPosition).size(), 60u);
  EXPECT_GE(values_of(blocks, kDefault).size(), 10u);
  // The lambda swings: rich and lean follow each other many times.
  int swings = 0, last = -1;
  // Code 1 lies between lean (0) and rich (2) and is passed over, so 0, 1, 2 counts as one swing
  // and 0, 1, 0 as none.
  for (const LiveBlock& b : blocks)
    if (b[kColour] != 1) {
      if (last != -1 && b[kColour] != last) ++swings;
      last = b[kColour];
    }
  EXPECT_GE(swings, 300);
}

TEST_P(Engine, ActuatorStepsLeanerOnRichAndRicherOnLean) {
  // Every engine step, without cut-off, which drives the actuator to a set position.
  auto blocks = watch_with({"cell:95=00"}, seed(), unit::Engine::kStep, pc::Millis(300000));
  int checked = 0;
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
    const LiveBlock &now = blocks[i], &next = blocks[i + 1];
    // Asking once per engine step makes neighbouring blocks exactly one step apart, so the colour
    // in one block decides the position in the next. Blocks already at the limits, 40 and 200, are
    // left out because the actuator cannot go further.
    if (now[kColour] == 2 && now[kPosition] > 40) {
      ASSERT_EQ(next[kPosition], now[kPosition] - 1) << "step " << i;
      ++checked;
    }
    if (now[kColour] == 0 && now[kPosition] < 200) {
      ASSERT_EQ(next[kPosition], now[kPosition] + 1) << "step " << i;
      ++checked;
    }
  }
  // Without this floor the test would pass even if no block ever met the conditions.
  EXPECT_GE(checked, 10000);
}

TEST_P(Engine, CutOffDrivesTheActuatorToItsPositionAndTheMixtureLean) {
  // Setting values are hexadecimal: 14 is position 20, below the usual minimum opening of 40, so a
  // block showing it can be told from normal control.
  auto blocks = watch_with({"addr:D3=14"}, seed(), unit::Engine::kStep, pc::Millis(300000));
  int at_cut_off_position = 0, lean = 0;
  for (const LiveBlock& b : blocks) {
    ASSERT_GE(b[kPosition], 0x14);
    if (b[kPosition] == 0x14) {
      ++at_cut_off_position;
      if (b[kColour] == 0) ++lean;
    }
  }
  EXPECT_GE(at_cut_off_position, 100);
  // Nine tenths in whole numbers: with 100 blocks at the cut-off position, at least 90 must be
  // lean.
  EXPECT_GE(lean * 10, at_cut_off_position * 9);
}

TEST_P(Engine, FixedDefaultPositionIsReported) {
  // Cell 98 set to 01 selects the fixed default position, and address D1 holds its value.
  for (const LiveBlock& b : watch_with({"cell:98=01", "addr:D1=77"}, seed())) ASSERT_EQ(b[kDefault], 0x77);
}

TEST_P(Engine, SameSeedSameEngineHoweverOftenAsked) {
  auto often = watch_with({}, seed(), pc::Millis(10), pc::Millis(119000));
  auto seldom = watch_with({}, seed(), pc::Millis(70), pc::Millis(119000));
  // 70 ms is seven times 10 ms, and 119000 divides by both, giving 1700 and 11900 blocks. Block i
  // of the slow run therefore falls at the same moment as block 7i of the fast one.
  ASSERT_EQ(seldom.size() * 7, often.size());
  for (std::size_t i = 0; i < seldom.size(); ++i) ASSERT_EQ(seldom[i], often[i * 7]) << "at " << i * 70 << " ms";
  EXPECT_NE(watch_with({}, seed() + 1, pc::Millis(70), pc::Millis(119000)), seldom);
}

TEST_P(Engine, SeedSettingRestartsTheEngine) {
  // The unit is built with another seed on purpose, so the runs can agree only if the setting
  // replaces it.
  EXPECT_EQ(watch_with({"seed=" + std::to_string(seed())}, seed() + 1), watch_with({}, seed()));
}

// The sensor types change how the unit reads the car, never how the car runs: with one seed,
// the readings of two types at the same moment are related.
struct TypePair {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::string setting;
  // The typed reading comes first and the standard one second; the relations are not symmetric, so
  // swapping them breaks the checks.
  std::function<bool(const LiveBlock& typed, const LiveBlock& standard)> related;
};

class SensorTypes : public testing::TestWithParam<std::tuple<TypePair, std::uint64_t>> {};

TEST_P(SensorTypes, ReadTheSameCar) {
  const auto& [type, seed] = GetParam();
  auto standard = watch_with({}, seed);
  auto typed = watch_with({type.setting}, seed);
  ASSERT_EQ(typed.size(), standard.size());
  for (std::size_t i = 0; i < typed.size(); ++i) ASSERT_TRUE(type.related(typed[i], standard[i])) << "sample " << i;
}

const TypePair kTypes[] = {
    {"tps_linear_5_0", "cell:85=01",
     [](const LiveBlock& t, const LiveBlock& s) {
       return t[kTps] == 255 - s[kTps] && t[kMinTps] == 255 - s[kMinTps] && t[kZone] == s[kZone];
     }},
    {"tps_switch_0_12", "cell:85=02",
     [](const LiveBlock& t, const LiveBlock& s) {
       // A switch knows only open and closed, so the smooth default reading is cut at four steps
       // above closed throttle.
       bool open = s[kTps] > unit::Engine::kClosedThrottle + 4;
       return t[kTps] == (open ? 240 : 15) && t[kMinTps] == 15 && t[kZone] == (open ? 1 : 0);
     }},
    {"tps_switch_12_0", "cell:85=03",
     [](const LiveBlock& t, const LiveBlock& s) {
       bool open = s[kTps] > unit::Engine::kClosedThrottle + 4;
       return t[kTps] == (open ? 15 : 240) && t[kMinTps] == 240;
     }},
    {"tps_mono_with_its_offset", "cell:85=04",
     [](const LiveBlock& t, const LiveBlock& s) { return t[kTps] == 20 + s[kTps] - unit::Engine::kClosedThrottle; }},
    {"lambda_0_5_v", "cell:87=01",
     [](const LiveBlock& t, const LiveBlock& s) {
       return t[kLambda] / 5 <= s[kLambda] && s[kLambda] <= t[kLambda] / 5 + 1;
     }},
    {"lambda_5_0_v", "cell:87=03",
     [](const LiveBlock& t, const LiveBlock& s) {
       // Undo the reversal first, then compare on the scale of the 0-1 V sensor, which is five
       // times smaller. Whole division loses up to one step: v = 148 gives 29, so a standard
       // reading of 29 or 30 is accepted.
       int v = 255 - t[kLambda];
       return v / 5 <= s[kLambda] && s[kLambda] <= v / 5 + 1 && t[kColour] == s[kColour];
     }},
    {"lambda_0_8_1_6_v", "cell:87=05",
     [](const LiveBlock& t, const LiveBlock& s) {
       return t[kLambda] >= 40 && t[kLambda] <= 82 && t[kColour] == s[kColour];
     }},
    {"eight_cylinders", "cell:80=03",
     [](const LiveBlock& t, const LiveBlock& s) { return t[kSpeed] == s[kSpeed] / 2; }},
};

INSTANTIATE_TEST_SUITE_P(Unit, SensorTypes, testing::Combine(testing::ValuesIn(kTypes), testing::ValuesIn(kSeeds)),
                         [](const testing::TestParamInfo<SensorTypes::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + "_seed_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Live-data request through a peer, the block without its frame.
LiveBlock live(Peer& peer) {
  Bytes a = peer.send({0x0B, 0x0B});
  // Zeroed first, so an answer of the wrong length gives a block of zeros instead of indeterminate
  // values.
  LiveBlock b{};
  if (a.size() == 11) std::copy(a.begin() + 1, a.begin() + 10, b.begin());
  return b;
}

TEST_P(Engine, WriteBracketHoldsTheGroupBackFromTheEngineUntilItCloses) {
  unit::Unit u(kCustomer, seed());
  Peer peer(u);
  // The default must differ from BE beforehand, or the last check would prove nothing.
  ASSERT_NE(live(peer)[kDefault], 0xBE);
  ASSERT_EQ(peer.send({0x0C, 0x01, 0x0D}), (Bytes{0x82, 0x82}));
  // The checksum keeps only the low byte: 08 + D1 + BE = 197 in hexadecimal, sent as 97.
  ASSERT_EQ(peer.send({0x08, 0xD1, 0xBE, 0x97}), (Bytes{0x82, 0x82}));
  ASSERT_EQ(peer.send({0x06, 0x98, 0x9E}), (Bytes{0x82, 0x82}));
  ASSERT_EQ(peer.send({0x05, 0x01, 0x00, 0x06}), (Bytes{0x82, 0x82}));
  // Both writes are acknowledged, yet the engine goes on with the old configuration while the
  // bracket is open.
  EXPECT_NE(live(peer)[kDefault], 0xBE);
  EXPECT_EQ(peer.send({0x07, 0xD1, 0xD8}), (Bytes{0x82, 0xBE, 0x40})) << "the memory has the write already";
  ASSERT_EQ(peer.send({0x0C, 0x00, 0x0C}), (Bytes{0x82, 0x82}));
  EXPECT_EQ(live(peer)[kDefault], 0xBE);
}

TEST_P(Engine, EndOfALoadStartsTheLearningAgain) {
  unit::Unit u(kCustomer, seed());
  Peer peer(u);
  // The throttle must be well open when the load ends. The learnt minimum is then still the
  // closed-throttle value, while a minimum learnt afresh starts from the present, higher reading,
  // which the last check tells apart by the limit of 50.
  LiveBlock b = live(peer);
  while (b[kTps] < 60) b = live(peer);  // cruising now
  ASSERT_EQ(b[kMinTps], unit::Engine::kClosedThrottle);
  ASSERT_EQ(peer.send({0x0D, 0x0D}), (Bytes{0x82, 0x82}));
  EXPECT_GT(live(peer)[kMinTps], 50);
}

}  // namespace
}  // namespace unit_test
