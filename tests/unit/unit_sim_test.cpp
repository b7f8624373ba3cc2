// The unit-sim program on a pseudo-terminal, talked to by a raw termios client as a PC would:
// connection, a read, a write, the disconnection; then stopped, with its dump and transcript.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/unit_sim_process.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

using UnitSim = test_support::UnitSimProcess;

// The PC's end of the line: a terminal opened raw at 4800 8N1.
class Client {
 public:
  explicit Client(const std::string& path) : Client(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  explicit Client(int fd) : fd_(fd) {
    termios t{};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return;
    cfmakeraw(&t);
    cfsetispeed(&t, B4800);
    cfsetospeed(&t, B4800);
    tcsetattr(fd_, TCSANOW, &t);
  }
  ~Client() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  // Sends a request and collects `expected` answer bytes (fewer when they do not come within
  // the limit, which only guards against a hung test).
  Bytes ask(const Bytes& request, std::size_t expected,
            std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    if (write(fd_, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return {};
    return collect(expected, limit);
  }
  // What arrives within the limit, up to `expected` bytes.
  Bytes collect(std::size_t expected, std::chrono::milliseconds limit) {
    Bytes got;
    auto end = std::chrono::steady_clock::now() + limit;
    while (got.size() < expected && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      std::uint8_t buf[64];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) got.insert(got.end(), buf, buf + n);
    }
    return got;
  }

 private:
  int fd_;
};

std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(UnitSim, ServesAPseudoTerminal) {
  std::string dump = testing::TempDir() + "unit_sim_test.dump";
  std::string transcript = testing::TempDir() + "unit_sim_test.transcript";
  UnitSim sim(UNIT_SIM, {"--pty", "customer=43", "--unit-dump=" + dump, "--transcript=" + transcript});
  std::string path = sim.first_line(std::chrono::seconds(10));
  ASSERT_FALSE(path.empty());
  {
    Client pc(path);
    ASSERT_TRUE(pc.ok()) << path;
    EXPECT_EQ(pc.ask({0x01, 0x01}, 2), (Bytes{0x2B, 0x2B}));
    EXPECT_EQ(pc.ask({0x07, 0xA6, 0xAD}, 3), (Bytes{0x82, 0x3A, 0xBC}));
    EXPECT_EQ(pc.ask({0x08, 0xA6, 0x20, 0xCE}, 2), (Bytes{0x82, 0x82}));
    EXPECT_EQ(pc.ask({0x07, 0xA6, 0xAD}, 3), (Bytes{0x82, 0x20, 0xA2}));
    EXPECT_EQ(pc.ask({0x09, 0x09}, 2), (Bytes{0x82, 0x82}));
  }
  EXPECT_EQ(sim.stop(), 0);
  std::string d = contents(dump);
  EXPECT_NE(d.find("addr A6 20\n"), std::string::npos) << d;
  EXPECT_NE(d.find("cell 80 00\n"), std::string::npos);
  std::string t = contents(transcript);
  EXPECT_NE(t.find(" COM1 TX 01 01\n"), std::string::npos) << t;
  EXPECT_NE(t.find(" COM1 RX 2B 2B\n"), std::string::npos) << t;
  EXPECT_NE(t.find(" COM1 TX 08 A6 20 CE\n"), std::string::npos) << t;
  EXPECT_NE(t.find(" COM1 RX 82 20 A2\n"), std::string::npos) << t;
}

TEST(UnitSim, ServesADevice) {
  // A pseudo-terminal pair of the test's own stands for the cable: unit-sim opens the device
  // side, the test talks on the other.
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string device = ptsname(master);
  Client pc(master);
  UnitSim sim(UNIT_SIM, {"--device=" + device, "hw=7", "refuse-hw=1"});
  // The program is up once it answers a probe; probes sent before it had the device open may
  // be answered too, all at once.
  Bytes answer;
  for (int i = 0; i < 50 && answer.empty(); ++i) answer = pc.ask({0x0A, 0x0A}, 1, std::chrono::milliseconds(200));
  ASSERT_FALSE(answer.empty());
  Bytes late = pc.collect(64, std::chrono::milliseconds(300));
  answer.insert(answer.end(), late.begin(), late.end());
  EXPECT_EQ(answer, Bytes(answer.size(), 0x82));
  EXPECT_EQ(pc.ask({0x12, 0x12}, 2), (Bytes{0x7C, 0x7C}));
  EXPECT_EQ(pc.ask({0x12, 0x12}, 3), (Bytes{0x82, 0x07, 0x89}));
  EXPECT_EQ(sim.stop(), 0);
}

TEST(UnitSim, RefusesABadSetting) {
  UnitSim sim(UNIT_SIM, {"--pty", "hw=300"});
  EXPECT_EQ(sim.first_line(std::chrono::seconds(10)), "");
  EXPECT_EQ(sim.stop(), 2);
}

}  // namespace
