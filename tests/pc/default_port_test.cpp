// A host port attached because nobody named another: a port the host lacks is left out without
// a word, and one that is there but cannot be had says why.
#include <gtest/gtest.h>

#include "pc/host/serial_line.h"
#include "pc/line/host_tty.h"

namespace {

namespace tty = pc::tty;

// A pseudo-terminal whose device side another opener already holds.
class DefaultPort : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(tty::open_pty(&pty_, &error)) << error;
  }
  void TearDown() override {
    holder_.close();
    tty::close_pty_master(pty_.master);
  }
  void Hold() {
    std::string error;
    holder_ = tty::open_device(pty_.slave_path, &error);
    ASSERT_TRUE(holder_.is_open()) << error;
  }

  tty::Pty pty_;
  tty::Device holder_;
};

TEST_F(DefaultPort, AFreeDeviceIsAttached) {
  std::string why = "unchanged";
  EXPECT_TRUE(pc::open_default_host_serial(pty_.slave_path, &why));
  EXPECT_EQ(why, "");
}

TEST_F(DefaultPort, AMissingDeviceSaysNothing) {
  std::string why = "unchanged";
  EXPECT_FALSE(pc::open_default_host_serial("/dev/no-such-serial-port", &why));
  EXPECT_EQ(why, "");
}

TEST_F(DefaultPort, ADeviceInUseSaysWhoHoldsIt) {
  Hold();
  std::string why;
  EXPECT_FALSE(pc::open_default_host_serial(pty_.slave_path, &why));
  EXPECT_NE(why.find(pty_.slave_path + ": "), std::string::npos) << why;
  EXPECT_NE(why.find("(process "), std::string::npos) << why;
}

TEST_F(DefaultPort, AFileThatIsNoTerminalSaysSo) {
  std::string why;
  EXPECT_FALSE(pc::open_default_host_serial("/dev/null", &why));
  EXPECT_NE(why.find("not a serial device"), std::string::npos) << why;
}

}  // namespace
