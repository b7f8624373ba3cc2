// The session folders of --record: their names, their making (one a run, even for runs started
// at once), and the removal of the oldest, which never touches what the program did not make.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/sessions.h"
#include "app/user_drive.h"
#include "tests/support/host_link.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::sys_days;

const auto kStart = sys_days{std::chrono::year{2027} / 1 / 5} + std::chrono::hours(9) + std::chrono::minutes(14) +
                    std::chrono::milliseconds(3250);

class Folder {
 public:
  Folder() {
    std::string name = test_support::new_temp_folder("zedra-sessions");
    path_ = name;
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.insert(e.path().filename().string());
    return out;
  }

 private:
  fs::path path_;
};

TEST(Sessions, TheStateFolderFollowsTheXdgRules) {
  EXPECT_EQ(app::state_home("/srv/state", "/home/u"), "/srv/state");
  EXPECT_EQ(app::state_home("state", "/home/u"), "/home/u/.local/state");
  EXPECT_EQ(app::state_home(nullptr, "/home/u"), "/home/u/.local/state");
  EXPECT_EQ(app::state_home(nullptr, nullptr), "");
}

TEST(Sessions, NamesByTheUtcStartAndTheirForm) {
  EXPECT_EQ(app::session_name(kStart), "2027-01-05T09-14-03Z");
  // clang-format off
  const struct {
    const char* name;
    bool session;
  } cases[] = {
      {"2027-01-05T09-14-03Z", true},   {"2027-01-05T09-14-03Z-2", true},  {"2027-01-05T09-14-03Z-1000", true},
      {"2027-01-05T09-14-03Z-1", false}, {"2027-01-05T09-14-03Z-02", false}, {"2027-01-05T09-14-03Z-", false},
      {"2027-01-05T09-14-03Z-2x", false}, {"2027-01-05T09:14:03Z", false}, {"2027-01-05T09-14-03", false},
      {"notes", false},                  {"", false},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(app::is_session_name(c.name), c.session) << c.name;
}

TEST(Sessions, RunsOfOneSecondGetFoldersOfTheirOwn) {
  Folder top;
  const std::string dir = (top.path() / "state" / "sessions").string();  // made with its parents
  std::vector<std::string> made;
  for (int i = 0; i < 3; ++i) {
    const pc::Result<std::string> folder = app::make_session_folder(dir, kStart);
    ASSERT_TRUE(folder) << folder.error();
    made.push_back(fs::path(*folder).filename().string());
    EXPECT_TRUE(fs::is_regular_file(fs::path(*folder) / app::kSessionMarker));
  }
  EXPECT_EQ(made,
            (std::vector<std::string>{"2027-01-05T09-14-03Z", "2027-01-05T09-14-03Z-2", "2027-01-05T09-14-03Z-3"}));

  // Runs started at once: mkdir decides, never two in one folder.
  std::vector<std::string> parallel(16);
  std::vector<std::thread> threads;
  for (std::string& out : parallel)
    threads.emplace_back([&out, &dir] {
      if (const pc::Result<std::string> folder = app::make_session_folder(dir, kStart + std::chrono::seconds(1)))
        out = *folder;
    });
  for (auto& t : threads) t.join();
  std::set<std::string> distinct(parallel.begin(), parallel.end());
  EXPECT_EQ(distinct.size(), parallel.size());
  EXPECT_FALSE(distinct.count(""));

  // A folder that cannot be made says why.
  std::ofstream(top.path() / "a-file") << "x";
  const pc::Result<std::string> refused = app::make_session_folder((top.path() / "a-file").string(), kStart);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error().find("cannot make the sessions folder"), std::string::npos) << refused.error();
}

// More runs in one second than are kept: once the second's first folders have gone, a new run
// still gets a name after every other, never a freed one that sorts as the oldest and would go
// with the next pruning, its own.
TEST(Sessions, ARunAfterAPruningInTheSameSecondIsTheNewest) {
  Folder dir;
  std::vector<std::string> made;
  for (int i = 0; i < 5; ++i) {
    const pc::Result<std::string> folder = app::make_session_folder(dir.path().string(), kStart);
    ASSERT_TRUE(folder) << folder.error();
    made.push_back(*folder);
    app::prune_sessions(dir.path().string(), 3);
    EXPECT_TRUE(fs::is_directory(*folder)) << "run " << i << ": its own folder went";
  }
  EXPECT_EQ(fs::path(made.back()).filename().string(), "2027-01-05T09-14-03Z-5");
  EXPECT_EQ(dir.names(),
            (std::set<std::string>{"2027-01-05T09-14-03Z-3", "2027-01-05T09-14-03Z-4", "2027-01-05T09-14-03Z-5"}));
}

// A clock that was ahead and was set back (or a reset clock) leaves folders named later than
// now: the folder just made sorts as the oldest, and must stay all the same.
TEST(Sessions, TheFolderJustMadeIsNeverPruned) {
  Folder dir;
  for (int s = 0; s < 4; ++s)
    ASSERT_TRUE(
        app::make_session_folder(dir.path().string(), kStart + std::chrono::hours(24 * 365) + std::chrono::seconds(s)));
  const pc::Result<std::string> folder = app::make_session_folder(dir.path().string(), kStart);
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(app::prune_sessions(dir.path().string(), 3, *folder), 2u);
  EXPECT_TRUE(fs::is_directory(*folder));
  EXPECT_EQ(dir.names(),
            (std::set<std::string>{"2027-01-05T09-14-03Z", "2028-01-05T09-14-05Z", "2028-01-05T09-14-06Z"}));
}

// A session folder dates its run for the report: by its datalog's first row (its utc less its
// time), to the millisecond; by its name, to the second, when the datalog has no row.
TEST(Sessions, AFolderDatesItsRunByItsDatalogOrItsName) {
  Folder dir;
  const pc::Result<std::string> folder = app::make_session_folder(dir.path().string(), kStart);
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_EQ(app::session_start(*folder), std::chrono::floor<std::chrono::seconds>(kStart));
  EXPECT_EQ(app::session_start(*folder + "/"), std::chrono::floor<std::chrono::seconds>(kStart));
  std::ofstream(fs::path(*folder) / app::kSessionDatalog) << "time [s],utc,lambda [V]\n";
  EXPECT_EQ(app::session_start(*folder), std::chrono::floor<std::chrono::seconds>(kStart)) << "a header alone";
  std::ofstream(fs::path(*folder) / app::kSessionDatalog) << "time [s],utc,lambda [V]\n"
                                                          << "60.029205,2027-01-05T09:15:03.279Z,0.45\n";
  EXPECT_EQ(app::session_start(*folder),
            kStart + std::chrono::seconds(60) + std::chrono::milliseconds(29) - std::chrono::microseconds(60029205));
  std::ofstream(fs::path(*folder) / app::kSessionDatalog) << "time [s],utc\n60.0,not a time\n";
  EXPECT_EQ(app::session_start(*folder), std::chrono::floor<std::chrono::seconds>(kStart));
  fs::create_directory(dir.path() / "old-visit");
  EXPECT_FALSE(app::session_start((dir.path() / "old-visit").string()));
}

TEST(Sessions, OnlyTheOldestSessionFoldersGoAndNothingElse) {
  Folder dir;
  std::vector<std::string> made;  // oldest first: two seconds, then ten runs in one second
  for (int s = 0; s < 2; ++s)
    made.push_back(*app::make_session_folder(dir.path().string(), kStart + std::chrono::seconds(s)));
  for (int i = 0; i < 10; ++i)
    made.push_back(*app::make_session_folder(dir.path().string(), kStart + std::chrono::seconds(5)));
  // What the program did not make: a session name without the marker, a marker under another
  // name, a file of a session's name, a link to a session folder.
  const fs::path& d = dir.path();
  fs::create_directory(d / "2020-01-01T00-00-00Z");
  fs::create_directory(d / "old-visit");
  std::ofstream(d / "old-visit" / app::kSessionMarker) << "x";
  std::ofstream(d / "2020-01-01T00-00-01Z") << "x";
  if (!test_support::make_link(made[5], d / "2020-01-01T00-00-02Z", true)) GTEST_SKIP() << test_support::kNoLinks;

  EXPECT_EQ(app::prune_sessions(d.string(), 7), 5u);
  std::set<std::string> left = dir.names();
  for (std::size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(left.count(fs::path(made[i]).filename().string()), i >= 5 ? 1u : 0u) << made[i];  // -10 after -9
  for (const char* other : {"2020-01-01T00-00-00Z", "old-visit", "2020-01-01T00-00-01Z", "2020-01-01T00-00-02Z"})
    EXPECT_EQ(left.count(other), 1u) << other;
  EXPECT_TRUE(fs::exists(d / "old-visit" / app::kSessionMarker));
  EXPECT_EQ(app::prune_sessions(d.string(), 7), 0u);
}

}  // namespace
