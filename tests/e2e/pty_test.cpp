// The start-up over a real pseudo-terminal: unit-sim serves one side in real time, the
// configurator's virtual PC drives the other through its host serial line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "esecuzione.h"
#include "tests/support/unit_sim_process.h"

namespace {

using e2e::Esecuzione;

// The bytes of one direction of a transcript, in order, whatever runs they came in (in real
// time a busy host may split a run, and a late answer makes the tool ask again).
std::string bytes_of(const std::string& transcript, const std::string& direction) {
  std::string out;
  std::istringstream in(transcript);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string time, port, dir, byte;
    words >> time >> port >> dir;
    if (dir != direction) continue;
    while (words >> byte) out += " " + byte;
  }
  return out;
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
  // The probe, the handshake, the version and the disconnection crossed the tty, and both ends
  // saw the same bytes. (How fast the unit answers is measured by bench/pty_link.sh; a loaded
  // host may make the tool ask again, which the transcript then shows.)
  const std::string pc_tx = bytes_of(e.file("transcript.txt"), "TX");
  const std::string pc_rx = bytes_of(e.file("transcript.txt"), "RX");
  EXPECT_EQ(pc_tx.substr(0, 9), " 0A 0A 01");
  EXPECT_NE(pc_tx.find(" 12 12"), std::string::npos) << pc_tx;
  EXPECT_EQ(pc_tx.substr(pc_tx.size() - 6), " 09 09") << pc_tx;
  EXPECT_NE(pc_rx.find(" 82 2A 2A"), std::string::npos) << pc_rx;
  EXPECT_NE(pc_rx.find(" 82 03 85"), std::string::npos) << pc_rx;
  EXPECT_EQ(pc_rx.substr(pc_rx.size() - 6), " 82 82") << pc_rx;
  const std::string unit_side = e.file("unit-transcript.txt");
  EXPECT_EQ(bytes_of(unit_side, "TX"), pc_tx);
  EXPECT_EQ(bytes_of(unit_side, "RX"), pc_rx);
}

}  // namespace
