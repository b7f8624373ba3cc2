// The start-up over a real pseudo-terminal: unit-sim serves one side in real time, the
// configurator's virtual PC drives the other through its host serial line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "esecuzione.h"
#include "tests/support/unit_sim_process.h"

namespace {

using e2e::Esecuzione;

std::vector<std::string> without_times(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line.substr(line.find(' ') + 1));
  return lines;
}

TEST(Pty, StartUpAndQuitAgainstUnitSimInRealTime) {
  Esecuzione e;
  test_support::UnitSimProcess sim(UNIT_SIM, {"--pty", "--transcript=" + e.percorso("unit-transcript.txt")});
  const std::string pty = sim.first_line(std::chrono::seconds(10));
  ASSERT_FALSE(pty.empty()) << "unit-sim printed no terminal";
  const int status = e.esegui(CONFIGURATOR_EN,
                              {"--realtime", "--com1=" + pty, "--com2=none", "--drive=C=" + e.disco_c()},
                              "idle 20000\nkey q\n");
  EXPECT_EQ(status, 0) << e.file("stderr.txt");
  EXPECT_EQ(sim.stop(), 0);
  // Both ends saw the same exchanges, each answered at the first request: a healthy unit is
  // reached well inside the answer waits.
  const std::vector<std::string> pc_side{"COM1 TX 0A 0A", "COM1 RX 82",       "COM1 TX 01 01", "COM1 RX 2A 2A",
                                         "COM1 TX 12 12", "COM1 RX 82 03 85", "COM1 TX 09 09", "COM1 RX 82 82"};
  EXPECT_EQ(e.trascrizione(), pc_side);
  EXPECT_EQ(without_times(e.file("unit-transcript.txt")), pc_side);
}

}  // namespace
