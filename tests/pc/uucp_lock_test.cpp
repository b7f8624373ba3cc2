// Lock files as terminal programs share serial devices by them, in a lock folder of the test's
// own: made with this process's id and removed again, a live holder named and refused, a stale
// one removed.
#include "pc/line/uucp_lock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pc/line/host_tty.h"
#include "pc/line/serial_ports.h"

namespace {

namespace fs = std::filesystem;
namespace tty = pc::tty;

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A lock file's text for a process, as the terminal programs write it.
std::string LockText(long pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10ld\n", pid);
  return text;
}

// A process id that no process has: a child that has ended and been waited for.
long GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

class LockFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "zedra-locks-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    folder_ = name;
    ::setenv("ZEDRA_LOCK_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("ZEDRA_LOCK_DIR");
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(LockFiles, AreNamedAfterTheDeviceBelowDev) {
  EXPECT_EQ(tty::lock_folder(), folder_.string());
  EXPECT_EQ(tty::lock_file_of("/dev/null", folder_), (folder_ / "LCK..null").string());
  fs::create_symlink("/dev/null", folder_ / "usb-Zedra-if00-port0");
  EXPECT_EQ(tty::lock_file_of((folder_ / "usb-Zedra-if00-port0").string(), folder_), (folder_ / "LCK..null").string())
      << "a stable name locks the device it leads to";
  EXPECT_EQ(tty::lock_file_of("/dev/serial/ttyX9", folder_), (folder_ / "LCK..serial_ttyX9").string());
  tty::Pty pty;
  std::string error;
  ASSERT_TRUE(tty::open_pty(&pty, &error)) << error;
  EXPECT_EQ(tty::lock_file_of(pty.slave_path, folder_), "") << "a pseudo-terminal takes no lock file";
  tty::close_device(pty.master);
}

TEST_F(LockFiles, AreMadeWithTheProcessIdAndRemovedAgain) {
  const std::string lock = (folder_ / "LCK..ttyUSB0").string();
  std::string holder = "unset";
  ASSERT_TRUE(tty::take_lock_file(lock, &holder));
  EXPECT_EQ(holder, "");
  EXPECT_EQ(Read(lock), LockText(::getpid()));
  EXPECT_EQ(fs::status(lock).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(tty::take_lock_file(lock, &holder)) << "held, by this very process";
  EXPECT_EQ(holder, tty::process_named(::getpid()));
  tty::release_lock_file(lock);
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 0) << "no temporary file left";
}

// What is not this process's lock file stays when it releases; a lock naming no live process
// is stale and taken over.
TEST_F(LockFiles, AStaleOneIsTakenOverAndAnotherOneIsNeverRemoved) {
  const std::string lock = (folder_ / "LCK..ttyUSB0").string();
  for (const std::string& stale : {LockText(GonePid()), std::string("garbage\n"), std::string()}) {
    std::ofstream(lock) << stale;
    std::string holder;
    EXPECT_TRUE(tty::take_lock_file(lock, &holder)) << stale;
    EXPECT_EQ(Read(lock), LockText(::getpid())) << stale;
    tty::release_lock_file(lock);
  }
  std::ofstream(lock) << LockText(::getppid());
  tty::release_lock_file(lock);
  EXPECT_EQ(Read(lock), LockText(::getppid()));
}

TEST_F(LockFiles, AFolderThatCannotBeWrittenMakesNone) {
  std::string holder;
  EXPECT_TRUE(tty::take_lock_file((folder_ / "missing" / "LCK..ttyUSB0").string(), &holder));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// /dev/ptmx stands for a serial device: a terminal that is no pseudo-terminal's slave side.
// Its lock file is made while it is open and removed when it is closed; a live holder's lock
// file refuses it, naming the holder, and --list-ports says so; a stale one is taken over.
TEST_F(LockFiles, AreHeldWhileTheDeviceIsOpenAndHonoured) {
  const fs::path lock = folder_ / "LCK..ptmx";
  std::string error;
  int fd = tty::open_device("/dev/ptmx", &error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_EQ(Read(lock), LockText(::getpid()));
  tty::close_device(fd);
  EXPECT_FALSE(fs::exists(lock));

  std::ofstream(lock) << LockText(::getppid());
  EXPECT_EQ(tty::open_device("/dev/ptmx", &error), -1);
  EXPECT_EQ(error, "cannot open /dev/ptmx: " + tty::process_named(::getppid()) + " is using it");
  EXPECT_EQ(Read(lock), LockText(::getppid()));
  pc::PortSearch search;
  search.by_id = (folder_ / "by-id").string();
  search.sysfs = (folder_ / "sys").string();
  search.proc = (folder_ / "proc").string();
  fs::create_directories(search.by_id);
  fs::create_symlink("/dev/ptmx", fs::path(search.by_id) / "usb-Zedra-if00-port0");
  const auto ports = pc::find_serial_ports(search);
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].unusable, "in use by " + tty::process_named(::getppid()));

  std::ofstream(lock) << LockText(GonePid());
  fd = tty::open_device("/dev/ptmx", &error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_EQ(Read(lock), LockText(::getpid()));
  tty::close_device(fd);
  EXPECT_FALSE(fs::exists(lock));
}

// What is no terminal never gets a lock file, even where one would be looked for.
TEST_F(LockFiles, NoneIsMadeForWhatIsNoSerialDevice) {
  std::string error;
  EXPECT_EQ(tty::open_device("/dev/null", &error), -1);
  EXPECT_EQ(error, "cannot use /dev/null: not a serial device");
  EXPECT_FALSE(fs::exists(folder_ / "LCK..null"));
}

}  // namespace
