// The user's drive C: where the XDG rules put it, its making, and the driver directory set up on
// it from the data folder without ever replacing the user's own files.
#include <stdlib.h>
#include <unistd.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/inotify.h>
#endif

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/user_drive.h"
#include "tests/support/host_link.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Environment {
  const char* name;
  const char* xdg_data_home;  // null: not set
  const char* home;
  const char* data_home;
};
void PrintTo(const Environment& e, std::ostream* out) { *out << e.name; }

class DataHome : public testing::TestWithParam<Environment> {};

TEST_P(DataHome, FollowsTheXdgRules) {
  EXPECT_EQ(app::data_home(GetParam().xdg_data_home, GetParam().home), GetParam().data_home);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DataHome,
    testing::Values(Environment{"xdg_absolute", "/srv/data", "/home/u", "/srv/data"},
                    Environment{"xdg_relative_is_ignored", "data", "/home/u", "/home/u/.local/share"},
                    Environment{"xdg_empty_is_ignored", "", "/home/u", "/home/u/.local/share"},
                    Environment{"xdg_unset", nullptr, "/home/u", "/home/u/.local/share"},
                    Environment{"xdg_without_home", "/srv/data", nullptr, "/srv/data"},
                    Environment{"no_home", nullptr, nullptr, ""}, Environment{"empty_home", nullptr, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder of the test's own: data/ZEDRA holds the driver files as an installation has them,
// drive/ is the user's drive.
class DriverDirectory : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = test_support::new_temp_folder("user-drive");
    dir_ = pattern;
    fs::create_directories(data());
    fs::create_directories(drive());
    std::ofstream(data() / "EGAVGA.BGI") << "driver";
    std::ofstream(data() / "TRIP.CHR") << "triplex";
    fs::create_directory(data() / "not-a-file");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path data() const { return dir_ / "data/ZEDRA"; }
  fs::path drive() const { return dir_ / "drive"; }
  bool SetUpDrive(std::string* error) const {
    const pc::Status set_up = app::set_up_driver_directory(data().string(), drive().string());
    *error = set_up.error();
    return set_up.ok();
  }

  fs::path dir_;
};

TEST_F(DriverDirectory, AFreshDriveGetsEveryFileWhole) {
  std::string error;
  ASSERT_TRUE(SetUpDrive(&error)) << error;
  EXPECT_EQ(Names(drive() / "ZEDRA"), (std::vector<std::string>{"EGAVGA.BGI", "TRIP.CHR"}))
      << "the files only, and no temporary one left";
  EXPECT_EQ(Read(drive() / "ZEDRA/EGAVGA.BGI"), "driver");
  EXPECT_EQ(Read(drive() / "ZEDRA/TRIP.CHR"), "triplex");
}

// The user's copy stays as it is; the one that was deleted comes back.
TEST_F(DriverDirectory, KeepsTheUsersFilesAndRestoresAMissingOne) {
  fs::create_directories(drive() / "ZEDRA");
  std::ofstream(drive() / "ZEDRA/EGAVGA.BGI") << "the user's own";
  std::string error;
  ASSERT_TRUE(SetUpDrive(&error)) << error;
  EXPECT_EQ(Read(drive() / "ZEDRA/EGAVGA.BGI"), "the user's own");
  EXPECT_EQ(Read(drive() / "ZEDRA/TRIP.CHR"), "triplex");
}

// A program run from elsewhere than an installation has no data folder: nothing is made.
TEST_F(DriverDirectory, WithoutADataFolderNothingIsMade) {
  fs::remove_all(dir_ / "data");
  std::string error;
  EXPECT_TRUE(SetUpDrive(&error)) << error;
  EXPECT_FALSE(fs::exists(drive() / "ZEDRA"));
}

TEST_F(DriverDirectory, AFileInTheWayOfTheDirectoryIsSaid) {
  std::ofstream(drive() / "ZEDRA") << "a file";
  std::string error;
  EXPECT_FALSE(SetUpDrive(&error));
  EXPECT_EQ(error.rfind("cannot make " + (drive() / "ZEDRA").string() + ": ", 0), 0u) << error;
  EXPECT_EQ(Read(drive() / "ZEDRA"), "a file");
}

// A copy that cannot be written (here a driver file whose name is too long to be given a
// temporary name beside it) is said, and leaves no file under the driver's name.
TEST_F(DriverDirectory, ACopyThatFailsLeavesNothingUnderItsName) {
  const std::string name(250, 'L');
  std::ofstream(data() / name) << "a font";
  std::string error;
  EXPECT_FALSE(SetUpDrive(&error));
#ifdef _WIN32
  const char* const too_long = ": No such file or directory";  // a name past 255 characters is no path there
#else
  const char* const too_long = ": File name too long";
#endif
  EXPECT_EQ(error, "cannot copy " + (data() / name).string() + " to " + (drive() / "ZEDRA" / name).string() + too_long);
  EXPECT_FALSE(fs::exists(drive() / "ZEDRA" / name));
}

// A link planted where a copy could be written is never written through: what it points at
// stays as it was, and the driver file is whole under its own name.
TEST_F(DriverDirectory, APlantedLinkIsNeverWrittenThrough) {
  fs::create_directories(drive() / "ZEDRA");
  std::ofstream(dir_ / "victim") << "kept";
  for (const char* planted : {".TRIP.CHR.part", ".TRIP.CHR.tmp"})
    if (!test_support::make_link(dir_ / "victim", drive() / "ZEDRA" / planted)) GTEST_SKIP() << test_support::kNoLinks;
  std::string error;
  ASSERT_TRUE(SetUpDrive(&error)) << error;
  EXPECT_EQ(Read(dir_ / "victim"), "kept");
  EXPECT_EQ(Read(drive() / "ZEDRA/TRIP.CHR"), "triplex");
  EXPECT_TRUE(fs::is_symlink(drive() / "ZEDRA/.TRIP.CHR.part"));
}

// Several first runs at once on one fresh drive: each succeeds, and the drive ends with every
// file whole and no temporary one. A large file keeps each copy going long enough for the runs
// to overlap.
TEST_F(DriverDirectory, FirstRunsAtOnceAllSucceed) {
  const std::string font(1 << 20, 'F');
  std::ofstream(data() / "TRIP.CHR") << font;
  constexpr std::size_t kRuns = 8;
  for (int trial = 0; trial < 10; ++trial) {
    fs::remove_all(drive());
    fs::create_directories(drive());
    std::vector<std::string> errors(kRuns);
    std::vector<char> done(kRuns, 0);
    std::atomic<std::size_t> ready{0};
    std::vector<std::thread> runs;
    for (std::size_t r = 0; r < kRuns; ++r)
      runs.emplace_back([&, r] {
        ++ready;
        while (ready < kRuns) std::this_thread::yield();
        done[r] = SetUpDrive(&errors[r]);
      });
    for (std::thread& t : runs) t.join();
    for (std::size_t r = 0; r < kRuns; ++r) EXPECT_TRUE(done[r]) << "trial " << trial << ": " << errors[r];
    ASSERT_EQ(Names(drive() / "ZEDRA"), (std::vector<std::string>{"EGAVGA.BGI", "TRIP.CHR"})) << "trial " << trial;
    ASSERT_EQ(Read(drive() / "ZEDRA/TRIP.CHR"), font) << "trial " << trial;
  }
}

// A copy is put in place only while its name is free: a file that appears there while the copy
// is written (the user's own, or another program's) is kept, and the copy dropped. The test
// plays the user, writing the file the moment the copy's temporary file appears beside it; a
// trial where the copy was in place first shows nothing, and another is tried. The moment is
// watched with inotify: not on Windows.
#ifndef _WIN32
TEST_F(DriverDirectory, ACopyNeverReplacesAFileThatAppearedMeanwhile) {
  std::ofstream(data() / "TRIP.CHR") << std::string(8 << 20, 'F');
  const fs::path target = drive() / "ZEDRA/TRIP.CHR";
  int shown = 0;
  for (int trial = 0; trial < 10 && shown < 3; ++trial) {
    fs::remove_all(drive());
    fs::create_directories(drive() / "ZEDRA");
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (drive() / "ZEDRA").c_str(), IN_CREATE), 0);
    bool planted = false;
    std::thread user([&] {
      alignas(inotify_event) char events[4096];
      for (;;) {
        const ssize_t n = ::read(watch, events, sizeof events);
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(events + at);
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
          if (e->len == 0 || std::string(e->name).rfind(".TRIP.CHR", 0) != 0) continue;
          const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
          if (fd >= 0) {
            planted = ::write(fd, "the user's own", 14) == 14;
            ::close(fd);
          }
          return;
        }
      }
    });
    std::string error;
    EXPECT_TRUE(SetUpDrive(&error)) << error;
    user.join();
    ::close(watch);
    if (!planted) continue;
    ++shown;
    EXPECT_EQ(Read(target), "the user's own") << "trial " << trial;
    EXPECT_EQ(Names(drive() / "ZEDRA"), (std::vector<std::string>{"EGAVGA.BGI", "TRIP.CHR"})) << "no copy left aside";
  }
  if (shown == 0) GTEST_SKIP() << "every copy was in place before the user's file could appear";
}

// The drive is made with its parents inside XDG_DATA_HOME, and a folder that cannot be made is
// said with its path. Windows keeps the drive in its local application data folder, which no
// variable of the process moves.
class UserDrive : public DriverDirectory {
 protected:
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    DriverDirectory::TearDown();
  }
};

TEST_F(UserDrive, IsMadeInsideTheDataHome) {
  ::setenv("XDG_DATA_HOME", (dir_ / "xdg/data").c_str(), 1);
  const pc::Result<std::string> drive = app::user_drive_c();
  ASSERT_TRUE(drive) << drive.error();
  EXPECT_EQ(*drive, (dir_ / "xdg/data/zedra/C").string());
  EXPECT_TRUE(fs::is_directory(*drive));
  const pc::Result<std::string> again = app::user_drive_c();
  EXPECT_TRUE(again) << "an existing drive is taken as it is: " << again.error();
}

TEST_F(UserDrive, ThatCannotBeMadeIsSaid) {
  std::ofstream(dir_ / "a-file") << "";
  ::setenv("XDG_DATA_HOME", (dir_ / "a-file").c_str(), 1);
  const pc::Result<std::string> drive = app::user_drive_c();
  EXPECT_FALSE(drive);
  const std::string& error = drive.error();
  EXPECT_EQ(error.rfind("cannot make the user's drive C " + (dir_ / "a-file/zedra/C").string() + ": ", 0), 0u) << error;
}
#endif

TEST(DriverFilesFolder, IsTheDataFolderBesideTheProgramsFolder) {
#ifdef _WIN32
  // As paths: the folder is joined with a '/' inside it, which Windows reads as '\\'.
  EXPECT_EQ(fs::path(app::driver_files_folder("C:\\zedra\\bin")), fs::path("C:\\zedra\\share\\zedra\\ZEDRA"));
#else
  EXPECT_EQ(app::driver_files_folder("/usr/bin"), "/usr/share/zedra/ZEDRA");
  EXPECT_EQ(app::driver_files_folder("/opt/zedra/bin"), "/opt/zedra/share/zedra/ZEDRA");
#endif
}

}  // namespace
