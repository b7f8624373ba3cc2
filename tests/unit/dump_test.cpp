// The unit dump: every cell and address, one a line, in upper-case hexadecimal.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "peer.h"

namespace unit_test {
namespace {

std::vector<std::string> dump_lines(const unit::Unit& u) {
  std::ostringstream out;
  u.dump(out);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Dump, EveryCellThenEveryAddress) {
  unit::Unit u(kCustomer, kSeed);
  auto lines = dump_lines(u);
  ASSERT_EQ(lines.size(), 91u + 63u);
  std::regex one("cell [0-9A-F]{2} [0-9A-F]{2}|addr [0-9A-F]{2} [0-9A-F]{2}"),
      two("cell 4[123] [0-9A-F]{2} [0-9A-F]{2}");
  for (const std::string& l : lines) EXPECT_TRUE(std::regex_match(l, one) || std::regex_match(l, two)) << l;
  EXPECT_EQ(lines.front(), "cell 40 00");
  EXPECT_EQ(lines[1], "cell 41 00 00");
  EXPECT_EQ(lines[90], "cell 9A 00");
  EXPECT_EQ(lines[91], "addr 7A 00");
  EXPECT_EQ(lines[92], "addr A2 00");
  EXPECT_EQ(lines.back(), "addr DF 00");
}

TEST(Dump, ShowsWhatTheLinkWrote) {
  unit::Unit u(kCustomer, kSeed);
  Peer peer(u);
  // Each frame ends with the sum of the bytes before it: 08 + A6 + 20 = CE. This one writes an
  // address directly; the next two select cell 92 and then write B4 into it.
  peer.send({0x08, 0xA6, 0x20, 0xCE});
  peer.send({0x06, 0x92, 0x98});
  peer.send({0x05, 0xB4, 0x00, 0xB9});
  peer.send({0x06, 0x43, 0x49});
  peer.send({0x05, 0x00, 0x05});
  auto lines = dump_lines(u);
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("addr A6 20"));
  EXPECT_TRUE(has("cell 92 B4"));
  // Cell 92 shows up at address CD too, so one write changes two lines of the dump.
  EXPECT_TRUE(has("addr CD B4"));
  EXPECT_TRUE(has("cell 43 01 00"));
  EXPECT_TRUE(has("cell 80 00"));
  EXPECT_TRUE(has("cell 95 01"));
}

}  // namespace
}  // namespace unit_test
