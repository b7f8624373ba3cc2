// The PC's side of a conversation with a simulated unit, without a machine: requests go to the
// unit byte by byte, back to back at 4800 baud, on a clock of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "trace/format.h"
#include "unit/protocol.h"
#include "unit/unit.h"

namespace unit_test {

using Bytes = std::vector<std::uint8_t>;

class Peer {
 public:
  explicit Peer(unit::Unit& unit) : unit_(unit) {}

  // Sends the bytes back to back; everything the unit answered to them. The line then idles
  // as between two requests.
  Bytes send(const Bytes& request) {
    Bytes answer;
    for (std::uint8_t b : request) {
      now_ += unit::kByteTime;
      if (auto a = unit_.receive(b, now_)) {
        answer.insert(answer.end(), a->bytes.begin(), a->bytes.end());
        delay_ = a->delay;
      }
    }
    now_ += pc::Millis(100);
    return answer;
  }
  // The line stays idle.
  void idle(pc::Micros d) { now_ += d; }
  pc::Micros now() const { return now_; }
  // The extra delay of the last answer.
  pc::Micros delay() const { return delay_; }

 private:
  unit::Unit& unit_;
  pc::Micros now_{0};
  pc::Micros delay_{0};
};

// A request, the settings applied just before it, and the answer expected.
struct Step {
  std::vector<std::string> settings;
  Bytes request;
  Bytes answer;
};

// The bytes as the transcript and the decoder write them: "82 3A BC".
inline std::string hex(const Bytes& bytes) { return trace::hex_bytes(bytes); }

// A conversation with a unit, named for its test.
struct Conversation {
  const char* name;
  std::vector<Step> steps;
};

// Runs the steps in order on one unit: each step's settings, then its request, whose answer
// must be exactly the one expected.
inline void run_steps(unit::Unit& unit, const std::vector<Step>& steps) {
  Peer peer(unit);
  for (const Step& step : steps) {
    for (const std::string& s : step.settings) ASSERT_EQ(unit.apply(s).error(), "") << s;
    EXPECT_EQ(hex(peer.send(step.request)), hex(step.answer)) << "request " << hex(step.request);
  }
}

inline constexpr std::uint8_t kCustomer = 42;
inline constexpr std::uint64_t kSeed = 1;

}  // namespace unit_test
