// The outputs a run records as it goes: the first write that fails is said at once and stops
// that output alone, and turns the run's 0 into 3.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/run_outputs.h"
#include "pc/line/host_tty.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tty_opened.h"

namespace {

namespace fs = std::filesystem;

class RunOutputsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = test_support::new_temp_folder("run-outputs");
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

TEST_F(RunOutputsTest, AFailedWriteIsSaidAtOnceAndStopsThatOutputAlone) {
  app::RunOutputs outputs("zedra");
  std::vector<std::string> shown;
  outputs.show_stops_with([&](const std::string& message) { shown.push_back(message); });
  const pc::Result<std::ostream*> full = outputs.open("--datalog", "/dev/full");
  ASSERT_TRUE(full) << full.error();
  const pc::Result<std::ostream*> kept = outputs.open("--transcript", (dir_ / "transcript.txt").string());
  ASSERT_TRUE(kept) << kept.error();

  testing::internal::CaptureStderr();
  **full << "time [s]\n" << std::flush;
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.rfind("zedra: --datalog stopped: cannot write /dev/full: No space left on device", 0), 0u) << said;
  EXPECT_NE(said.find("status 3"), std::string::npos) << said;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "--datalog stopped: cannot write /dev/full: No space left on device");
  EXPECT_TRUE(outputs.any_stopped());

  testing::internal::CaptureStderr();
  **full << std::string(10000, 'x') << std::flush;  // more than a buffer: dropped, said no more
  **kept << "1.000 COM1 TX 0A\n" << std::flush;
  outputs.close();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(read("transcript.txt"), "1.000 COM1 TX 0A\n") << "the other output goes on";
}

// The window opens after the outputs: a stop that came before is shown once it is there.
TEST_F(RunOutputsTest, AStopBeforeTheWindowOpensIsShownWhenItDoes) {
  app::RunOutputs outputs("zedra");
  const pc::Result<std::ostream*> full = outputs.open("--datalog", "/dev/full");
  ASSERT_TRUE(full) << full.error();
  testing::internal::CaptureStderr();
  **full << "time [s]\n" << std::flush;
  testing::internal::GetCapturedStderr();
  std::vector<std::string> shown;
  outputs.show_stops_with([&](const std::string& message) { shown.push_back(message); });
  EXPECT_EQ(shown, std::vector<std::string>{"--datalog stopped: cannot write /dev/full: No space left on device"});
}

TEST_F(RunOutputsTest, EachWriteReachesTheFileAtItsFlush) {
  app::RunOutputs outputs("zedra");
  const pc::Result<std::ostream*> out = outputs.open("--tones", (dir_ / "tones.txt").string());
  ASSERT_TRUE(out) << out.error();
  **out << "1.000 440 100.000\n" << std::flush;
  EXPECT_EQ(read("tones.txt"), "1.000 440 100.000\n") << "a reader sees it while the run goes on";
  **out << std::string(10000, 'y');
  outputs.close();
  EXPECT_EQ(read("tones.txt").size(), 18u + 10000u);
  EXPECT_FALSE(outputs.any_stopped());
}

TEST_F(RunOutputsTest, AStoppedOutputTurnsOnlyAZeroIntoThree) {
  app::RunOutputs outputs("zedra");
  const pc::Result<std::ostream*> full = outputs.open("--tones", "/dev/full");
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(outputs.final_status(0), 0) << "nothing has failed yet";
  testing::internal::CaptureStderr();
  **full << "x" << std::flush;
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(outputs.final_status(0), pc::kStatusIncomplete);
  EXPECT_EQ(pc::kStatusIncomplete, 3);
  for (int status : {1, 2, 124, 125, 130}) EXPECT_EQ(outputs.final_status(status), status);
}

TEST_F(RunOutputsTest, AFileThatCannotBeOpenedIsNoOutput) {
  app::RunOutputs outputs("zedra");
  const pc::Result<std::ostream*> opened = outputs.open("--datalog", dir_.string());
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.error(), "cannot write " + dir_.string() + ": it is a directory");
  EXPECT_FALSE(outputs.any_stopped());
}

// A run refused before it starts leaves its outputs as they were, and removes the ones that
// opening made; once it starts, what a file held goes, however much longer it was.
TEST_F(RunOutputsTest, AnOutputIsEmptiedOnlyWhenTheRunStarts) {
  const std::string visit(20000, 'v');
  std::ofstream(dir_ / "kept.txt") << visit;
  {
    app::RunOutputs outputs("zedra");
    ASSERT_TRUE(outputs.open("--transcript", (dir_ / "kept.txt").string()));
    ASSERT_TRUE(outputs.open("--tones", (dir_ / "new.txt").string()));
  }
  EXPECT_EQ(read("kept.txt"), visit);
  EXPECT_FALSE(fs::exists(dir_ / "new.txt"));
  {
    app::RunOutputs outputs("zedra");
    const pc::Result<std::ostream*> out = outputs.open("--transcript", (dir_ / "kept.txt").string());
    ASSERT_TRUE(out) << out.error();
    ASSERT_TRUE(outputs.open("--tones", (dir_ / "new.txt").string()));
    outputs.start();
    **out << "1.000 COM1 TX 0A\n" << std::flush;
    outputs.close();
  }
  EXPECT_EQ(read("kept.txt"), "1.000 COM1 TX 0A\n");
  EXPECT_TRUE(fs::exists(dir_ / "new.txt"));
}

// No output may be a port's device (reached by any path) or a file the run reads (reached by
// any name): the first that is is refused, named. The port is a pseudo-terminal's device, which
// Windows has not: there the files alone are kept apart, by volume and file ID.
TEST_F(RunOutputsTest, AnOutputIsNoPortAndNoInput) {
#ifndef _WIN32
  const pc::tty::Pty pty = test_support::new_pty();
  ASSERT_GE(pty.master, 0);
  fs::create_symlink(pty.slave_path, dir_ / "cable");
#endif
  std::ofstream(dir_ / "visit.txt") << "1.000 COM1 TX 0A\n";
  fs::create_hard_link(dir_ / "visit.txt", dir_ / "same-visit.txt");
  const std::vector<app::RunOutputs::Apart> apart{{(dir_ / "cable").string(), "the serial device of --com1"},
                                                  {(dir_ / "visit.txt").string(), "the file --script reads"}};
  const struct {
    std::string output;
    std::string says;  // empty: taken
  } cases[] = {
#ifndef _WIN32
      {pty.slave_path, "--transcript: cannot write " + pty.slave_path + ": it is the serial device of --com1"},
      {"/dev/null", ""},
#else
      {"NUL", ""},
#endif
      {(dir_ / "same-visit.txt").string(),
       "--transcript: cannot write " + (dir_ / "same-visit.txt").string() + ": it is the file --script reads"},
      {(dir_ / "other.txt").string(), ""},
  };
  for (const auto& c : cases) {
    app::RunOutputs outputs("zedra");
    ASSERT_TRUE(outputs.open("--transcript", c.output));
    const pc::Status apart_from_inputs = outputs.keep_apart(apart);
    EXPECT_EQ(apart_from_inputs.ok(), c.says.empty()) << c.output;
    if (!c.says.empty()) {
      EXPECT_EQ(apart_from_inputs.error(), c.says);
    }
  }
  EXPECT_EQ(read("visit.txt"), "1.000 COM1 TX 0A\n");
#ifndef _WIN32
  pc::tty::close_pty_master(pty.master);
#endif
}

}  // namespace
