// Real-time runs on a host that stalls the program (stopped for 20 ms every 100 ms, or sharing
// one processor with three busy loops): the tool's answer waits, counted in its own pauses of
// 1 ms, last as long as in simulated time, so a unit too slow for them is never taken for one in
// time, and one in time is never refused.
#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "headless_run.h"
#include "tests/support/unit_sim_process.h"

namespace {

using e2e::HeadlessRun;

// The requests of the PC in order, without times.
std::vector<std::string> Requests(const HeadlessRun& e) {
  std::vector<std::string> tx;
  for (const std::string& line : e.transcript())
    if (line.rfind("COM1 TX ", 0) == 0) tx.push_back(line);
  return tx;
}

// The processor host_stalls.sh crowds: one of those this test may run on, taken at random, so
// that two suites run at once on one machine seldom crowd the same one twice over (both runs'
// programs then had an eighth of it, not a quarter).
int ProcessorToCrowd() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) == 0) return 0;
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  std::random_device random;
  return cpus[std::uniform_int_distribution<std::size_t>(0, cpus.size() - 1)(random)];
}

// While it lives, this thread (and what it starts) keeps off the crowded processor, when it may
// run on another. The host is to stall the program, not unit-sim: its answers 18 ms late leave
// the tool's waits 1 ms to spare, and a unit-sim that shared its processor with the three busy
// loops was late by more, now and then, for every try of a transaction (the connection refused,
// or the time-out screen), on two processors.
class OffTheCrowdedProcessor {
 public:
  explicit OffTheCrowdedProcessor(int crowded) {
    if (sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t others = before_;
    CPU_CLR(crowded, &others);
    moved_ = CPU_COUNT(&others) > 0 && sched_setaffinity(0, sizeof others, &others) == 0;
  }
  ~OffTheCrowdedProcessor() {
    if (moved_) sched_setaffinity(0, sizeof before_, &before_);
  }
  OffTheCrowdedProcessor(const OffTheCrowdedProcessor&) = delete;
  OffTheCrowdedProcessor& operator=(const OffTheCrowdedProcessor&) = delete;

 private:
  cpu_set_t before_{};
  bool moved_ = false;
};

// The bytes the unit sent after the PC's last request, as one run: a program kept from reading
// its line for more than two byte times (three busy loops share its processor) sees one answer
// in two runs of the transcript, the second stamped when it was read.
std::string AnswerToTheLastRequest(const HeadlessRun& e) {
  std::string bytes;
  for (const std::string& line : e.transcript()) {
    if (line.rfind("COM1 TX ", 0) == 0) bytes.clear();
    if (line.rfind("COM1 RX ", 0) == 0) bytes += (bytes.empty() ? "" : " ") + line.substr(8);
  }
  return bytes;
}

// To the main menu, the diagnosis menu's reads, back and quit.
constexpr const char* kVisit = "idle 20000\nkey 3\nidle 20000\nkey Esc\nidle 20000\nkey q\n";

// How the host stalls the program (host_stalls.sh).
class Stalled : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    real_.wrap_with(HOST_STALLS, std::string("STALL=") + GetParam() + " STALL_CPU=" + std::to_string(crowded_));
    options_ = {"--realtime", "--com2=none", "--drive=C=" + real_.drive_c()};
  }
  const int crowded_ = ProcessorToCrowd();
  HeadlessRun real_;
  std::vector<std::string> options_;
};

// 19 ms late is too late for the handshake's wait: status 1 and the connection-error screen, as
// in simulated time, however the host stalls the waits.
TEST_P(Stalled, AUnitTooLateForTheWaitIsNeverConnected) {
  options_.insert(options_.end(), {"--com1=sim", "--unit=delay=19"});
  EXPECT_EQ(real_.run(CONFIGURATOR_EN, options_, "idle 20000\nshot " + real_.path("s.txt") + "\nkey Space\n"), 1)
      << real_.file("stderr.txt");
  EXPECT_NE(real_.file("s.txt").find("CONNECTION ERROR !"), std::string::npos) << real_.file("s.txt");
}

// 18 ms late is in time for every wait: the PC asks exactly what it asks in simulated time, not
// one request again.
TEST_P(Stalled, AUnitJustInTimeNeverRunsAWaitOut) {
  HeadlessRun simulated;
  ASSERT_EQ(simulated.run(CONFIGURATOR_EN,
                          {"--com1=sim", "--com2=none", "--unit=delay=18", "--drive=C=" + simulated.drive_c()}, kVisit),
            0);
  options_.insert(options_.end(), {"--com1=sim", "--unit=delay=18"});
  ASSERT_EQ(real_.run(CONFIGURATOR_EN, options_, kVisit), 0) << real_.file("stderr.txt");
  const std::vector<std::string> expected = Requests(simulated);
  ASSERT_GT(expected.size(), 5u);
  EXPECT_EQ(Requests(real_), expected);
}

// Over a pseudo-terminal to unit-sim 18 ms late: an answer that came while the program stood
// still may be read too late for its wait (and asked again), but no transaction fails: the visit
// ends with no time-out screen and the quit's disconnection acknowledged.
TEST_P(Stalled, AUnitSimJustInTimeCompletesEveryTransaction) {
  std::optional<test_support::UnitSimProcess> sim;
  {
    const OffTheCrowdedProcessor apart(crowded_);
    sim.emplace(UNIT_SIM, std::vector<std::string>{"--pty", "delay=18"});
  }
  const std::string pty = sim->first_line(std::chrono::seconds(10));
  ASSERT_FALSE(pty.empty()) << "unit-sim printed no terminal";
  options_.push_back("--com1=" + pty);
  ASSERT_EQ(
      real_.run(CONFIGURATOR_EN, options_,
                "idle 20000\nkey 3\nidle 20000\nshot " + real_.path("diagnosi.png") + "\nkey Esc\nidle 20000\nkey q\n"),
      0)
      << real_.file("stderr.txt");
  const std::vector<std::string> tx = Requests(real_);
  ASSERT_FALSE(tx.empty());
  EXPECT_EQ(tx.back(), "COM1 TX 09 09");
  EXPECT_EQ(AnswerToTheLastRequest(real_), "82 82");
  // The screen read its values: neither the time-out screen's red nor its frame.
  const e2e::Shot s = e2e::read_png(real_.path("diagnosi.png"));
  EXPECT_NE(s.at(1, 1), 14) << "the time-out screen's frame";
}

// A key given at the main menu is seen at once, stalls or not: within 50 ms of machine time of
// the key its tone starts, or for Q the disconnection goes out. The first key comes as the menu
// waits; the second one second later, and Q a second after that, so each reaction comes a
// second after the one before, give or take the 50 ms each may take (a stall while the program
// answers a key counts in machine time, no wait of its own running then). Machine time keeps
// with the host's meanwhile: a machine that slept on with a key in the buffer (until the
// script's next event, a minute on) would see each key on time by its own clock, but a minute
// late by the host's, so the run may not take the host much longer than its machine time.
TEST_P(Stalled, AKeyAtTheMainMenuIsSeenAtOnce) {
  options_.push_back("--com1=sim");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(real_.run(CONFIGURATOR_EN, options_, "idle 20000\nkey 5\nwait 1000\nkey 5\nwait 1000\nkey q\n"), 0)
      << real_.file("stderr.txt");
  const double host_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ASSERT_FALSE(real_.lines().empty());
  EXPECT_LT(host_ms - real_.lines().back().ms, 20000.0) << "the host waited on while a key was there";
  std::vector<double> starts;
  for (const HeadlessRun::Line& l : real_.lines("tones.txt"))
    if (l.text.rfind("222 ", 0) == 0) starts.push_back(l.ms);  // key "5": 4 * 53 + 10 Hz
  ASSERT_EQ(starts.size(), 2u) << real_.file("tones.txt");
  EXPECT_NEAR(starts[1] - starts[0], 1000.0, 50.0);
  double quit = -1;
  for (const HeadlessRun::Line& l : real_.lines())
    if (l.text == "COM1 TX 09 09") quit = l.ms;
  EXPECT_NEAR(quit - starts[1], 1000.0, 50.0);
}

INSTANTIATE_TEST_SUITE_P(Hosts, Stalled, testing::Values("stop", "crowd"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
