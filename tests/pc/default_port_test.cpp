// A host port attached because nobody named another: a port the host lacks is left out without
// a word, and one that is there but cannot be had says why.
#include <gtest/gtest.h>

#include "pc/host/serial_line.h"
#include "pc/line/host_tty.h"
#include "tests/support/tty_opened.h"

namespace {

namespace tty = pc::tty;

// A pseudo-terminal whose device side another opener already holds.
class DefaultPort : public testing::Test {
 protected:
  void SetUp() override {
    pty_ = test_support::new_pty();
    ASSERT_GE(pty_.master, 0);
  }
  void TearDown() override {
    holder_.close();
    tty::close_pty_master(pty_.master);
  }
  void Hold() {
    holder_ = test_support::held_device(pty_.slave_path);
    ASSERT_TRUE(holder_.is_open());
  }

  tty::Pty pty_;
  tty::Device holder_;
};

TEST_F(DefaultPort, AFreeDeviceIsAttached) {
  const auto line = pc::open_default_host_serial(pty_.slave_path);
  ASSERT_TRUE(line) << line.error();
  EXPECT_TRUE(*line);
}

TEST_F(DefaultPort, AMissingDeviceSaysNothing) {
  const auto line = pc::open_default_host_serial("/dev/no-such-serial-port");
  ASSERT_TRUE(line) << "nothing to report, yet: " << line.error();
  EXPECT_FALSE(*line);
}

TEST_F(DefaultPort, ADeviceInUseSaysWhoHoldsIt) {
  Hold();
  const auto line = pc::open_default_host_serial(pty_.slave_path);
  ASSERT_FALSE(line);
  const std::string& why = line.error();
  EXPECT_NE(why.find(pty_.slave_path + ": "), std::string::npos) << why;
  EXPECT_NE(why.find("(process "), std::string::npos) << why;
}

TEST_F(DefaultPort, AFileThatIsNoTerminalSaysSo) {
  const auto line = pc::open_default_host_serial("/dev/null");
  ASSERT_FALSE(line);
  const std::string& why = line.error();
  EXPECT_NE(why.find("not a serial device"), std::string::npos) << why;
}

}  // namespace
