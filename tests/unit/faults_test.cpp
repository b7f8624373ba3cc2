// The faults on purpose and the identification settings, each as a conversation.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "peer.h"
#include "seeds.h"
#include "tests/support/case_name.h"
#include "unit/rng.h"

namespace unit_test {
namespace {

class Fault : public testing::TestWithParam<Conversation> {};

TEST_P(Fault, Answers) {
  unit::Unit u(kCustomer, kSeed);
  run_steps(u, GetParam().steps);
}

const Bytes kAck{0x82, 0x82};
const Bytes kRefused{0x7C, 0x7C};
const Bytes kReadA6{0x07, 0xA6, 0xAD};
const Bytes kFactoryA6{0x82, 0x3A, 0xBC};
const Bytes kWriteA6{0x08, 0xA6, 0x20, 0xCE};
const Bytes kDisconnect{0x09, 0x09};

const Conversation kFaults[] = {
    {"silent_hears_nothing",
     {{{"silent=1"}, kWriteA6, {}}, {{}, {0x0A, 0x0A}, {}}, {{"silent=0"}, kReadA6, kFactoryA6}}},
    {"mute_after_counts_the_probe",
     {{{"mute-after=2"}, {0x0A, 0x0A}, {0x82}},
      {{}, {0x01, 0x01}, {0x2A, 0x2A}},
      {{}, kDisconnect, {}},
      {{}, kWriteA6, {}},
      {{"silent=0"}, kReadA6, kFactoryA6}}},
    {"mute_after_zero_is_silent_at_once", {{{"mute-after=0"}, kDisconnect, {}}}},
    {"babble_after_hears_nothing_until_made_well",
     {{{"babble-after=1"}, kReadA6, kFactoryA6},
      {{}, kWriteA6, {}},
      {{}, kReadA6, {}},
      {{"silent=0"}, kReadA6, kFactoryA6}}},
    {"refuse_n_requests_not_carried_out",
     {{{"refuse=2"}, kWriteA6, kRefused}, {{}, kReadA6, kRefused}, {{}, kReadA6, kFactoryA6}}},
    {"refuse_all_until_cleared",
     {{{"refuse=all"}, {0x0A, 0x0A}, kRefused},
      {{}, {0x01, 0x01}, kRefused},
      {{}, kDisconnect, kRefused},
      {{"refuse=0"}, kDisconnect, kAck}}},
    {"badsum_spoils_checksums",
     {{{"badsum=3"}, kReadA6, {0x82, 0x3A, 0xBD}},
      {{}, {0x01, 0x01}, {0x2A, 0x2B}},
      {{}, kDisconnect, {0x82, 0x83}},
      {{}, kDisconnect, kAck}}},
    {"badsum_passes_answers_without_a_checksum",
     {{{"badsum=1"}, {0x0A, 0x0A}, {0x82}}, {{"refuse=1"}, kDisconnect, kRefused}, {{}, kDisconnect, {0x82, 0x83}}}},
    {"drop_loses_the_last_byte",
     {{{"drop=2"}, kReadA6, {0x82, 0x3A}}, {{}, {0x0A, 0x0A}, {}}, {{}, kDisconnect, kAck}}},
    {"probe_unanswered_and_not_counted",
     {{{"probe=0", "mute-after=1"}, {0x0A, 0x0A}, {}},
      {{}, {0x01, 0x01}, {0x2A, 0x2A}},
      {{}, kDisconnect, {}},
      {{"silent=0", "probe=1"}, {0x0A, 0x0A}, {0x82}}}},
    {"customer_code", {{{"customer=7"}, {0x01, 0x01}, {0x07, 0x07}}}},
    {"ident_overrides_customer",
     {{{"ident=42,43"}, {0x01, 0x01}, {0x2A, 0x2B}}, {{"ident=0x10,0x10"}, {0x01, 0x01}, {0x10, 0x10}}}},
    {"hardware_version", {{{"hw=12"}, {0x12, 0x12}, {0x82, 0x0C, 0x8E}}, {{"hw=0"}, {0x12, 0x12}, {0x82, 0x00, 0x82}}}},
    {"refuse_hw_only_the_version",
     {{{"refuse-hw=2"}, kReadA6, kFactoryA6},
      {{}, {0x12, 0x12}, kRefused},
      {{}, {0x12, 0x12}, kRefused},
      {{}, {0x12, 0x12}, {0x82, 0x03, 0x85}}}},
    {"cell_setting", {{{"cell:87=03"}, {0x06, 0x87, 0x8D}, kAck}, {{}, {0x04, 0x04}, {0x82, 0x03, 0x85}}}},
    {"cell_setting_of_an_opening_lands_at_its_address", {{{"cell:92=C8"}, {0x07, 0xCD, 0xD4}, {0x82, 0xC8, 0x4A}}}},
    {"cell_setting_of_the_fixed_default_sets_the_flag", {{{"cell:98=01"}, {0x07, 0x7A, 0x81}, {0x82, 0x08, 0x8A}}}},
    {"address_setting",
     {{{"addr:D1=50"}, {0x07, 0xD1, 0xD8}, {0x82, 0x50, 0xD2}},
      {{"addr:7A=81"}, {0x07, 0x7A, 0x81}, {0x82, 0x81, 0x03}}}},
    {"diag_setting", {{{"diag:41=01,07"}, {0x06, 0x41, 0x47}, kAck}, {{}, {0x04, 0x04}, {0x82, 0x01, 0x07, 0x8A}}}},
};

INSTANTIATE_TEST_SUITE_P(Unit, Fault, testing::ValuesIn(kFaults), test_support::CaseName());

// A fault run: from one seed, requests that change nothing in the unit (probe, identification,
// version, address reads, live data, disconnection), each with a random set of faults in force
// for it alone. A healthy unit with the same seed hears the same bytes at the same times; the
// unit with faults answers as the healthy one would, spoilt as those faults say: nothing when
// silent or for an unanswered probe, else the refusal in place of a refused answer, a wrong
// checksum on an answer that has one, the last byte lost, the whole answer late. So the faults
// never touch what the answers carry, the moving engine's live data among them.
struct Quiet {
  Bytes request;
  bool checksummed;  // its answer ends with a checksum
};

const Quiet kQuiet[] = {{{0x0A, 0x0A}, false},      {{0x01, 0x01}, true}, {{0x12, 0x12}, true}, {kReadA6, true},
                        {{0x07, 0xD1, 0xD8}, true}, {{0x0B, 0x0B}, true}, {kDisconnect, true}};

class FaultRun : public testing::TestWithParam<std::uint64_t> {};

TEST_P(FaultRun, AnswersAreTheHealthyOnesSpoiltAsTheFaultsInForceSay) {
  unit::Rng rng(GetParam());
  unit::Unit sick(kCustomer, GetParam()), healthy(kCustomer, GetParam());
  Peer to_sick(sick), to_healthy(healthy);
  auto one_in = [&rng](int n) { return rng.between(1, n) == 1; };
  for (int step = 0; step < 500; ++step) {
    const Quiet& q = kQuiet[rng.between(0, static_cast<int>(std::size(kQuiet)) - 1)];
    const bool probe = q.request[0] == 0x0A, version = q.request[0] == 0x12;
    const bool silent = one_in(10), unanswered_probe = one_in(4), refuse = one_in(4), refuse_hw = one_in(3),
               badsum = one_in(4), drop = one_in(4);
    const int delay = one_in(4) ? rng.between(1, 40) : 0;
    for (const std::string& s :
         {"silent=" + std::to_string(silent), "probe=" + std::to_string(!unanswered_probe),
          "refuse=" + std::to_string(refuse), "refuse-hw=" + std::to_string(refuse_hw),
          "badsum=" + std::to_string(badsum), "drop=" + std::to_string(drop), "delay=" + std::to_string(delay)})
      ASSERT_EQ(sick.apply(s).error(), "") << s;

    Bytes want = to_healthy.send(q.request);
    bool checksummed = q.checksummed;
    if (silent || (probe && unanswered_probe)) {
      want.clear();
    } else {
      if (refuse || (version && refuse_hw)) {
        want = kRefused;
        checksummed = false;
      }
      if (badsum && checksummed) ++want.back();
      if (drop) want.pop_back();
    }
    SCOPED_TRACE("step " + std::to_string(step) + ", request " + hex(q.request));
    ASSERT_EQ(hex(to_sick.send(q.request)), hex(want));
    if (!want.empty()) {
      ASSERT_EQ(to_sick.delay(), pc::Millis(delay));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Unit, FaultRun, testing::ValuesIn(kSeeds), seed_name);

TEST(Fault, DelayLeavesTheAnswerAsItIsAndSaysHowLate) {
  unit::Unit u(kCustomer, kSeed);
  ASSERT_EQ(u.apply("delay=30").error(), "");
  Peer peer(u);
  EXPECT_EQ(peer.send(kReadA6), kFactoryA6);
  EXPECT_EQ(peer.delay(), pc::Millis(30));
  ASSERT_EQ(u.apply("delay=0").error(), "");
  peer.send(kReadA6);
  EXPECT_EQ(peer.delay(), pc::Micros(0));
}

TEST(Fault, MemFileLoadsTheConfigurationAddresses) {
  std::string path = testing::TempDir() + "unit_mem_test.zdr";
  {
    std::ofstream f(path, std::ios::binary);
    for (int i = 0; i < 62; ++i) f.put(static_cast<char>(i * 3 + 1));
  }
  unit::Unit u(kCustomer, kSeed);
  ASSERT_EQ(u.apply("mem=" + path).error(), "");
  for (int i = 0; i < 62; ++i)
    EXPECT_EQ(u.memory().read_address(static_cast<std::uint8_t>(0xA2 + i)), i * 3 + 1) << "offset " << i;
  EXPECT_EQ(u.memory().read_address(0x7A), 0);  // the status is not part of the file
  std::remove(path.c_str());
}

}  // namespace
}  // namespace unit_test
