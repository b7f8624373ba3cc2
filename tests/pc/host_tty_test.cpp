// Host terminal access: speeds from the UART divisor, opening failures, and what a
// pseudo-terminal takes and does not support.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pc/line/host_tty.h"
#include "tests/support/recorded_requests.h"
#include "tests/support/temp_folder.h"

namespace {

namespace tty = pc::tty;

TEST(HostTty, DivisorGivesTheNearestStandardSpeedWithinTwoPercent) {
  const struct {
    std::uint32_t divisor;
    int baud;
  } cases[] = {{1, 115200},  {2, 57600},   {3, 38400},  {12, 9600}, {24, 4800},
               {0x30, 2400}, {0x60, 1200}, {1047, 110}, {7, 0},     {0, 0}};
  for (auto c : cases) EXPECT_EQ(tty::baud_for_divisor(c.divisor), c.baud) << "divisor " << c.divisor;
}

TEST(HostTty, OpeningFailuresNameTheDeviceAndTheCause) {
  const pc::Result<tty::Device> opened = tty::open_device("/dev/no-such-serial-port");
  ASSERT_FALSE(opened);
  const std::string& error = opened.error();
  EXPECT_NE(error.find("/dev/no-such-serial-port"), std::string::npos) << error;
  EXPECT_NE(error.find("plugged in"), std::string::npos) << error;
}

// Only a character device is opened, and only a terminal among them is kept: a folder, a file,
// a pipe or /dev/null is "not a serial device".
TEST(HostTty, WhatIsNoTerminalIsNotASerialDevice) {
  std::string folder = test_support::new_temp_folder("host-tty");
  const std::string file = folder + "/file", pipe = folder + "/pipe";
  std::ofstream(file) << "bytes";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {folder, file, pipe, std::string("/dev/null")}) {
    const pc::Result<tty::Device> opened = tty::open_device(path);
    ASSERT_FALSE(opened) << path;
    EXPECT_EQ(opened.error(), "cannot use " + path + ": not a serial device");
    EXPECT_FALSE(tty::is_absent_error(opened.system_error())) << path;
  }
  std::filesystem::remove_all(folder);
}

// Only a missing device means the host has no such port; any other failure has a cause to tell.
TEST(HostTty, OnlyAMissingDeviceIsAbsent) {
  const struct {
    const char* path;
    bool absent;
  } cases[] = {
      {"/dev/no-such-serial-port", true}, {"/dev/no-such-folder/ttyS0", true}, {"/dev/null", false}, {"/", false}};
  for (auto c : cases) {
    const pc::Result<tty::Device> opened = tty::open_device(c.path);
    ASSERT_FALSE(opened) << c.path;
    EXPECT_EQ(tty::is_absent_error(opened.system_error()), c.absent) << c.path << ": " << opened.error();
  }
}

class PtyTtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::Result<tty::Pty> opened = tty::open_pty();
    ASSERT_TRUE(opened) << opened.error();
    pty = *opened;
    pc::Result<tty::Device> held = tty::open_device(pty.slave_path);
    ASSERT_TRUE(held) << held.error();
    device = std::move(*held);
    slave = device.fd();
  }
  void TearDown() override {
    device.close();
    tty::close_pty_master(pty.master);
  }
  termios settings() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return t;
  }

  tty::Pty pty;
  tty::Device device;
  int slave = -1;
};

// The name of this process as the host tells it to other programs.
std::string OwnName() {
  std::ifstream in("/proc/self/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// The exclusive-use flag does not stop root, which the tests may run as: the lock does, and
// the refusal names the program that holds the device.
TEST_F(PtyTtyTest, SecondOpenerIsRefusedNamingTheHolder) {
  const pc::Result<tty::Device> second = tty::open_device(pty.slave_path);
  ASSERT_FALSE(second);
  const std::string& error = second.error();
  EXPECT_FALSE(tty::is_absent_error(second.system_error()));
  EXPECT_NE(error.find("cannot open " + pty.slave_path), std::string::npos) << error;
  EXPECT_NE(error.find(OwnName() + " (process " + std::to_string(::getpid()) + ") is using it"), std::string::npos)
      << error;
}

TEST_F(PtyTtyTest, DeviceOpensAgainOnceItsHolderClosedIt) {
  device.close();
  const pc::Result<tty::Device> again = tty::open_device(pty.slave_path);
  EXPECT_TRUE(again) << again.error();
}

// The exclusive-use flag belongs to the terminal, not to the descriptor: on a pseudo-terminal,
// whose other end stays open, it would outlive this program and refuse every later opener but
// root. Closing the device clears it.
TEST_F(PtyTtyTest, ClosingTheDeviceClearsItsExclusiveUseFlag) {
  int exclusive = 0;
  ASSERT_EQ(::ioctl(slave, TIOCGEXCL, &exclusive), 0);
  EXPECT_NE(exclusive, 0) << "open_device holds the device for this program alone";
  device.close();
  slave = ::open(pty.slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  ASSERT_EQ(::ioctl(slave, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(slave);
  slave = -1;
}

// A pseudo-terminal keeps the speed and the stop bits; it always carries 8 data bits without
// parity, whatever is asked.
TEST_F(PtyTtyTest, FormatIsAppliedInRawMode) {
  const pc::Status set = tty::apply_format(slave, pc::LineFormat{0x30, 8, 2, pc::Parity::none});
  ASSERT_TRUE(set) << set.error();
  termios t = settings();
  EXPECT_EQ(::cfgetospeed(&t), B2400);
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8 | CSTOPB));
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(t.c_cc[VMIN], 0);
}

TEST_F(PtyTtyTest, FormatWithoutAHostSpeedLeavesTheDeviceAsItWas) {
  ASSERT_TRUE(tty::apply_format(slave, pc::LineFormat{24, 8, 1, pc::Parity::none}));
  const pc::Status refused = tty::apply_format(slave, pc::LineFormat{7, 8, 2, pc::Parity::none});
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error().find("divisor 7"), std::string::npos) << refused.error();
  termios t = settings();
  EXPECT_EQ(::cfgetospeed(&t), B4800);
  EXPECT_FALSE(t.c_cflag & CSTOPB);
}

TEST_F(PtyTtyTest, ModemLinesAndLowLatencyAreNotSupportedOnAPseudoTerminal) {
  const pc::Result<tty::Outcome> modem = tty::set_modem_lines(slave, true, true);
  ASSERT_TRUE(modem) << modem.error();
  EXPECT_EQ(*modem, tty::Outcome::not_supported);
  const pc::Result<tty::Outcome> latency = tty::request_low_latency(slave, pty.slave_path);
  ASSERT_TRUE(latency) << latency.error();
  EXPECT_EQ(*latency, tty::Outcome::not_supported);
}

TEST_F(PtyTtyTest, BytesCrossBothWaysAndAHangUpIsSeen) {
  const std::uint8_t out[] = {0x0A, 0x0A};
  EXPECT_EQ(tty::write_some(slave, out, 2).bytes, 2u);
  std::uint8_t in[8] = {};
  tty::Transfer t = tty::read_available(pty.master, in, sizeof in);
  EXPECT_EQ(t.bytes, 2u);
  EXPECT_EQ(in[1], 0x0A);

  t = tty::read_available(slave, in, sizeof in);
  EXPECT_EQ(t.bytes, 0u);
  EXPECT_FALSE(t.gone);
  EXPECT_FALSE(tty::hung_up(slave)) << "nothing there is not a hang-up";

  tty::close_pty_master(pty.master);
  pty.master = -1;
  t = tty::read_available(slave, in, sizeof in);
  EXPECT_TRUE(t.gone);
  EXPECT_TRUE(tty::hung_up(slave));
}

}  // namespace

namespace {

using test_support::RecordedRequests;

class DeviceRequestsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string folder = test_support::new_temp_folder("device-requests");
    folder_ = folder;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // A USB adapter's latency timer for the device /dev/null stands for, at its default 16 ms.
  std::filesystem::path LatencyTimer() {
    const std::filesystem::path device = folder_ / "class/tty/null/device";
    std::filesystem::create_directories(device);
    std::ofstream(device / "latency_timer") << "16\n";
    return device / "latency_timer";
  }
  std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path folder_;
};

// Each line is raised or dropped as asked, DTR as DTR and RTS as RTS.
TEST_F(DeviceRequestsTest, ModemLinesAreSetAsAsked) {
  const struct {
    bool dtr, rts;
    const char* asked;
  } cases[] = {{true, true, "DTR+ RTS+ "},
               {true, false, "DTR+ RTS- "},
               {false, true, "DTR- RTS+ "},
               {false, false, "DTR- RTS- "}};
  for (const auto& c : cases) {
    RecordedRequests device(folder_.string());
    const pc::Result<tty::Outcome> set = tty::set_modem_lines(3, c.dtr, c.rts, device);
    ASSERT_TRUE(set) << set.error();
    EXPECT_EQ(*set, tty::Outcome::done);
    EXPECT_EQ(device.asked, c.asked);
  }
  RecordedRequests refusing(folder_.string());
  refusing.refusal = EIO;
  const pc::Result<tty::Outcome> refused = tty::set_modem_lines(3, true, true, refusing);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error(), std::string("cannot set DTR and RTS: ") + std::strerror(EIO));
}

// Low latency is asked of the serial driver, once, and of the adapter's latency timer, which
// goes to 1 ms; either alone is enough.
TEST_F(DeviceRequestsTest, LowLatencyIsRequestedOfTheDriverAndTheAdaptersTimer) {
  const std::filesystem::path timer = LatencyTimer();
  RecordedRequests device(folder_.string());
  // What a request came to: its outcome, or "failed: " and why.
  const auto outcome = [](const pc::Result<tty::Outcome>& r) -> std::string {
    if (!r) return "failed: " + r.error();
    return *r == tty::Outcome::done ? "done" : "not supported";
  };
  EXPECT_EQ(outcome(tty::request_low_latency(3, "/dev/null", device)), "done");
  EXPECT_EQ(device.asked, "low-latency ");
  EXPECT_EQ(Read(timer), "1");
  EXPECT_EQ(outcome(tty::request_low_latency(3, "/dev/null", device)), "done");
  EXPECT_EQ(device.asked, "low-latency ") << "a flag already set is not asked for again";

  RecordedRequests no_driver_flag(folder_.string());
  no_driver_flag.refusal = ENOTTY;
  std::ofstream(timer) << "16\n";
  EXPECT_EQ(outcome(tty::request_low_latency(3, "/dev/null", no_driver_flag)), "done");
  EXPECT_EQ(Read(timer), "1") << "the timer alone";
  std::filesystem::remove_all(folder_ / "class");
  EXPECT_EQ(outcome(tty::request_low_latency(3, "/dev/null", no_driver_flag)), "not supported");
  RecordedRequests refusing(folder_.string());
  refusing.refusal = EPERM;
  const std::string refused = outcome(tty::request_low_latency(3, "/dev/null", refusing));
  EXPECT_EQ(refused.rfind("failed: ", 0), 0u) << refused;
  EXPECT_NE(refused.find("cannot read the settings of /dev/null"), std::string::npos) << refused;
}

}  // namespace
