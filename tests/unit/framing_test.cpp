// Finding requests in what arrives: garbage, wrong checksums and frames broken off by an idle
// line are given up, and the unit is ready for the next request.
#include <gtest/gtest.h>

#include "peer.h"
#include "tests/support/case_name.h"

namespace unit_test {
namespace {

const Bytes kReadA6{0x07, 0xA6, 0xAD};
const Bytes kFactoryA6{0x82, 0x3A, 0xBC};

struct Garbage {
  const char* name;
  Bytes before;     // sent back to back with the request
  Bytes answer;     // to the whole
};

class Resync : public testing::TestWithParam<Garbage> {};

TEST_P(Resync, FindsTheRequestAfterGarbage) {
  unit::Unit u(kCustomer, kSeed);
  Peer peer(u);
  Bytes all = GetParam().before;
  all.insert(all.end(), kReadA6.begin(), kReadA6.end());
  EXPECT_EQ(hex(peer.send(all)), hex(GetParam().answer));
  // And the unit is in step afterwards.
  EXPECT_EQ(hex(peer.send(kReadA6)), hex(kFactoryA6));
}

const Garbage kGarbage[] = {
    {"bytes_that_start_no_command", {0xFF, 0x55, 0x00, 0x7C, 0x82}, kFactoryA6},
    {"a_command_byte_alone", {0x07}, kFactoryA6},
    {"a_frame_with_a_wrong_checksum", {0x07, 0xA6, 0xAE}, kFactoryA6},
    {"a_write_with_a_wrong_checksum", {0x08, 0xA6, 0x20, 0xCF}, kFactoryA6},
    {"the_start_of_a_longer_frame", {0x08, 0xA6}, kFactoryA6},
    {"a_good_request_first", {0x09, 0x09}, {0x82, 0x82, 0x82, 0x3A, 0xBC}},
};

INSTANTIATE_TEST_SUITE_P(Unit, Resync, testing::ValuesIn(kGarbage),
                         test_support::CaseName());

TEST(Resync, WrongChecksumIsNotCarriedOut) {
  unit::Unit u(kCustomer, kSeed);
  Peer peer(u);
  EXPECT_EQ(peer.send({0x08, 0xA6, 0x20, 0xCF}), Bytes{});
  EXPECT_EQ(peer.send(kReadA6), kFactoryA6);
}

// The first half of an address write, a pause, then the second half: after a pause of a few
// byte times the halves are not one request.
struct Pause {
  pc::Micros idle;
  Bytes answer;
  std::uint8_t a6_after;
};

class BrokenFrame : public testing::TestWithParam<Pause> {};

TEST_P(BrokenFrame, PauseInsideAFrame) {
  unit::Unit u(kCustomer, kSeed);
  std::uint8_t bytes[] = {0x08, 0xA6, 0x20, 0xCE};
  pc::Micros t{0};
  Bytes answer;
  for (int i = 0; i < 4; ++i) {
    t += unit::kByteTime + (i == 2 ? GetParam().idle : pc::Micros(0));
    if (auto a = u.receive(bytes[i], t)) answer = a->bytes;
  }
  EXPECT_EQ(answer, GetParam().answer);
  EXPECT_EQ(u.memory().read_address(0xA6), GetParam().a6_after);
}

INSTANTIATE_TEST_SUITE_P(Unit, BrokenFrame,
                         testing::Values(Pause{pc::Micros(0), {0x82, 0x82}, 0x20},
                                         Pause{unit::kMaxIdleInFrame, {0x82, 0x82}, 0x20},
                                         Pause{unit::kMaxIdleInFrame + pc::Micros(1), {}, 0x3A},
                                         Pause{pc::Millis(26), {}, 0x3A}));

TEST(Resync, LineNoiseLosesTheFrameInProgress) {
  unit::Unit u(kCustomer, kSeed);
  pc::Micros t = unit::kByteTime;
  EXPECT_FALSE(u.receive(0x08, t));
  EXPECT_FALSE(u.receive(0xA6, t += unit::kByteTime));
  u.line_noise();
  EXPECT_FALSE(u.receive(0x20, t += unit::kByteTime));
  EXPECT_FALSE(u.receive(0xCE, t += unit::kByteTime));
  EXPECT_EQ(u.memory().read_address(0xA6), 0x3A);
}

}  // namespace
}  // namespace unit_test
