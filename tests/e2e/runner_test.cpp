// The machine options of the programs, end to end: what a bad option or a file that will not do
// does, a device in use, the unit dump, the script's unit command, --help.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "headless_run.h"
#include "pc/line/host_tty.h"
#include "tests/support/case_name.h"

namespace {

using e2e::HeadlessRun;

struct BadOptions {
  const char* name;
  std::vector<std::string> options;
  int status;
  const char* says;
};

// A failing case shows as its name.
void PrintTo(const BadOptions& b, std::ostream* out) { *out << b.name; }

class Refused : public testing::TestWithParam<BadOptions> {};

// Nothing runs: the status says why, and so does a line on standard error.
TEST_P(Refused, WithAStatusAndAReason) {
  HeadlessRun e;
  std::vector<std::string> options = GetParam().options;
  options.push_back("--drive=C=" + e.drive_c());
  EXPECT_EQ(e.run(CONFIGURATOR_EN, options, "idle\nkey q\n"), GetParam().status);
  EXPECT_NE(e.file("stderr.txt").find(GetParam().says), std::string::npos) << e.file("stderr.txt");
  EXPECT_EQ(e.file("transcript.txt"), "") << "the program must not have run";
}

INSTANTIATE_TEST_SUITE_P(
    Options, Refused,
    testing::Values(
        BadOptions{"unknown_option", {"--colour=red"}, 2, "unknown option --colour=red"},
        BadOptions{"bad_unit_setting", {"--com1=sim", "--unit=hw=300"}, 2, "--unit=hw=300"},
        BadOptions{"unit_setting_without_unit", {"--com1=none", "--unit=hw=3"}, 2, "--unit needs"},
        BadOptions{"host_device_in_simulated_time", {"--com1=/dev/ttyUSB0"}, 2, "needs real time"},
        BadOptions{"host_device_missing", {"--realtime", "--com1=/no/such/tty"}, 2, "--com1: "},
        BadOptions{"unit_memory_from_a_directory", {"--com1=sim", "--unit=mem=/"}, 2, "/ is a directory"},
        BadOptions{"unit_memory_from_a_device", {"--com1=sim", "--unit=mem=/dev/zero"}, 2, "not a regular file"},
        BadOptions{"unit_dump_without_unit", {"--com1=none", "--unit-dump=/dev/null"}, 2, "--unit-dump needs"},
        BadOptions{"script_a_directory", {"--com1=sim", "--script=/"}, 2, "--script: cannot read /: it is a directory"},
        BadOptions{"script_missing", {"--com1=sim", "--script=/no/such/script.txt"}, 2, "No such file"},
        BadOptions{"script_a_device", {"--com1=sim", "--script=/dev/zero"}, 2, "it is a device"},
        BadOptions{"transcript_to_a_directory", {"--transcript=/"}, 2, "--transcript: cannot write /"},
        BadOptions{"tones_to_a_directory", {"--tones=/"}, 2, "--tones: cannot write /: it is a directory"},
        BadOptions{"tones_in_a_missing_folder",
                   {"--tones=/no/such/folder/tones.txt"},
                   2,
                   "the folder /no/such/folder does not exist"},
        // sysfs keeps a read-only file read-only even for root.
        BadOptions{"unit_dump_not_writable",
                   {"--com1=sim", "--unit-dump=/sys/kernel/notes"},
                   2,
                   "--unit-dump: cannot write /sys/kernel/notes"}),
    test_support::CaseName());

// A serial device that another program holds (here the test itself) is refused before the
// program starts, even as root, naming the holder.
TEST(Ports, DeviceInUseIsRefusedNamingItsHolder) {
  pc::tty::Pty pty;
  std::string error;
  ASSERT_TRUE(pc::tty::open_pty(&pty, &error)) << error;
  pc::tty::Device held = pc::tty::open_device(pty.slave_path, &error);
  ASSERT_TRUE(held.is_open()) << error;
  HeadlessRun e;
  EXPECT_EQ(
      e.run(CONFIGURATOR_EN, {"--realtime", "--com1=" + pty.slave_path, "--com2=none", "--drive=C=" + e.drive_c()},
            "idle\nkey q\n"),
      2);
  EXPECT_NE(e.file("stderr.txt").find("--com1: cannot open " + pty.slave_path + ": "), std::string::npos)
      << e.file("stderr.txt");
  EXPECT_NE(e.file("stderr.txt").find("(process " + std::to_string(::getpid()) + ") is using it"), std::string::npos)
      << e.file("stderr.txt");
  EXPECT_EQ(e.file("transcript.txt"), "");
  held.close();
  pc::tty::close_pty_master(pty.master);
}

// The line's bytes are shown escaped: the terminal gets no control character from the script.
TEST(Script, MalformedScriptNamesItsLine) {
  HeadlessRun e;
  EXPECT_EQ(e.run(CONFIGURATOR_EN, {"--com1=sim", "--drive=C=" + e.drive_c()}, "idle\nkey Bogus\x1b[2J\n"), 125);
  const std::string errors = e.file("stderr.txt");
  EXPECT_NE(errors.find("line 2: unknown key Bogus\\x1B[2J"), std::string::npos) << errors;
  EXPECT_EQ(errors.find('\x1b'), std::string::npos);
}

// At the menu the program waits for a key: an idle after an idle is satisfied at once.
TEST(Script, IdleAfterIdleAtTheMenu) {
  HeadlessRun e;
  EXPECT_EQ(e.run(CONFIGURATOR_EN, {"--com1=sim", "--drive=C=" + e.drive_c()}, "idle\nidle 10\nkey q\n"), 0)
      << e.file("stderr.txt");
}

// A configuration file that cannot be one, loaded from the script: the script's own error.
TEST(Script, UnitMemoryFromADirectoryIsAnErrorOfItsLine) {
  HeadlessRun e;
  EXPECT_EQ(e.run(CONFIGURATOR_EN, {"--com1=sim", "--drive=C=" + e.drive_c()}, "idle\nunit mem=/\nkey q\n"), 125);
  EXPECT_NE(e.file("stderr.txt").find("script line 2: mem=/: / is a directory"), std::string::npos)
      << e.file("stderr.txt");
}

TEST(Script, RunningOutAtTheMenuGives124) {
  HeadlessRun e;
  EXPECT_EQ(e.run(CONFIGURATOR_EN, {"--com1=sim", "--drive=C=" + e.drive_c()}, "idle\n"), 124);
}

// The unit's memory at the end, with a cell set from the command line and one from the script.
TEST(UnitDump, HoldsTheSettingsGiven) {
  HeadlessRun e;
  ASSERT_EQ(e.run(CONFIGURATOR_EN,
                  {"--com1=sim", "--unit=cell:80=03", "--unit-dump=" + e.path("dump.txt"), "--drive=C=" + e.drive_c()},
                  "idle\nunit addr:A6=20\nkey q\n"),
            0);
  const std::string dump = e.file("dump.txt");
  EXPECT_NE(dump.find("cell 80 03\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("addr A6 20\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("cell 41 "), std::string::npos) << "the diagnosis cells list both bytes";
}

// A unit that falls silent from the script on: the disconnection at "q" goes unanswered 20
// times, and the program still ends.
TEST(Script, UnitCommandChangesTheUnitFromNowOn) {
  HeadlessRun e;
  ASSERT_EQ(e.run(CONFIGURATOR_EN, {"--com1=sim", "--drive=C=" + e.drive_c()}, "idle\nunit silent=1\nkey q\n"), 0);
  int requests = 0, answers = 0;
  for (const std::string& line : e.transcript()) {
    requests += line == "COM1 TX 09 09";
    answers += line.rfind("COM1 RX", 0) == 0;
  }
  EXPECT_EQ(requests, 20);
  EXPECT_EQ(answers, 3) << "the probe, the identification and the version only";
}

// Outputs may go to a device: the run goes through and writes nothing anywhere else.
TEST(Outputs, MayBeDiscardedOnDevNull) {
  HeadlessRun e;
  EXPECT_EQ(
      e.run(CONFIGURATOR_EN, {"--com1=sim", "--tones=/dev/null", "--unit-dump=/dev/null", "--drive=C=" + e.drive_c()},
            "idle\nkey q\n"),
      0)
      << e.file("stderr.txt");
  EXPECT_EQ(e.file("stderr.txt"), "");
  EXPECT_NE(e.file("transcript.txt"), "");
}

struct StoppedOutput {
  const char* name;
  std::vector<std::string> options;
  const char* script;
  int status;  // what the run ends with
};
void PrintTo(const StoppedOutput& s, std::ostream* out) { *out << s.name; }

class OutputThatStops : public testing::TestWithParam<StoppedOutput> {};

// An output on a full disk (/dev/full) stops at its first write, said once on standard error; the
// session with the unit goes on to its end (the disconnection is sent), and the 0 it would have
// ended with is 3. Any other status stands.
TEST_P(OutputThatStops, IsSaidAndTheRunGoesOn) {
  HeadlessRun e;
  std::vector<std::string> options = {"--com1=sim", "--drive=C=" + e.drive_c()};
  options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
  EXPECT_EQ(e.run(CONFIGURATOR_EN, options, GetParam().script), GetParam().status) << e.file("stderr.txt");
  const std::string option = GetParam().options.front().substr(0, GetParam().options.front().find('='));
  const std::string said = option + " stopped: cannot write /dev/full: No space left on device";
  const std::string errors = e.file("stderr.txt");
  EXPECT_NE(errors.find(said), std::string::npos) << errors;
  EXPECT_EQ(errors.find(said), errors.rfind(said)) << "said once: " << errors;
  if (option != "--transcript" && GetParam().status == 3) {
    const std::vector<std::string> t = e.transcript();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), "COM1 RX 82 82") << "the session ends as it would";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputThatStops,
    testing::Values(StoppedOutput{"datalog", {"--datalog=/dev/full"}, "idle\nkey q\n", 3},
                    StoppedOutput{"transcript", {"--transcript=/dev/full"}, "idle\nkey q\n", 3},
                    StoppedOutput{"tones", {"--tones=/dev/full"}, "idle\nkey 5\nidle\nkey q\n", 3},
                    StoppedOutput{"unit_dump", {"--unit-dump=/dev/full"}, "idle\nkey q\n", 3},
                    StoppedOutput{"script_run_out_stands", {"--datalog=/dev/full"}, "idle\n", 124},
                    StoppedOutput{"script_error_stands", {"--datalog=/dev/full"}, "idle\nunit mem=/\n", 125}),
    test_support::CaseName());

TEST(Help, ListsTheOptionsAndRunsNothing) {
  HeadlessRun e;
  EXPECT_EQ(e.run(CONFIGURATOR_EN, {"--help"}, ""), 0);
  const std::string help = e.file("stdout.txt");
  EXPECT_NE(help.find("--com1=WHAT"), std::string::npos) << help;
  EXPECT_NE(help.find("--unit-dump=FILE"), std::string::npos);
  EXPECT_EQ(e.file("transcript.txt"), "");
}

}  // namespace
