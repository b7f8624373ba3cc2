// The host's serial devices found in folders of the test's own: a by-id folder of links to
// pseudo-terminals, a sysfs tree with the facts of a USB adapter and of a PC port, a proc folder
// with or without a braille-display service.
#include "pc/line/serial_ports.h"
#include "tests/support/tty_opened.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pc/line/host_tty.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class SerialPorts : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = test_support::new_temp_folder("zedra-ports");
    root_ = name;
    search_.by_id = root_ / "by-id";
    search_.sysfs = root_ / "sys";
    search_.proc = root_ / "proc";
    fs::create_directories(search_.by_id);
    fs::create_directories(search_.proc);
    for (auto* p : {&a_, &b_}) {
      *p = test_support::new_pty();
      ASSERT_GE(p->master, 0);
    }
  }
  void TearDown() override {
    pc::tty::close_pty_master(a_.master);
    pc::tty::close_pty_master(b_.master);
    fs::remove_all(root_);
  }
  void link(const std::string& name, const fs::path& target) {
    fs::create_directory_symlink(target, fs::path(search_.by_id) / name);
  }
  static void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
  }
  // A device of the fake sysfs: class/tty/NAME/device leads to devices/PATH, whose driver (and
  // those of its parents) lead to bus/BUS/drivers/DRIVER.
  void sysfs_device(const std::string& name, const std::string& path,
                    const std::vector<std::pair<std::string, std::string>>& drivers, const std::string& type) {
    const fs::path sys = search_.sysfs;
    fs::path device = sys / "devices" / path;
    fs::create_directories(device);
    fs::create_directories(sys / "class" / "tty" / name);
    fs::create_directory_symlink(device, sys / "class" / "tty" / name / "device");
    for (const auto& [bus, driver] : drivers) {
      fs::create_directories(sys / "bus" / bus / "drivers" / driver);
      fs::create_directory_symlink(sys / "bus" / bus / "drivers" / driver, device / "driver");
      device = device.parent_path();
    }
    if (!type.empty()) write(sys / "class" / "tty" / name / "type", type);
  }

  fs::path root_;
  pc::PortSearch search_;
  pc::tty::Pty a_, b_;
};

TEST_F(SerialPorts, StableNamesAreUsbAdaptersInTheirOrder) {
  link("usb-Zedra_B-if00-port0", b_.slave_path);
  link("usb-Zedra_A-if00-port0", a_.slave_path);
  const auto ports = pc::find_serial_ports(search_);
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0].stable_name, search_.by_id + "/usb-Zedra_A-if00-port0");
  EXPECT_EQ(ports[0].device, a_.slave_path);
  EXPECT_TRUE(ports[0].usb);
  EXPECT_EQ(ports[0].driver, "");  // no sysfs facts for it: unknown
  EXPECT_EQ(ports[0].unusable, "") << ports[0].unusable;
  EXPECT_EQ(ports[1].device, b_.slave_path);
  const std::string listing = pc::describe_serial_ports(ports, search_);
  EXPECT_NE(listing.find("usb-Zedra_A-if00-port0\n      device " + a_.slave_path +
                         ", driver unknown, USB-serial adapter\n"
                         "      may be opened by this user"),
            std::string::npos)
      << listing;
}

TEST_F(SerialPorts, TheKernelsFactsNameTheDriver) {
  // A USB adapter behind its by-id link, named by the kernel ttyUSB0 (here a link to a pty).
  const fs::path dev = root_ / "dev";
  // The device has two links in a row: by-id leads to dev/ttyUSB0, which leads to the pty.
  fs::create_directories(dev);
  fs::create_symlink(a_.slave_path, dev / "ttyUSB0");
  link("usb-FTDI_FT232R_USB_UART_A10-if00-port0", "../dev/ttyUSB0");
  sysfs_device("ttyUSB0", "pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0", {{"usb-serial", "ftdi_sio"}}, "");
  // A PC port whose driver sits behind the serial core's own devices, and one with no UART.
  sysfs_device("ttyS0", "pnp0/00:00/00:00:0/00:00:0.0",
               {{"serial-base", "port"}, {"serial-base", "ctrl"}, {"pnp", "serial"}}, "4");
  sysfs_device("ttyS1", "platform/serial8250/serial8250:0/serial8250:0.1", {{"serial-base", "port"}}, "0");
  const auto ports = pc::find_serial_ports(search_);
  // Two ports remain of three: ttyS1 is dropped for its type 0, and ttyUSB0 is listed once
  // although both by-id and sysfs know it.
  ASSERT_EQ(ports.size(), 2u);
  // The by-id link is followed one step and no further. Resolved down to the pty, the name would
  // no longer be ttyUSB0, and the sysfs facts filed under that name would not be found.
  EXPECT_EQ(ports[0].device, (dev / "ttyUSB0").string());
  EXPECT_EQ(ports[0].driver, "ftdi_sio");
  EXPECT_TRUE(ports[0].usb);
  EXPECT_EQ(ports[1].device, "/dev/ttyS0");
  EXPECT_EQ(ports[1].stable_name, "");
  // The lookup climbs past the two serial-base drivers, "port" and "ctrl", to the first one of
  // another bus. Stopping at the nearest driver would give "port".
  EXPECT_EQ(ports[1].driver, "serial");
  EXPECT_FALSE(ports[1].usb);
}

TEST_F(SerialPorts, ADeviceHeldByAnotherProgramIsNamedInUse) {
  link("usb-Zedra_A-if00-port0", a_.slave_path);
  // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
  const int fd = ::open(a_.slave_path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  // A flock belongs to this one opening of the file, so another opening meets it as a foreign lock
  // even inside the same process. That lets the test play the other program itself.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // The search has to run before the close, which releases the lock. The checks come after it, so
  // a failed one cannot leave the descriptor open.
  const auto ports = pc::find_serial_ports(search_);
  ::close(fd);
  ASSERT_EQ(ports.size(), 1u);
  // rfind from position 0 is a test for a prefix. The program's name that follows is left open;
  // the process number is this test's own.
  EXPECT_EQ(ports[0].unusable.rfind("in use by ", 0), 0u) << ports[0].unusable;
  EXPECT_NE(ports[0].unusable.find("(process " + std::to_string(getpid()) + ")"), std::string::npos);
}

TEST_F(SerialPorts, ABrailleServiceIsToldOf) {
  EXPECT_EQ(pc::braille_service(search_), "");
  EXPECT_EQ(pc::describe_serial_ports({}, search_).find("braille"), std::string::npos);
  write(fs::path(search_.proc) / "self" / "comm", "brltty");  // not a process number
  write(fs::path(search_.proc) / "17" / "comm", "bash");
  EXPECT_EQ(pc::braille_service(search_), "");
  write(fs::path(search_.proc) / "4242" / "comm", "brltty");
  EXPECT_EQ(pc::braille_service(search_), "brltty (process 4242)");
  const std::string listing = pc::describe_serial_ports({}, search_);
  EXPECT_NE(listing.find("No serial devices found"), std::string::npos);
  EXPECT_NE(listing.find("Note: the braille-display service brltty (process 4242) is running"), std::string::npos);
  const auto none = pc::first_free_adapter({}, {}, search_);
  EXPECT_FALSE(none);
  EXPECT_NE(none.error().find("brltty"), std::string::npos) << none.error();
}

TEST_F(SerialPorts, AutoTakesTheFirstAdapterTheOtherPortWasNotGiven) {
  link("usb-Zedra_A-if00-port0", a_.slave_path);
  link("usb-Zedra_B-if00-port0", b_.slave_path);
  const auto ports = pc::find_serial_ports(search_);
  auto first = pc::first_free_adapter(ports, {}, search_);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->device, a_.slave_path);
  // The other port has the first adapter, by its device or by its stable name.
  for (const std::string& taken : {a_.slave_path, search_.by_id + "/usb-Zedra_A-if00-port0"}) {
    auto second = pc::first_free_adapter(ports, {taken}, search_);
    ASSERT_TRUE(second) << taken;
    EXPECT_EQ(second->device, b_.slave_path) << taken;
  }
  const auto both_taken = pc::first_free_adapter(ports, {a_.slave_path, b_.slave_path}, search_);
  EXPECT_FALSE(both_taken);
  EXPECT_NE(both_taken.error().find("no USB-serial adapter left"), std::string::npos) << both_taken.error();
  const auto none = pc::first_free_adapter({}, {}, search_);
  EXPECT_FALSE(none);
  EXPECT_NE(none.error().find("no USB-serial adapter found (stable names looked for in " + search_.by_id),
            std::string::npos)
      << none.error();
}

TEST(SerialPortPermission, TheHintSaysWhatToDo) {
  // The two flags pick the message: false, false means the user is not in the group; true, false
  // that the membership came after the session began; true, true that it is in force and the
  // device's mode is what refuses.
  EXPECT_EQ(pc::permission_hint("dialout", false, false),
            "no permission: the device belongs to the group 'dialout', which this user is not in (sudo usermod -aG "
            "dialout $USER, then log out and in again)");
  EXPECT_EQ(pc::permission_hint("dialout", true, false),
            "no permission yet: this user was added to the group 'dialout' after this session began (log out and in "
            "again)");
  EXPECT_EQ(pc::permission_hint("uucp", true, true),
            "no permission: the device's mode does not let its group 'uucp' read and write it");
}

TEST(SerialPortSearch, TheEnvironmentNamesTheFolders) {
  setenv("ZEDRA_SERIAL_BY_ID", "/tmp/fake-by-id", 1);
  setenv("ZEDRA_SYSFS", "/tmp/fake-sys", 1);
  // Unset first, so that a value from the shell running the tests cannot hide the default "/proc".
  unsetenv("ZEDRA_PROC");
  const pc::PortSearch s = pc::PortSearch::from_environment();
  // Removed before the checks, so later tests do not inherit them and the last check sees the
  // default folder.
  unsetenv("ZEDRA_SERIAL_BY_ID");
  unsetenv("ZEDRA_SYSFS");
  EXPECT_EQ(s.by_id, "/tmp/fake-by-id");
  EXPECT_EQ(s.sysfs, "/tmp/fake-sys");
  EXPECT_EQ(s.proc, "/proc");
  EXPECT_EQ(pc::PortSearch::from_environment().by_id, "/dev/serial/by-id");
}

}  // namespace
