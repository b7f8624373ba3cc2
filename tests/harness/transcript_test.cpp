#include <gtest/gtest.h>

#include <sstream>

#include "app/transcript.h"

namespace {

using Dir = pc::LineMonitor::Direction;
constexpr pc::Micros kByte{2083};

TEST(Transcript, RunsSplitOnDirectionPortAndIdleLine) {
  std::ostringstream out;
  {
    app::TranscriptWriter w(out);
    // 07 A6 AD back to back from the PC, the answer back to back, then a late byte after an
    // idle line of more than two byte times, then a byte on the other port.
    w.on_byte(1, Dir::tx, 0x07, pc::Micros(12345), kByte);
    w.on_byte(1, Dir::tx, 0xA6, pc::Micros(12345) + kByte, kByte);
    w.on_byte(1, Dir::tx, 0xAD, pc::Micros(12345) + 2 * kByte, kByte);
    w.on_byte(1, Dir::rx, 0x82, pc::Micros(20000), kByte);
    w.on_byte(1, Dir::rx, 0x05, pc::Micros(20000) + 3 * kByte, kByte);  // idle exactly two byte times
    w.on_byte(1, Dir::rx, 0x87, pc::Micros(20000) + 7 * kByte, kByte);  // idle three byte times
    w.on_byte(2, Dir::rx, 0x82, pc::Micros(40000), kByte);
  }
  EXPECT_EQ(out.str(),
            "12.345 COM1 TX 07 A6 AD\n"
            "20.000 COM1 RX 82 05\n"
            "34.581 COM1 RX 87\n"
            "40.000 COM2 RX 82\n");
}

TEST(Transcript, NothingOnTheLineWritesNothing) {
  std::ostringstream out;
  { app::TranscriptWriter w(out); }
  EXPECT_EQ(out.str(), "");
}

}  // namespace
