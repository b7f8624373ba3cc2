// The lines of the live-value picture: codes drawn as steps that hold a value until the next
// change, measured values drawn straight from block to block, both broken at a gap; and the
// memory they are kept in, bounded however long the run, keeping what the picture must show.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "trace/live.h"
#include "trace/plot_data.h"

namespace {

using trace::LiveColumn;
using trace::LiveSample;
using trace::PlotData;
using trace::PlotPoint;

std::size_t Column(const std::string& name) {
  for (std::size_t i = 0; i < trace::kLiveColumns.size(); ++i)
    if (name == trace::kLiveColumns[i].name) return i;
  throw std::invalid_argument(name);
}

LiveSample Block(pc::Micros at, int zone, double speed) {
  LiveSample s;
  s.at = s.last = at;
  s.zone = zone;
  s.speed = speed;
  return s;
}

// Blocks at 0.1 s apart with the zones given and rising engine speeds; `gap_before` starts a
// block two seconds after the one before it.
PlotData Blocks(const std::vector<int>& zones, std::size_t gap_before = 0) {
  PlotData data;
  pc::Micros at{0};
  for (std::size_t i = 0; i < zones.size(); ++i) {
    at += i == gap_before && i > 0 ? pc::Micros(2000000) : pc::Micros(100000);
    data.add(Block(at, zones[i], 800.0 + 100.0 * static_cast<double>(i)));
  }
  return data;
}

// Between two points of a step, the time or the value changes, never both.
bool Steps(const std::vector<PlotPoint>& line) {
  for (std::size_t i = 1; i < line.size(); ++i)
    if (line[i].seconds != line[i - 1].seconds && line[i].value != line[i - 1].value) return false;
  return true;
}

std::size_t Points(const std::vector<std::vector<PlotPoint>>& lines) {
  std::size_t n = 0;
  for (const auto& l : lines) n += l.size();
  return n;
}

TEST(PlotLines, ACodeHoldsItsValueUntilTheNextBlock) {
  const auto lines = Blocks({0, 2, 2, 1}).lines(Column("zone"));
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<PlotPoint>& line = lines[0];
  EXPECT_TRUE(Steps(line));
  // 0 from 0.1 s to 0.2 s, then 2 until 0.4 s, then 1.
  ASSERT_EQ(line.size(), 6u);
  EXPECT_DOUBLE_EQ(line[1].seconds, 0.2);
  EXPECT_DOUBLE_EQ(line[1].value, 0);
  EXPECT_DOUBLE_EQ(line[2].value, 2);
  EXPECT_DOUBLE_EQ(line[4].seconds, 0.4);
  EXPECT_DOUBLE_EQ(line[4].value, 2);
  EXPECT_DOUBLE_EQ(line.back().seconds, 0.4);
  EXPECT_DOUBLE_EQ(line.back().value, 1);
}

TEST(PlotLines, AMeasuredValueGoesStraightFromBlockToBlock) {
  const auto lines = Blocks({0, 2, 2, 1}).lines(Column("engine speed"));
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 4u) << "a point a block, nothing between";
  EXPECT_FALSE(Steps(lines[0]));
  EXPECT_FALSE(Blocks({0, 2, 2, 1}).thinned());
}

TEST(PlotLines, AGapOfMoreThanASecondBreaksTheLine) {
  for (const char* name : {"zone", "engine speed"}) {
    const auto lines = Blocks({1, 3, 0, 2}, 2).lines(Column(name));
    ASSERT_EQ(lines.size(), 2u) << name;
    EXPECT_DOUBLE_EQ(lines[1].front().seconds, 2.2) << name << ": the second line starts at the block after the gap";
  }
}

// Ten hours of blocks 30 ms apart: each series stays within its bound, a measured one keeps
// its lowest and highest values (a spike of one block among them), a code keeps its changes as
// steps, and the marks are counted whole.
TEST(PlotData, ALongRunStaysBoundedAndKeepsItsExtremes) {
  PlotData data;
  const std::int64_t blocks = std::int64_t{10} * 3600 * 1000 / 30;  // 64 bits: Windows' long is 32
  const std::int64_t spike = blocks / 3;
  for (std::int64_t i = 0; i < blocks; ++i) {
    const double speed = i == spike ? 6500.0 : 800.0 + static_cast<double>(i % 500);
    data.add(Block(pc::Micros(i * 30000), static_cast<int>(i / 100000) % 4, speed));
    if (i % 7 == 0) data.add(trace::Mark{pc::Micros(i * 30000), trace::Mark::Kind::time_out});
  }
  EXPECT_TRUE(data.thinned());
  EXPECT_EQ(data.blocks(), static_cast<std::size_t>(blocks));
  const auto speed = data.lines(Column("engine speed"));
  EXPECT_LE(Points(speed), PlotData::kMaxPoints);
  EXPECT_GT(Points(speed), PlotData::kMaxPoints / 4);
  double lo = 1e9, hi = 0;
  for (const auto& l : speed)
    for (const PlotPoint& p : l) lo = std::min(lo, p.value), hi = std::max(hi, p.value);
  EXPECT_DOUBLE_EQ(lo, 800.0);
  EXPECT_DOUBLE_EQ(hi, 6500.0);
  EXPECT_EQ(speed.size(), 1u) << "blocks 30 ms apart are one line, thinned or not";
  const auto zone = data.lines(Column("zone"));
  ASSERT_EQ(zone.size(), 1u);
  EXPECT_LE(zone[0].size(), PlotData::kMaxPoints);
  EXPECT_TRUE(Steps(zone[0]));
  EXPECT_DOUBLE_EQ(zone[0].back().seconds, static_cast<double>((blocks - 1) * 30000) / 1e6) << "held to the end";
  EXPECT_EQ(data.count(trace::Mark::Kind::time_out), static_cast<std::size_t>((blocks + 6) / 7));
  EXPECT_LE(data.marks().size(), 2000u);
}

}  // namespace
