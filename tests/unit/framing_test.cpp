// Finding requests in what arrives: garbage, wrong checksums and frames broken off by an idle
// line are given up, and the unit is ready for the next request once the line has been quiet.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "peer.h"
#include "seeds.h"
#include "tests/support/case_name.h"
#include "unit/rng.h"

namespace unit_test {
namespace {

const Bytes kReadA6{0x07, 0xA6, 0xAD};
const Bytes kFactoryA6{0x82, 0x3A, 0xBC};

struct Garbage {
  const char* name;
  Bytes before;  // sent back to back with the request
  Bytes answer;  // to the whole
};

class Resync : public testing::TestWithParam<Garbage> {};

// A request sent straight after garbage is part of the garbled stretch and goes unanswered
// with it; once the line has been quiet the next request is answered.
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
    {"bytes_that_start_no_command", {0xFF, 0x55, 0x00, 0x7C, 0x82}, {}},
    {"a_command_byte_alone", {0x07}, {}},
    {"a_frame_with_a_wrong_checksum", {0x07, 0xA6, 0xAE}, {}},
    {"a_write_with_a_wrong_checksum", {0x08, 0xA6, 0x20, 0xCF}, {}},
    {"the_start_of_a_longer_frame", {0x08, 0xA6}, {}},
    {"a_good_request_first", {0x09, 0x09}, {0x82, 0x82, 0x82, 0x3A, 0xBC}},
};

INSTANTIATE_TEST_SUITE_P(Unit, Resync, testing::ValuesIn(kGarbage), test_support::CaseName());

// The unit's limits as the tool relies on them: a byte is 10 bits at 4800 baud, and a frame is
// given up after five byte times (10.4 ms) of idle line, less than the few byte times of quiet
// line the tool keeps after an answer that came in part.
TEST(Resync, TheIdleLimitInsideAFrameIsFiveByteTimes) {
  EXPECT_EQ(unit::kByteTime, pc::Micros{2083});
  EXPECT_EQ(unit::kMaxIdleInFrame, pc::Micros{5 * 2083});
}

TEST(Resync, AQuietLineEndsTheGarbledStretch) {
  unit::Unit u(kCustomer, kSeed);
  pc::Micros t{0};
  auto send = [&](const Bytes& bytes, pc::Micros idle_before) {
    Bytes answer;
    t += idle_before;
    for (std::uint8_t b : bytes) {
      t += unit::kByteTime;
      if (auto a = u.receive(b, t)) answer.insert(answer.end(), a->bytes.begin(), a->bytes.end());
    }
    return hex(answer);
  };
  EXPECT_EQ(send({0x07, 0xA6, 0xAE}, pc::Micros(0)), "");
  // Idle up to the limit, the garbled stretch goes on; the request is in it.
  EXPECT_EQ(send(kReadA6, unit::kMaxIdleInFrame), "");
  EXPECT_EQ(send(kReadA6, unit::kMaxIdleInFrame + pc::Micros(1)), hex(kFactoryA6));
}

// One address write, 08 DD 09 EE (0xDD holds 06 from the factory), with one of its bytes
// doubled, dropped or corrupted on the way. The unit acknowledges only a write it carried out,
// and carries out nothing else.
enum class LineFault { doubled, dropped, corrupted };

struct WriteFault {
  LineFault fault;
  std::size_t at;         // which byte of the request
  std::uint8_t into = 0;  // the corrupted byte's value
};

Bytes on_the_line(const Bytes& request, const WriteFault& f) {
  Bytes out;
  for (std::size_t i = 0; i < request.size(); ++i) {
    if (i != f.at) {
      out.push_back(request[i]);
    } else if (f.fault == LineFault::doubled) {
      out.insert(out.end(), {request[i], request[i]});
    } else if (f.fault == LineFault::corrupted) {
      out.push_back(f.into);
    }
  }
  return out;
}

std::string dump_of(const unit::Unit& u) {
  std::ostringstream out;
  u.dump(out);
  return out.str();
}

std::vector<WriteFault> write_faults() {
  std::vector<WriteFault> faults;
  for (std::size_t at = 0; at < 4; ++at) {
    faults.push_back({LineFault::doubled, at});
    faults.push_back({LineFault::dropped, at});
    for (int v = 0; v < 256; ++v) faults.push_back({LineFault::corrupted, at, static_cast<std::uint8_t>(v)});
  }
  return faults;
}

TEST(Resync, AWriteIsAcknowledgedOnlyWhenCarriedOut) {
  const Bytes write{0x08, 0xDD, 0x09, 0xEE};
  const Bytes read_dd{0x07, 0xDD, 0xE4};
  unit::Unit factory(kCustomer, kSeed);
  const std::string before = dump_of(factory);
  unit::Unit written(kCustomer, kSeed);
  Peer(written).send(write);
  const std::string after = dump_of(written);
  ASSERT_NE(before, after);
  int acknowledged = 0;
  for (const WriteFault& f : write_faults()) {
    unit::Unit u(kCustomer, kSeed);
    Peer peer(u);
    const Bytes line = on_the_line(write, f);
    const std::string what = "line " + hex(line);
    const Bytes answer = peer.send(line);
    if (answer.empty()) {
      EXPECT_EQ(dump_of(u), before) << what;
    } else {
      EXPECT_EQ(hex(answer), "82 82") << what;
      EXPECT_EQ(dump_of(u), after) << what;
      ++acknowledged;
    }
    // After a quiet line the unit answers the next request, with what its memory holds.
    const std::uint8_t dd = u.memory().read_address(0xDD);
    EXPECT_EQ(hex(peer.send(read_dd)), hex({0x82, dd, static_cast<std::uint8_t>(0x82 + dd)})) << what;
  }
  // The write arrived whole only with its checksum doubled (a stray byte after it) or with a
  // byte "corrupted" into itself.
  EXPECT_EQ(acknowledged, 1 + 4);
}

// A fault run of writes, as a configuration write (a selection, then the cell's write) or a file
// load (address writes) sends them, over a line that doubles, drops or corrupts one byte of
// about every other request. A healthy unit with the same seed is sent the clean request
// whenever the unit behind the faulty line acknowledged it, and nothing else: the two must
// always hold the same memory, and the healthy one must acknowledge the same request too.
class LineFaultRun : public testing::TestWithParam<std::uint64_t> {};

TEST_P(LineFaultRun, AcknowledgedWritesAreTheWritesCarriedOut) {
  unit::Rng rng(GetParam());
  unit::Unit sick(kCustomer, GetParam()), healthy(kCustomer, GetParam());
  Peer to_sick(sick), to_healthy(healthy);
  // A value, one in four of them a byte that is itself a one-byte request (so that, doubled, it
  // is a whole request: 09 09).
  auto value = [&rng] {
    const std::uint8_t requests[] = {0x01, 0x04, 0x09, 0x0A, 0x0B, 0x0D, 0x12};
    if (rng.between(0, 3) == 0) return requests[rng.between(0, static_cast<int>(std::size(requests)) - 1)];
    return static_cast<std::uint8_t>(rng.between(0, 255));
  };
  int acknowledged = 0, spoilt = 0;
  for (int step = 0; step < 600; ++step) {
    Bytes request;
    switch (rng.between(0, 2)) {
      case 0: request = {0x08, static_cast<std::uint8_t>(rng.between(0xA2, 0xDF)), value()}; break;
      case 1: request = {0x06, static_cast<std::uint8_t>(rng.between(0x80, 0x87))}; break;
      default: request = {0x05, static_cast<std::uint8_t>(rng.between(0, 7)), 0x00};
    }
    request.push_back(unit::checksum(request.begin(), request.end()));
    Bytes line = request;
    if (rng.between(0, 1)) {
      const WriteFault f{static_cast<LineFault>(rng.between(0, 2)),
                         static_cast<std::size_t>(rng.between(0, static_cast<int>(request.size()) - 1)),
                         static_cast<std::uint8_t>(rng.between(0, 255))};
      line = on_the_line(request, f);
      ++spoilt;
    }
    SCOPED_TRACE("step " + std::to_string(step) + ", line " + hex(line));
    const Bytes answer = to_sick.send(line);
    if (answer == Bytes{0x82, 0x82}) {
      ++acknowledged;
      ASSERT_EQ(hex(to_healthy.send(request)), "82 82");
    } else {
      to_healthy.idle(pc::Millis(100) + unit::kByteTime * static_cast<int>(line.size()));
    }
    ASSERT_EQ(dump_of(sick), dump_of(healthy));
  }
  EXPECT_GT(spoilt, 200);
  EXPECT_GT(acknowledged, 200);
}

INSTANTIATE_TEST_SUITE_P(Unit, LineFaultRun, testing::ValuesIn(kSeeds), seed_name);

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
