// The same run in real time and in simulated time: with the built-in unit, which lives on the
// machine's clock, the program must say the same things to it whichever time base runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "headless_run.h"

namespace {

using e2e::HeadlessRun;

// The requests of the PC in order, a transcript line each without times, up to the first
// request of live data (from there on, how many come in the visit's two seconds may differ by
// one, as the host lets the two runs end), each with how many times in a row it was sent.
struct Request {
  std::string line;
  int times;
  bool operator==(const Request&) const = default;
};
void PrintTo(const Request& r, std::ostream* out) { *out << r.line << " x" << r.times; }
std::vector<Request> RequestsUpToLiveData(const HeadlessRun& e) {
  std::vector<Request> tx;
  for (const std::string& line : e.transcript()) {
    if (line.rfind("COM1 TX ", 0) != 0) continue;
    if (!tx.empty() && tx.back().line == line)
      ++tx.back().times;
    else
      tx.push_back({line, 1});
    if (line == "COM1 TX 0B 0B") break;
  }
  return tx;
}
struct Visit {
  const char* name;
  const char* script;
};
void PrintTo(const Visit& visit, std::ostream* out) { *out << visit.name; }

class BothTimeBases : public testing::TestWithParam<Visit> {};

// Answers later than the tool's wait: every one must run out in real time as it does in
// simulated time (a wait counted in delays of 1 ms lasts as long in both), so that the display's
// first reads end on the time-out screen and none takes the late answer for its own. The unit
// is late by more than the wait by a margin a small, busy host keeps; such a host may make the
// tool ask once more for an answer that was in time (it was late to look), never less often.
TEST_P(BothTimeBases, AskTheSameOfALateUnit) {
  HeadlessRun simulated, real;
  const std::vector<std::string> options = {"--com1=sim", "--com2=none", "--drive=C=" + simulated.drive_c()};
  ASSERT_EQ(simulated.run(CONFIGURATOR_EN, options, GetParam().script), 0) << simulated.file("stderr.txt");
  std::vector<std::string> real_options = {"--com1=sim", "--com2=none", "--drive=C=" + real.drive_c(), "--realtime"};
  ASSERT_EQ(real.run(CONFIGURATOR_EN, real_options, GetParam().script), 0) << real.file("stderr.txt");
  const std::vector<Request> expected = RequestsUpToLiveData(simulated);
  ASSERT_GT(expected.size(), 3u);
  ASSERT_EQ(expected.back().line, "COM1 TX 0B 0B");
  ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](const Request& r) { return r.times == 21; }));
  std::vector<Request> asked = RequestsUpToLiveData(real);
  ASSERT_EQ(asked.size(), expected.size()) << testing::PrintToString(asked);
  for (std::size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i].line, expected[i].line);
    // A read that ran out 21 times ran out as often; an answered one was asked at most once more.
    if (expected[i].times == 21)
      EXPECT_EQ(asked[i].times, 21) << asked[i].line;
    else
      EXPECT_LE(asked[i].times - expected[i].times, 1) << asked[i].line;
  }
}

// The unit answers 30 or 60 ms late from the main menu on; the display's first read runs out 21
// times and shows the time-out screen; the unit is in time again, a key closes the screen, the
// display reads on and shows live data for two seconds; Esc leaves it and Q quits.
INSTANTIATE_TEST_SUITE_P(Delays, BothTimeBases,
                         testing::Values(Visit{"answers_30_ms_late",
                                               "idle 20000\nunit delay=30\nkey 1\nidle 20000\nunit delay=0\nkey Enter\n"
                                               "wait 2000\nkey Esc\nidle 20000\nkey q\n"},
                                         Visit{"answers_60_ms_late",
                                               "idle 20000\nunit delay=60\nkey 1\nidle 20000\nunit delay=0\nkey Enter\n"
                                               "wait 2000\nkey Esc\nidle 20000\nkey q\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
