// --com1=auto and --list-ports end to end: unit-sim serves a pseudo-terminal that a by-id folder
// of the test's own names as a USB-serial adapter; the configurator finds it by itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "headless_run.h"
#include "tests/support/unit_sim_process.h"

namespace {

namespace fs = std::filesystem;
using e2e::HeadlessRun;

// The search folders of the programs started: an empty sysfs and proc, so that the host's own
// devices and services stay out of it, and a by-id folder of the test's.
class AutoPort : public ::testing::Test {
 protected:
  void SetUp() override {
    by_id_ = run_.path("by-id");
    fs::create_directories(by_id_);
    fs::create_directories(run_.path("sys"));
    fs::create_directories(run_.path("proc"));
    setenv("ZEDRA_SERIAL_BY_ID", by_id_.c_str(), 1);
    setenv("ZEDRA_SYSFS", run_.path("sys").c_str(), 1);
    setenv("ZEDRA_PROC", run_.path("proc").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZEDRA_SERIAL_BY_ID");
    unsetenv("ZEDRA_SYSFS");
    unsetenv("ZEDRA_PROC");
  }
  std::vector<std::string> Options(std::vector<std::string> more) {
    more.push_back("--realtime");
    more.push_back("--drive=C=" + run_.drive_c());
    return more;
  }
  HeadlessRun run_;
  std::string by_id_;
};

TEST_F(AutoPort, TheAdapterIsFoundAndSaidAndTheUnitAnswersOnIt) {
  test_support::UnitSimProcess sim(UNIT_SIM, {"--pty"});
  const std::string pty = sim.first_line(std::chrono::seconds(10));
  ASSERT_FALSE(pty.empty());
  const std::string name = by_id_ + "/usb-Zedra_Training_Unit_0001-if00-port0";
  fs::create_symlink(pty, name);
  const int status = run_.run(CONFIGURATOR_EN, Options({"--com1=auto", "--com2=none"}), "idle 20000\nkey q\n");
  EXPECT_EQ(status, 0) << run_.file("stderr.txt");
  EXPECT_NE(run_.file("stderr.txt").find("--com1=auto: COM1 is " + name + " (" + pty + ")"), std::string::npos)
      << run_.file("stderr.txt");
  EXPECT_NE(run_.file("transcript.txt").find("COM1 RX 2A 2A"), std::string::npos);  // the unit identified itself

  // The same adapter given to COM1 by its device leaves none for COM2.
  EXPECT_EQ(run_.run(CONFIGURATOR_EN, Options({"--com1=" + pty, "--com2=auto"}), "idle 20000\nkey q\n"), 2);
  EXPECT_NE(run_.file("stderr.txt").find("--com2=auto: no USB-serial adapter left"), std::string::npos)
      << run_.file("stderr.txt");
}

TEST_F(AutoPort, NoAdapterIsAClearError) {
  EXPECT_EQ(run_.run(CONFIGURATOR_EN, Options({"--com1=auto", "--com2=none"}), "idle\nkey q\n"), 2);
  EXPECT_NE(
      run_.file("stderr.txt").find("--com1=auto: no USB-serial adapter found (stable names looked for in " + by_id_),
      std::string::npos)
      << run_.file("stderr.txt");
  EXPECT_EQ(run_.file("transcript.txt"), "");
}

TEST_F(AutoPort, ListPortsNamesTheAdaptersAndStops) {
  test_support::UnitSimProcess sim(UNIT_SIM, {"--pty"});
  const std::string pty = sim.first_line(std::chrono::seconds(10));
  ASSERT_FALSE(pty.empty());
  fs::create_symlink(pty, by_id_ + "/usb-Zedra_Training_Unit_0001-if00-port0");
  EXPECT_EQ(run_.run(CONFIGURATOR_EN, {"--list-ports"}, ""), 0) << run_.file("stderr.txt");
  EXPECT_EQ(run_.file("stdout.txt"), "Serial devices (stable names from " + by_id_ + "):\n  " + by_id_ +
                                         "/usb-Zedra_Training_Unit_0001-if00-port0\n      device " + pty +
                                         ", driver unknown, USB-serial adapter\n      may be opened by this user\n");
}

}  // namespace
