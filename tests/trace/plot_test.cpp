// The lines of the live-value picture: codes drawn as steps that hold a value until the next
// block, measured values drawn straight from block to block, both broken at a gap.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "trace/live.h"
#include "trace/plot.h"

namespace {

using trace::LiveColumn;
using trace::LiveSample;
using trace::PlotPoint;

const LiveColumn& Column(const std::string& name) {
  for (const LiveColumn& c : trace::kLiveColumns)
    if (name == c.name) return c;
  throw std::invalid_argument(name);
}

// Blocks at 0.1 s apart with the zones and engine speeds given; `gap_before` starts a block two
// seconds after the one before it.
std::vector<LiveSample> Blocks(const std::vector<int>& zones, std::size_t gap_before = 0) {
  std::vector<LiveSample> samples;
  pc::Micros at{0};
  for (std::size_t i = 0; i < zones.size(); ++i) {
    at += i == gap_before && i > 0 ? pc::Micros(2000000) : pc::Micros(100000);
    LiveSample s;
    s.at = s.last = at;
    s.zone = zones[i];
    s.speed = 800.0 + 100.0 * static_cast<double>(i);
    samples.push_back(s);
  }
  return samples;
}

// Between two points of a step, the time or the value changes, never both.
bool Steps(const std::vector<PlotPoint>& line) {
  for (std::size_t i = 1; i < line.size(); ++i)
    if (line[i].seconds != line[i - 1].seconds && line[i].value != line[i - 1].value) return false;
  return true;
}

TEST(PlotLines, ACodeHoldsItsValueUntilTheNextBlock) {
  const auto lines = trace::series_lines(Column("zone"), Blocks({0, 2, 2, 1}));
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<PlotPoint>& line = lines[0];
  EXPECT_TRUE(Steps(line));
  // 0 from 0.1 s to 0.2 s, then 2 until 0.4 s, then 1.
  ASSERT_EQ(line.size(), 7u);
  EXPECT_DOUBLE_EQ(line[1].seconds, 0.2);
  EXPECT_DOUBLE_EQ(line[1].value, 0);
  EXPECT_DOUBLE_EQ(line[2].value, 2);
  EXPECT_DOUBLE_EQ(line.back().seconds, 0.4);
  EXPECT_DOUBLE_EQ(line.back().value, 1);
}

TEST(PlotLines, AMeasuredValueGoesStraightFromBlockToBlock) {
  const auto lines = trace::series_lines(Column("engine speed"), Blocks({0, 2, 2, 1}));
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 4u) << "a point a block, nothing between";
  EXPECT_FALSE(Steps(lines[0]));
}

TEST(PlotLines, AGapOfMoreThanASecondBreaksTheLine) {
  for (const char* name : {"zone", "engine speed"}) {
    const auto lines = trace::series_lines(Column(name), Blocks({1, 3, 0, 2}, 2));
    ASSERT_EQ(lines.size(), 2u) << name;
    EXPECT_DOUBLE_EQ(lines[1].front().seconds, 2.2) << name << ": the second line starts at the block after the gap";
  }
}

}  // namespace
