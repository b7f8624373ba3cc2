// The start-up over a real pseudo-terminal: unit-sim serves one side in real time, the
// configurator's virtual PC drives the other through its host serial line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "headless_run.h"
#include "tests/support/unit_sim_process.h"

namespace {

using e2e::HeadlessRun;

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
  HeadlessRun e;
  test_support::UnitSimProcess sim(UNIT_SIM, {"--pty", "--transcript=" + e.path("unit-transcript.txt")});
  const std::string pty = sim.first_line(std::chrono::seconds(10));
  ASSERT_FALSE(pty.empty()) << "unit-sim printed no terminal";
  const int status = e.run(CONFIGURATOR_EN, {"--realtime", "--com1=" + pty, "--com2=none", "--drive=C=" + e.drive_c()},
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

// A client of unit-sim's pseudo-terminal, on the side a serial line opens.
class Client {
 public:
  explicit Client(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~Client() { close(); }
  bool is_open() const { return fd_ >= 0; }
  void send(const std::vector<std::uint8_t>& bytes) const {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Whether `count` bytes have arrived within two seconds; they stay unread.
  bool holds(int count) const {
    for (int i = 0; i < 200; ++i) {
      int waiting = 0;
      if (::ioctl(fd_, FIONREAD, &waiting) == 0 && waiting >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

const std::vector<std::uint8_t> kProbe{0x0A, 0x0A};

// A session that ended with answers in flight leaves them in the pseudo-terminal (unit-sim
// holds it open). The next session does not take them for the answers to its own probe, nor
// wait for them at the pace of a port not yet programmed: its probe is answered at once.
TEST(Pty, StaleBytesOnTheDeviceDoNotDelayTheProbe) {
  HeadlessRun e;
  test_support::UnitSimProcess sim(UNIT_SIM, {"--pty"});
  const std::string pty = sim.first_line(std::chrono::seconds(10));
  ASSERT_FALSE(pty.empty()) << "unit-sim printed no terminal";
  {
    Client earlier(pty);
    ASSERT_TRUE(earlier.is_open());
    earlier.send(kProbe);
    earlier.send(kProbe);
    ASSERT_TRUE(earlier.holds(2)) << "unit-sim did not answer the earlier session";
  }
  const int status = e.run(CONFIGURATOR_EN, {"--realtime", "--com1=" + pty, "--com2=none", "--drive=C=" + e.drive_c()},
                           "idle 20000\nkey q\n");
  EXPECT_EQ(status, 0) << e.file("stderr.txt");
  const std::vector<HeadlessRun::Line> t = e.lines();
  ASSERT_GE(t.size(), 3u) << e.file("transcript.txt");
  EXPECT_EQ(t[0].text, "COM1 TX 0A 0A");
  EXPECT_EQ(t[1].text, "COM1 RX 82");
  EXPECT_LT(t[1].ms - t[0].ms, 20.0) << "the probe's answer";
  EXPECT_LT(t[2].ms, 500.0) << "the start-up after the probe: " << t[2].text;
}

// unit-sim writes each exchange to its transcript once it is over, not when it is stopped: a
// client reads the lines while unit-sim still serves.
TEST(Pty, UnitSimWritesEachExchangeToItsTranscriptAsItEnds) {
  HeadlessRun e;
  test_support::UnitSimProcess sim(UNIT_SIM, {"--pty", "--transcript=" + e.path("unit.txt")});
  const std::string pty = sim.first_line(std::chrono::seconds(10));
  ASSERT_FALSE(pty.empty()) << "unit-sim printed no terminal";
  Client client(pty);
  ASSERT_TRUE(client.is_open());
  client.send(kProbe);
  ASSERT_TRUE(client.holds(1));
  std::vector<std::string> lines;
  for (int i = 0; i < 200 && lines.size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines.clear();
    for (const HeadlessRun::Line& r : e.lines("unit.txt")) lines.push_back(r.text);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"COM1 TX 0A 0A", "COM1 RX 82"}));
  EXPECT_EQ(sim.stop(), 0);
}

// Host devices on both ports: on COM1 a terminal whose other end is held open and never says
// anything, on COM2 unit-sim. The machine serves both lines, so the probe that finds nothing
// on the first port finds the unit on the second, and the run reaches the main menu there.
TEST(Pty, AUnitOnTheSecondOfTwoHostDevicesIsFound) {
  HeadlessRun e;
  const int silent = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(silent, 0);
  ASSERT_EQ(::grantpt(silent), 0);
  ASSERT_EQ(::unlockpt(silent), 0);
  const std::string silent_path = ::ptsname(silent);
  test_support::UnitSimProcess sim(UNIT_SIM, {"--pty"});
  const std::string pty = sim.first_line(std::chrono::seconds(10));
  ASSERT_FALSE(pty.empty()) << "unit-sim printed no terminal";
  const int status =
      e.run(CONFIGURATOR_EN, {"--realtime", "--com1=" + silent_path, "--com2=" + pty, "--drive=C=" + e.drive_c()},
            "idle 30000\nkey q\n");
  ::close(silent);
  EXPECT_EQ(status, 0) << e.file("stderr.txt");
  const std::string transcript = e.file("transcript.txt");
  EXPECT_NE(transcript.find("COM1 TX 0A 0A"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("COM2 RX 82 03 85"), std::string::npos) << transcript;
  EXPECT_EQ(sim.stop(), 0);
}

}  // namespace
