// The user's drive C end to end: a run that names no drive C starts on the folder of the user's
// data directory, set up on first run with the driver files the build stages as an
// installation has them, and keeps its configuration files in C:\ZEDRA; an explicit drive C is
// used as it is; the installer installs onto the same drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "tests/setup/dischetto.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSimulato{"--com1=sim", "--com2=none"};

// Saves the unit's configuration as NAME.zdr in the current directory, and quits.
std::string Salva(const std::string& nome) {
  return "idle\nkey 4\nidle\nkey 1\nidle\ntype " + nome + "\nidle\nkey Enter\nidle\nkey Esc\nidle\nkey q\n";
}

// The first run makes the drive with the driver directory, reaches the main menu in graphics
// (the run ends by Q with status 0, not on the graphics failure's 1) and, from a working
// directory on no drive, saves where the tool was installed on DOS.
TEST(UserDrive, FirstRunSetsItUpAndWorksInTheDriverDirectory) {
  HeadlessRun e;
  ASSERT_EQ(e.run(CONFIGURATOR_EN, kSimulato, Salva("PRIMA")), 0) << e.file("stderr.txt");
  EXPECT_EQ(e.file("stderr.txt"), "");
  const fs::path zedra = fs::path(e.data_home()) / "zedra/C/ZEDRA";
  EXPECT_EQ(setuptest::Nomi(zedra), (std::vector<std::string>{"EGAVGA.BGI", "LCOM.CHR", "PRIMA.zdr", "TRIP.CHR"}));
  EXPECT_EQ(setuptest::Leggi(zedra / "EGAVGA.BGI"), setuptest::Leggi(fs::path(BGI_FILES_DIR) / "EGAVGA.BGI"));
  EXPECT_EQ(fs::file_size(zedra / "PRIMA.zdr"), 62u);
}

// Files the options name by a relative path are the host's, taken from the folder the program
// was started in, whatever folder of drive C the tool then works in (C:\ZEDRA here).
TEST(UserDrive, RelativePathsOfOptionsAreTakenFromTheStartingFolder) {
  HeadlessRun e;
  const fs::path partenza = e.path("partenza");
  fs::create_directory(partenza);
  const fs::path prima = fs::current_path();
  fs::current_path(partenza);
  const int stato = e.run(CONFIGURATOR_EN, {"--com1=sim", "--com2=none", "--datalog=rel.csv", "--unit-dump=unit.txt"},
                          "idle\nkey 1\nwait 1000\nkey Esc\nidle\nkey q\n");
  fs::current_path(prima);
  ASSERT_EQ(stato, 0) << e.file("stderr.txt");
  std::ifstream datalog(partenza / "rel.csv");
  std::string header, row;
  EXPECT_TRUE(std::getline(datalog, header) && std::getline(datalog, row)) << "no live row in the starting folder";
  EXPECT_TRUE(fs::exists(partenza / "unit.txt"));
  EXPECT_EQ(setuptest::Nomi(fs::path(e.data_home()) / "zedra/C/ZEDRA"),
            (std::vector<std::string>{"EGAVGA.BGI", "LCOM.CHR", "TRIP.CHR"}));
}

// A driver file of the user's is kept as it is on the next run, and one that was deleted is
// copied again.
TEST(UserDrive, LaterRunsKeepTheUsersFilesAndRestoreAMissingOne) {
  HeadlessRun e;
  ASSERT_EQ(e.run(CONFIGURATOR_EN, kSimulato, "idle\nkey q\n"), 0) << e.file("stderr.txt");
  const fs::path zedra = fs::path(e.data_home()) / "zedra/C/ZEDRA";
  std::ofstream(zedra / "LCOM.CHR", std::ios::app) << "the user's own";
  const std::string propria = setuptest::Leggi(zedra / "LCOM.CHR");
  fs::remove(zedra / "TRIP.CHR");
  ASSERT_EQ(e.run(CONFIGURATOR_EN, kSimulato, "idle\nkey q\n"), 0) << e.file("stderr.txt");
  EXPECT_EQ(setuptest::Leggi(zedra / "LCOM.CHR"), propria);
  EXPECT_EQ(setuptest::Leggi(zedra / "TRIP.CHR"), setuptest::Leggi(fs::path(BGI_FILES_DIR) / "TRIP.CHR"));
}

TEST(UserDrive, AnExplicitDriveCIsUsedAsItIs) {
  HeadlessRun e;
  std::vector<std::string> opzioni = kSimulato;
  opzioni.push_back("--drive=C=" + e.drive_c());
  ASSERT_EQ(e.run(CONFIGURATOR_EN, opzioni, Salva("ESPLICIT")), 0) << e.file("stderr.txt");
  EXPECT_FALSE(fs::exists(e.data_home())) << "no user's drive made";
  EXPECT_TRUE(fs::exists(fs::path(e.drive_c()) / "ESPLICIT.zdr")) << "saved in C:\\ as before";
}

// A data directory that cannot hold the drive stops the run before anything starts.
TEST(UserDrive, ThatCannotBeMadeStopsTheRunWithStatus2) {
  HeadlessRun e;
  std::ofstream(e.data_home()) << "a file where the data directory should be";
  EXPECT_EQ(e.run(CONFIGURATOR_EN, kSimulato, "idle\nkey q\n"), 2);
  EXPECT_NE(e.file("stderr.txt").find("drive C: cannot make the user's drive C " + e.data_home() + "/zedra/C: "),
            std::string::npos)
      << e.file("stderr.txt");
  EXPECT_EQ(e.file("transcript.txt"), "") << "the program must not have run";
}

// The installer puts C:\ZEDRA on the user's drive too, and the program it installed starts
// from there on the same drive.
TEST(UserDrive, TheInstallerInstallsOntoIt) {
  HeadlessRun e;
  ASSERT_EQ(e.run((fs::path(DISKETTE) / "setup").string(), {}, "idle\nkey 2\nidle\nkey Space\n"), 0)
      << e.file("stderr.txt");
  const fs::path installato = fs::path(e.data_home()) / "zedra/C/ZEDRA/ZEDRA.EXE";
  ASSERT_TRUE(fs::exists(installato));
  EXPECT_EQ(e.run(installato.string(), kSimulato, "idle\nkey q\n"), 0) << e.file("stderr.txt");
}

}  // namespace
}  // namespace e2e
