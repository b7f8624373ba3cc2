// The machine options of the programs, end to end: what a bad option or a file that will not do
// does, a device in use, the unit dump, the script's unit command, --help.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "headless_run.h"
#include "pc/line/host_tty.h"
#include "tests/support/case_name.h"
#include "tests/support/tty_opened.h"

extern char** environ;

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
  const std::string kept = "2.971 COM1 TX 0A 0A\n2.977 COM1 RX 82\n";
  std::ofstream(e.path("transcript.txt")) << kept;
  EXPECT_EQ(e.run(CONFIGURATOR_EN, options, "idle\nkey q\n"), GetParam().status);
  EXPECT_NE(e.file("stderr.txt").find(GetParam().says), std::string::npos) << e.file("stderr.txt");
  EXPECT_EQ(e.file("transcript.txt"), kept) << "the program must not have run, and the output is as it was";
  EXPECT_FALSE(std::filesystem::exists(e.path("tones.txt"))) << "an output that opening made is removed again";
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
        BadOptions{"replay_of_a_device",
                   {"--com1=sim", "--unit=replay=/dev/zero"},
                   2,
                   "--unit=replay=/dev/zero: replay=/dev/zero: cannot read /dev/zero: it is a device, not a file"},
        BadOptions{"replay_of_a_folder_without_transcript",
                   {"--com1=sim", "--unit=replay=/"},
                   2,
                   "cannot read /transcript.txt: No such file"},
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
  const pc::tty::Pty pty = test_support::new_pty();
  ASSERT_GE(pty.master, 0);
  pc::tty::Device held = test_support::held_device(pty.slave_path);
  ASSERT_TRUE(held.is_open());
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

// No output is the car's line or a file the run reads: each is refused before anything is
// written, and the file stays as it was. A FIFO that nobody reads is refused at once.
TEST(Ports, AnOutputThatIsAPortOrAnInputIsRefused) {
  const pc::tty::Pty pty = test_support::new_pty();
  ASSERT_GE(pty.master, 0);
  HeadlessRun e;
  const std::string visit = "2.971 COM1 TX 0A 0A\n2.977 COM1 RX 82\n";
  std::ofstream(e.path("visit.txt")) << visit;
  ASSERT_EQ(::mkfifo(e.path("fifo").c_str(), 0600), 0);
  const struct {
    std::vector<std::string> options;
    std::string says;
  } cases[] = {
      {{"--realtime", "--com1=" + pty.slave_path, "--transcript=" + pty.slave_path},
       "--transcript: cannot write " + pty.slave_path + ": it is the serial device of --com1"},
      {{"--com1=sim", "--unit=replay=" + e.path("visit.txt"), "--datalog=" + e.path("visit.txt")},
       "--datalog: cannot write " + e.path("visit.txt") + ": it is the file --unit=replay=" + e.path("visit.txt") +
           " reads"},
      {{"--com1=sim", "--unit=mem=" + e.path("visit.txt"), "--unit-dump=" + e.path("visit.txt")},
       "--unit-dump: cannot write " + e.path("visit.txt") + ": it is the file --unit=mem="},
      {{"--com1=sim", "--transcript=" + e.path("script.txt")},
       "--transcript: cannot write " + e.path("script.txt") + ": it is the file --script reads"},
      {{"--com1=sim", "--tones=" + e.path("fifo")},
       "--tones: cannot write " + e.path("fifo") + ": it is a FIFO that nobody reads"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    options.push_back("--drive=C=" + e.drive_c());
    EXPECT_EQ(e.run(CONFIGURATOR_EN, options, "idle\nkey q\n"), 2) << c.says;
    EXPECT_NE(e.file("stderr.txt").find(c.says), std::string::npos) << e.file("stderr.txt");
    EXPECT_EQ(e.file("visit.txt"), visit);
    EXPECT_EQ(e.file("script.txt"), "idle\nkey q\n");
  }
  std::uint8_t got[64];
  EXPECT_EQ(pc::tty::read_available(pty.master, got, sizeof got).bytes, 0u) << "nothing reached the line";
  pc::tty::close_pty_master(pty.master);
}

// A replay of a session folder is a replay of its transcript; a script line that replays what
// is no transcript is a script error, said, not an abort.
TEST(Script, AReplayReadsASessionFolderAndRefusesWhatIsNoTranscript) {
  HeadlessRun e;
  const std::vector<std::string> options{"--com1=sim", "--com2=none", "--drive=C=" + e.drive_c()};
  ASSERT_EQ(e.run(CONFIGURATOR_EN, options, "idle\nkey 1\nwait 1000\nkey Esc\nidle\nkey q\n"), 0);
  std::filesystem::create_directory(e.path("session"));
  std::filesystem::rename(e.path("transcript.txt"), e.path("session/transcript.txt"));
  std::vector<std::string> replayed = options;
  replayed.push_back("--unit=replay=" + e.path("session"));
  EXPECT_EQ(e.run(CONFIGURATOR_EN, replayed, "idle\nkey q\n"), 0) << e.file("stderr.txt");
  ASSERT_EQ(::mkfifo(e.path("fifo").c_str(), 0600), 0);
  const struct {
    std::string line, says;
  } refused[] = {
      {"unit replay=/", "cannot read /transcript.txt"},
      {"unit replay=/dev/zero", "cannot read /dev/zero: it is a device, not a file"},
      {"unit replay=" + e.path("fifo"), "cannot read " + e.path("fifo") + ": it is a FIFO, not a file"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(e.run(CONFIGURATOR_EN, options, "idle\n" + r.line + "\nkey q\n"), 125) << r.line;
    EXPECT_NE(e.file("stderr.txt").find(r.says), std::string::npos) << e.file("stderr.txt");
  }
  std::vector<std::string> from_a_fifo = options;
  from_a_fifo.push_back("--unit=replay=" + e.path("fifo"));
  EXPECT_EQ(e.run(CONFIGURATOR_EN, from_a_fifo, "idle\nkey q\n"), 2) << "refused at once, not waiting on the FIFO";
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

// An output on a pipe whose reader has gone stops that output, said, and the run goes on to
// its end: the host's signal for such a write does not end it.
TEST(Outputs, APipeWithoutAReaderStopsTheOutputNotTheRun) {
  HeadlessRun e;
  std::ofstream(e.path("script.txt")) << "idle\nkey q\n";
  int gone[2];
  ASSERT_EQ(::pipe(gone), 0);
  ::close(gone[0]);
  std::vector<std::string> args{CONFIGURATOR_EN,
                                "--headless",
                                "--com1=sim",
                                "--com2=none",
                                "--drive=C=" + e.drive_c(),
                                "--script=" + e.path("script.txt"),
                                "--transcript=/dev/stdout"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, gone[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, e.path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(gone[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(e.file("stderr.txt").find("--transcript stopped: cannot write /dev/stdout: Broken pipe"), std::string::npos)
      << e.file("stderr.txt");
}

TEST(Help, ListsTheOptionsAndRunsNothing) {
  HeadlessRun e;
  EXPECT_EQ(e.run(CONFIGURATOR_EN, {"--help"}, ""), 0);
  const std::string help = e.file("stdout.txt");
  EXPECT_NE(help.find("--com1=WHAT"), std::string::npos) << help;
  EXPECT_NE(help.find("--unit-dump=FILE"), std::string::npos);
  EXPECT_EQ(e.file("transcript.txt"), "");
}

}  // namespace
