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

#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unit_sim_process.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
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

// Each stop signal ends it cleanly, with 0 and its unit dump written: a logout (SIGHUP) too.
TEST(UnitSim, EachStopSignalEndsItWithTheDumpWritten) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string dump = testing::TempDir() + "unit_sim_test.stop.dump";
    std::filesystem::remove(dump);
    UnitSim sim(UNIT_SIM, {"--pty", "--unit-dump=" + dump});
    ASSERT_FALSE(sim.first_line(std::chrono::seconds(10)).empty());
    EXPECT_EQ(sim.stop(signal), 0) << sigabbrev_np(signal);
    EXPECT_NE(contents(dump).find("addr A6 "), std::string::npos) << sigabbrev_np(signal);
    std::filesystem::remove(dump);
  }
}

// Replaying a recorded unit: its identification and its live block, from a transcript.
TEST(UnitSim, ReplaysARecordedUnit) {
  std::string folder = test_support::new_temp_folder("zedra-replay");
  const std::string recorded = folder + "/visit.txt";
  std::ofstream(recorded) << "30.000 COM1 TX 0A 0A\n30.100 COM1 RX 82\n"
                             "60.000 COM2 TX 01 01\n60.100 COM2 RX 2A 2B\n"
                             "90.000 COM2 TX 0B 0B\n90.100 COM2 RX 82 01 02 03 04 05 06 07 08 09 AF\n";
  {
    UnitSim sim(UNIT_SIM, {"--pty", "replay=" + recorded + "@COM2"});
    std::string path = sim.first_line(std::chrono::seconds(10));
    ASSERT_FALSE(path.empty()) << sim.errors();
    Client pc(path);
    ASSERT_TRUE(pc.ok()) << path;
    // An identification whose two bytes differ (which the tool refuses) comes back as it was.
    EXPECT_EQ(pc.ask({0x01, 0x01}, 2), (Bytes{0x2A, 0x2B}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(pc.ask({0x0B, 0x0B}, 11), (Bytes{0x82, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xAF}));
    EXPECT_EQ(sim.stop(), 0);
    // Said at start, on one line: what the replay holds and what fills the rest.
    EXPECT_NE(sim.errors().find("unit-sim: replay of " + recorded +
                                "@COM2: 0 cells, 0 addresses, 0 diagnosis cells, 1 live block; the identification "
                                "as recorded,"),
              std::string::npos)
        << sim.errors();
  }
  std::filesystem::remove_all(folder);
}

// A transcript whose write fails (a full disk) is said at once, while the line is served on;
// the status that would have been 0 is 3.
TEST(UnitSim, ATranscriptThatStopsIsSaidAtOnceAndEndsWith3) {
  UnitSim sim(UNIT_SIM, {"--pty", "--transcript=/dev/full"});
  std::string path = sim.first_line(std::chrono::seconds(10));
  ASSERT_FALSE(path.empty());
  Client pc(path);
  ASSERT_TRUE(pc.ok()) << path;
  EXPECT_EQ(pc.ask({0x0A, 0x0A}, 1), (Bytes{0x82}));
  const std::string said = sim.error_line(std::chrono::seconds(10));
  EXPECT_EQ(said.rfind("unit-sim: --transcript stopped: cannot write /dev/full: No space left on device", 0), 0u)
      << said;
  EXPECT_EQ(pc.ask({0x07, 0xA6, 0xAD}, 3), (Bytes{0x82, 0x3A, 0xBC})) << "the line is served on";
  EXPECT_EQ(sim.stop(), 3);
  EXPECT_EQ(sim.errors(), "") << "said once";
}

// A unit dump is written when unit-sim is stopped: one that cannot be written then is said, and
// the 0 of the stop is 3.
TEST(UnitSim, AUnitDumpThatCannotBeWrittenEndsWith3) {
  UnitSim sim(UNIT_SIM, {"--pty", "--unit-dump=/dev/full"});
  ASSERT_FALSE(sim.first_line(std::chrono::seconds(10)).empty());
  EXPECT_EQ(sim.stop(), 3);
  const std::string errors = sim.errors();
  EXPECT_NE(errors.find("--unit-dump stopped: cannot write /dev/full: No space left on device"), std::string::npos)
      << errors;
}

// A pseudo-terminal pair of the test's own stands for the cable: unit-sim opens the device
// side, the test talks on the other as the PC.
class Cable : public testing::Test {
 protected:
  Cable() : pc(open_master(&device)) {}
  void SetUp() override { ASSERT_TRUE(pc.ok()); }

  // Probes until a unit-sim serves the device; every answer that came. Probes sent before it
  // had the device open may be answered too, all at once.
  Bytes FirstAnswers() {
    Bytes answer;
    for (int i = 0; i < 50 && answer.empty(); ++i) answer = pc.ask({0x0A, 0x0A}, 1, std::chrono::milliseconds(200));
    Bytes late = pc.collect(64, std::chrono::milliseconds(300));
    answer.insert(answer.end(), late.begin(), late.end());
    return answer;
  }

  std::string device;
  Client pc;

 private:
  static int open_master(std::string* device) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0) return -1;
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
      close(master);
      return -1;
    }
    *device = ptsname(master);
    return master;
  }
};

TEST_F(Cable, UnitSimServesADevice) {
  UnitSim sim(UNIT_SIM, {"--device=" + device, "hw=7", "refuse-hw=1"});
  Bytes answer = FirstAnswers();
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(answer, Bytes(answer.size(), 0x82));
  EXPECT_EQ(pc.ask({0x12, 0x12}, 2), (Bytes{0x7C, 0x7C}));
  EXPECT_EQ(pc.ask({0x12, 0x12}, 3), (Bytes{0x82, 0x07, 0x89}));
  EXPECT_EQ(sim.stop(), 0);
}

// Two programs on one line break it: while one unit-sim serves a device, a second one is
// refused, even as root, and told which program holds it.
TEST_F(Cable, SecondUnitSimOnADeviceIsRefusedNamingTheFirst) {
  UnitSim first(UNIT_SIM, {"--device=" + device});
  ASSERT_FALSE(FirstAnswers().empty()) << "the first unit-sim does not serve the device";

  UnitSim second(UNIT_SIM, {"--device=" + device});
  EXPECT_EQ(second.wait(std::chrono::seconds(10)), 2);
  std::string errors = second.errors();
  const std::string holder = "unit-sim (process " + std::to_string(first.pid()) + ")";
  EXPECT_NE(errors.find("cannot open " + device + ": " + holder + " is using it"), std::string::npos) << errors;
  EXPECT_EQ(pc.ask({0x12, 0x12}, 3), (Bytes{0x82, 0x03, 0x85})) << "the first one still serves alone";
  EXPECT_EQ(first.stop(), 0);
}

struct BadCommandLine {
  const char* name;
  std::vector<std::string> args;
  const char* says;
};
void PrintTo(const BadCommandLine& b, std::ostream* out) { *out << b.name; }

class Refused : public testing::TestWithParam<BadCommandLine> {};

// Nothing is served: no pseudo-terminal is offered, the status is 2 and standard error says why.
TEST_P(Refused, BeforeServingWithStatus2) {
  UnitSim sim(UNIT_SIM, GetParam().args);
  EXPECT_EQ(sim.first_line(std::chrono::seconds(10)), "");
  EXPECT_EQ(sim.wait(std::chrono::seconds(10)), 2);
  std::string errors = sim.errors();
  EXPECT_NE(errors.find(GetParam().says), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    UnitSim, Refused,
    testing::Values(
        BadCommandLine{"bad_setting", {"--pty", "hw=300"}, "hw=300: 300 is out of range"},
        BadCommandLine{"memory_from_a_directory", {"--pty", "mem=/"}, "mem=/: / is a directory"},
        BadCommandLine{"memory_from_a_device", {"--pty", "mem=/dev/zero"}, "/dev/zero is not a regular file"},
        BadCommandLine{
            "dump_to_a_directory", {"--pty", "--unit-dump=/"}, "--unit-dump: cannot write /: it is a directory"},
        BadCommandLine{"dump_in_a_missing_folder", {"--pty", "--unit-dump=/no/such/folder/d.txt"}, "does not exist"},
        BadCommandLine{"transcript_to_a_directory", {"--pty", "--transcript=/"}, "--transcript: cannot write /"},
        BadCommandLine{"transcript_empty", {"--pty", "--transcript="}, "--transcript=: say a file"},
        BadCommandLine{"dump_empty", {"--pty", "--unit-dump="}, "--unit-dump=: say a file"},
        BadCommandLine{"device_a_directory", {"--device=/"}, "cannot use /: not a serial device"},
        BadCommandLine{"device_not_a_terminal", {"--device=/dev/null"}, "not a serial device"},
        BadCommandLine{"replay_of_a_device",
                       {"--pty", "replay=/dev/zero"},
                       "replay=/dev/zero: cannot read /dev/zero: it is a device"},
        BadCommandLine{"replay_of_a_folder_without_transcript",
                       {"--pty", "replay=/"},
                       "replay=/: cannot read /transcript.txt: No such file"},
        BadCommandLine{"replay_of_a_missing_file", {"--pty", "replay=/no/such/visit.txt"}, "cannot read"},
        BadCommandLine{"device_missing", {"--device=/dev/no-such-serial-port"}, "plugged in"}),
    test_support::CaseName());

}  // namespace
