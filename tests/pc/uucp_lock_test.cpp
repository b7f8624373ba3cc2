// Lock files as terminal programs share serial devices by them, in a lock folder of the test's
// own: made with this process's id and removed again, a live holder named and refused, a stale
// one removed.
#include "pc/line/uucp_lock.h"
#include "tests/support/tty_opened.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "pc/line/host_tty.h"
#include "pc/line/serial_ports.h"
#include "tests/support/temp_folder.h"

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

// A gone process whose id, as a binary int, reads as the text "1\n" (0x0A31, 2609, or that plus
// a multiple of 65536): process 1 always lives, so a reader taking those bytes for text holds a
// stale lock for good.
long TextLikePid() {
  for (long pid = 0x0A31; pid < 0x0A31 + 0x10000 * 64; pid += 0x10000)
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return pid;
  return GonePid();
}

class LockFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = test_support::new_temp_folder("zedra-locks");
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
  const tty::Pty pty = test_support::new_pty();
  ASSERT_GE(pty.master, 0);
  EXPECT_EQ(tty::lock_file_of(pty.slave_path, folder_), "") << "a pseudo-terminal takes no lock file";
  tty::close_pty_master(pty.master);
}

// Where the terminal programs look for them when no test names its own folder.
TEST_F(LockFiles, AreInTheHostsLockFolderByDefault) {
  ::unsetenv("ZEDRA_LOCK_DIR");
  EXPECT_EQ(tty::lock_folder(), "/run/lock");
  ::setenv("ZEDRA_LOCK_DIR", "", 1);
  EXPECT_EQ(tty::lock_folder(), "/run/lock");
}

TEST_F(LockFiles, AreMadeWithTheProcessIdAndRemovedAgain) {
  const std::string lock = (folder_ / "LCK..ttyUSB0").string();
  const pc::Result<tty::MadeLock> taken = tty::take_lock_file(lock);
  ASSERT_TRUE(taken) << taken.error();
  const tty::MadeLock made = *taken;
  EXPECT_EQ(made.path, lock);
  EXPECT_EQ(Read(lock), LockText(::getpid()));
  EXPECT_EQ(fs::status(lock).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const pc::Result<tty::MadeLock> again = tty::take_lock_file(lock);
  EXPECT_FALSE(again) << "held, by this very process";
  EXPECT_EQ(again.error(), tty::process_named(::getpid()));
  EXPECT_TRUE(fs::exists(lock)) << "a refused take releases nothing";
  tty::release_lock_file(made);
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 0) << "no temporary file left";
}

// A process id as a binary int, as older programs write it.
std::string BinaryPid(long pid) {
  const int value = static_cast<int>(pid);
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// A lock naming no live process is stale and taken over, whether its id is text or binary; one
// naming a live process holds, in either form.
TEST_F(LockFiles, AStaleOneIsTakenOverAndALiveOneHolds) {
  const std::string lock = (folder_ / "LCK..ttyUSB0").string();
  const struct {
    std::string text;
    bool stale;
  } cases[] = {
      {LockText(GonePid()), true},
      {"garbage\n", true},
      {"", true},
      {BinaryPid(GonePid()), true},
      {BinaryPid(TextLikePid()), true},
      {LockText(::getppid()), false},
      {BinaryPid(::getppid()), false},
  };
  for (const auto& c : cases) {
    std::ofstream(lock, std::ios::binary) << c.text;
    const pc::Result<tty::MadeLock> taken = tty::take_lock_file(lock);
    EXPECT_EQ(taken.ok(), c.stale) << testing::PrintToString(c.text);
    EXPECT_EQ(Read(lock), c.stale ? LockText(::getpid()) : c.text) << testing::PrintToString(c.text);
    EXPECT_EQ(taken.error(), c.stale ? "" : tty::process_named(::getppid()));
    if (taken) tty::release_lock_file(*taken);
    fs::remove(lock);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 0) << "nothing left aside";
}

// Releasing removes only the file that was made: one made since at the same name, even one
// naming this very process, stays.
TEST_F(LockFiles, AReleaseRemovesOnlyTheFileItMade) {
  const std::string lock = (folder_ / "LCK..ttyUSB0").string();
  const pc::Result<tty::MadeLock> taken = tty::take_lock_file(lock);
  ASSERT_TRUE(taken) << taken.error();
  fs::remove(lock);
  std::ofstream(lock) << LockText(::getpid());  // the name, and perhaps the inode, used again
  tty::release_lock_file(*taken);
  EXPECT_EQ(Read(lock), LockText(::getpid()));
}

// The lock folder is every user's: what is planted there at a lock file's name and is no
// regular file (a FIFO that would block a reader, a link) is never opened, never removed, and
// refuses the device, named.
TEST_F(LockFiles, WhatIsNoRegularFileIsAForeignLock) {
  const std::string lock = (folder_ / "LCK..ttyUSB0").string();
  const std::function<void()> plant[] = {
      [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
      [&] { fs::create_symlink(folder_ / "elsewhere", lock); },
      [&] { fs::create_directory(lock); },
  };
  for (const auto& make : plant) {
    make();
    const pc::Result<tty::MadeLock> taken = tty::take_lock_file(lock);
    EXPECT_FALSE(taken);
    EXPECT_EQ(taken.error(), "another program (its lock file " + lock + " is no regular file)");
    EXPECT_EQ(tty::lock_file_holder(lock), taken.error());
    EXPECT_TRUE(fs::exists(fs::symlink_status(lock)));
    fs::remove(lock);
  }
}

TEST_F(LockFiles, AFolderThatCannotBeWrittenMakesNone) {
  const pc::Result<tty::MadeLock> taken = tty::take_lock_file((folder_ / "missing" / "LCK..ttyUSB0").string());
  ASSERT_TRUE(taken) << taken.error();
  EXPECT_EQ(taken->path, "");
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// A terminal that stands for a serial device: no pseudo-terminal's slave side, and one that no
// other test locks at the same time. Where the test may mount, it is the multiplexer of a
// pseudo-terminal instance of its own, a node beside that instance as a host makes one for an
// adapter (ttyZ0); elsewhere /dev/ptmx, whose lock every opener of it shares (the suite runs
// these tests alone).
const dev_t kMultiplexer = makedev(5, 2);

struct Unmount {
  std::string path;
  ~Unmount() {
    if (!path.empty()) ::umount2(path.c_str(), MNT_DETACH);
  }
};

class HeldDevice : public LockFiles {
 protected:
  void SetUp() override {
    LockFiles::SetUp();
    const fs::path dev = folder_ / "dev", pts = dev / "pts";
    fs::create_directories(pts);
    if (::mount("devpts", pts.c_str(), "devpts", 0, "newinstance,ptmxmode=0666") == 0) {
      unmount_.path = pts.string();
      if (::mknod((dev / "ttyZ0").c_str(), S_IFCHR | 0600, kMultiplexer) == 0) device_ = (dev / "ttyZ0").string();
    }
    lock_ = folder_ / ("LCK.." + fs::path(device_).filename().string());
  }
  void TearDown() override {
    if (!unmount_.path.empty()) ::umount2(unmount_.path.c_str(), MNT_DETACH);
    unmount_.path.clear();
    LockFiles::TearDown();
  }

  Unmount unmount_;
  std::string device_ = "/dev/ptmx";
  fs::path lock_;
};

// The lock file of a device is made while it is open and removed when it is closed; a live holder's lock
// file refuses it, naming the holder, and --list-ports says so; a stale one is taken over.
TEST_F(HeldDevice, AreHeldWhileTheDeviceIsOpenAndHonoured) {
  const fs::path lock = lock_;
  std::string error;
  tty::Device device = test_support::held_device(device_);
  ASSERT_TRUE(device.is_open());
  EXPECT_EQ(Read(lock), LockText(::getpid()));
  device.close();
  EXPECT_FALSE(fs::exists(lock));

  std::ofstream(lock) << LockText(::getppid());
  error = pc::tty::open_device(device_).error();
  EXPECT_EQ(error, "cannot open " + device_ + ": " + tty::process_named(::getppid()) + " is using it");
  EXPECT_EQ(Read(lock), LockText(::getppid()));
  pc::PortSearch search;
  search.by_id = (folder_ / "by-id").string();
  search.sysfs = (folder_ / "sys").string();
  search.proc = (folder_ / "proc").string();
  fs::create_directories(search.by_id);
  fs::create_symlink(device_, fs::path(search.by_id) / "usb-Zedra-if00-port0");
  const auto ports = pc::find_serial_ports(search);
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].unusable, "in use by " + tty::process_named(::getppid()));

  std::ofstream(lock) << LockText(GonePid());
  device = test_support::held_device(device_);
  ASSERT_TRUE(device.is_open());
  EXPECT_EQ(Read(lock), LockText(::getpid()));
  device.close();
  EXPECT_FALSE(fs::exists(lock));
}

// The names of the lock files in the folder, sorted.
std::vector<std::string> LockFilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("LCK..", 0) == 0) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A device given by a link is locked under both names: the one terminal programs given that
// link make, and the device's own; a holder of either refuses it.
TEST_F(HeldDevice, ADeviceGivenByALinkIsLockedUnderBothNames) {
  const fs::path link = folder_ / "usb-Zedra_Cable-if00-port0";
  fs::create_symlink(device_, link);
  EXPECT_EQ(tty::lock_files_of(link.string(), folder_),
            (std::vector<std::string>{lock_.string(), (folder_ / "LCK..usb-Zedra_Cable-if00-port0").string()}));
  std::string error;
  tty::Device device = test_support::held_device(link.string());
  ASSERT_TRUE(device.is_open());
  EXPECT_EQ(LockFilesIn(folder_),
            (std::vector<std::string>{lock_.filename().string(), "LCK..usb-Zedra_Cable-if00-port0"}));
  EXPECT_EQ(Read(folder_ / "LCK..usb-Zedra_Cable-if00-port0"), LockText(::getpid()));
  device.close();
  EXPECT_EQ(LockFilesIn(folder_), std::vector<std::string>{});

  std::ofstream(folder_ / "LCK..usb-Zedra_Cable-if00-port0") << LockText(::getppid());
  error = pc::tty::open_device(link.string()).error();
  EXPECT_EQ(error, "cannot open " + link.string() + ": " + tty::process_named(::getppid()) + " is using it");
  EXPECT_EQ(LockFilesIn(folder_), std::vector<std::string>{"LCK..usb-Zedra_Cable-if00-port0"})
      << "the device's own lock, made before the refusal, went again";
}

// A FIFO planted at the lock file's name refuses the device at once, named.
TEST_F(HeldDevice, APlantedFifoRefusesTheDeviceWithoutBlocking) {
  ASSERT_EQ(::mkfifo(lock_.c_str(), 0666), 0);
  std::string error;
  error = pc::tty::open_device(device_).error();
  EXPECT_EQ(error, "cannot open " + device_ + ": another program (its lock file " + lock_.string() +
                       " is no regular file) is using it");
  EXPECT_EQ(tty::holder_of(device_), "another program (its lock file " + lock_.string() + " is no regular file)");
}

// The same device for both ports: the second open is refused by the first one's lock, and its
// refusal leaves the first one's lock file in place.
TEST_F(HeldDevice, ARefusedOpenLeavesTheHoldersLockFile) {
  tty::Device first = test_support::held_device(device_);
  ASSERT_TRUE(first.is_open());
  const pc::Result<tty::Device> second = tty::open_device(device_);
  EXPECT_FALSE(second);
  const std::string& error = second.error();
  EXPECT_NE(error.find("(process " + std::to_string(::getpid()) + ") is using it"), std::string::npos) << error;
  EXPECT_EQ(Read(lock_), LockText(::getpid()));
  first.close();
  EXPECT_EQ(LockFilesIn(folder_), std::vector<std::string>{});
}

// A holder that took the device's lock but made no lock file refuses the opener, which
// leaves no lock file behind either.
TEST_F(HeldDevice, AnOpenerTheLockRefusesLeavesNoLockFile) {
  const int holder = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  std::string error;
  error = pc::tty::open_device(device_).error();
  EXPECT_NE(error.find("(process " + std::to_string(::getpid()) + ") is using it"), std::string::npos) << error;
  EXPECT_EQ(LockFilesIn(folder_), std::vector<std::string>{});
  ::close(holder);
}

// An adapter pulled and plugged in again: the host removes the device node while the device
// is open and makes it anew. The close still removes the lock file (the path is recorded, not
// asked of the gone node), so the reopening is not refused by this program's own lock. The
// node is a terminal's, made as the host would: the multiplexer of a pseudo-terminal instance
// of the test's own beside it. That takes the rights to make device nodes and to mount.
TEST_F(HeldDevice, ADeviceOpensAgainAfterItsNodeWasRemovedAndMadeAnew) {
  if (device_ == "/dev/ptmx") GTEST_SKIP() << "no pseudo-terminal instance of the test's own here";
  const fs::path node = device_;
  std::string error;
  tty::Device device = test_support::held_device(node.string());
  ASSERT_TRUE(device.is_open());
  EXPECT_EQ(LockFilesIn(folder_), std::vector<std::string>{lock_.filename().string()});
  fs::remove(node);
  device.close();
  EXPECT_EQ(LockFilesIn(folder_), std::vector<std::string>{});
  ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0600, kMultiplexer), 0);
  device = test_support::held_device(node.string());
  ASSERT_TRUE(device.is_open());
  EXPECT_EQ(LockFilesIn(folder_), std::vector<std::string>{lock_.filename().string()});
  EXPECT_EQ(Read(lock_), LockText(::getpid()));
  fs::remove(node);
  device.close();
  EXPECT_EQ(LockFilesIn(folder_), std::vector<std::string>{});
}

// Twelve programs open one device at the same moment, a hundred times over: each time exactly
// one holds it, and while it does its lock file is there and names it. Each opener tells the
// test what it got through a pipe and holds on until every one has told.
TEST_F(HeldDevice, OneOfManyOpenersAtOnceHoldsTheDeviceWithItsLockFile) {
  constexpr int kOpeners = 12, kRounds = 100;
  const fs::path lock = lock_;
  for (int round = 0; round < kRounds; ++round) {
    int start[2], told[2], done[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(done), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kOpeners; ++i) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(start[1]);
        ::close(told[0]);
        ::close(done[1]);
        char c;
        static_cast<void>(::read(start[0], &c, 1));
        pc::Result<tty::Device> device = tty::open_device(device_);
        // 'H': held with its lock file; 'L': held without it; 'R': refused.
        const char got = !device ? 'R' : Read(lock) == LockText(::getpid()) ? 'H' : 'L';
        static_cast<void>(::write(told[1], &got, 1));
        static_cast<void>(::read(done[0], &c, 1));
        if (device) device->close();
        ::_exit(0);
      }
      children.push_back(child);
    }
    ::close(start[0]);
    ::close(told[1]);
    ::close(done[0]);
    ::close(start[1]);  // all go
    std::string got;
    char c;
    while (got.size() < kOpeners && ::read(told[0], &c, 1) == 1) got += c;
    ::close(done[1]);
    for (pid_t child : children) ::waitpid(child, nullptr, 0);
    ::close(told[0]);
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, "H" + std::string(kOpeners - 1, 'R')) << "round " << round;
    ASSERT_FALSE(fs::exists(lock)) << "round " << round;
  }
}

// What is no terminal never gets a lock file, even where one would be looked for.
TEST_F(LockFiles, NoneIsMadeForWhatIsNoSerialDevice) {
  std::string error;
  error = pc::tty::open_device("/dev/null").error();
  EXPECT_EQ(error, "cannot use /dev/null: not a serial device");
  EXPECT_FALSE(fs::exists(folder_ / "LCK..null"));
}

}  // namespace
