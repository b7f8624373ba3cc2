// The setup program on the runner: drive A is the folder that holds it unless given, and its
// help says so.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <string>

#include "dischetto.h"

namespace setuptest {
namespace {

int Esegui(const std::string& comando) {
  int r = std::system(comando.c_str());
  return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

TEST(ProgrammaSetup, DriveAIsTheProgramsFolderUnlessGiven) {
  struct Caso {
    const char* nome;
    bool altra_a;  // --drive=A= an empty folder
    int stato;
  };
  const Caso casi[] = {{"own_folder", false, 0}, {"drive_option_wins", true, 1}};
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    Dischetto d;
    fs::copy_file(SETUP_PROGRAM, d.a / "setup");
    fs::create_directories(d.base / "vuota");
    Scrivi(d.base / "script", c.altra_a ? "idle\nkey Space\n" : "idle\nkey 2\nidle\nkey Space\n");
    std::string comando = (d.a / "setup").string() + " --headless --drive=C=" + d.c.string() +
                          (c.altra_a ? " --drive=A=" + (d.base / "vuota").string() : std::string()) +
                          " --script=" + (d.base / "script").string() + " 2>/dev/null";
    EXPECT_EQ(Esegui(comando), c.stato);
    EXPECT_EQ(Leggi(d.c / "ZEDRA" / "ZEDRA.EXE"), c.stato == 0 ? Dischetto::programma_in : "");
  }
}

// The installer's status comes out as the program's: 3 when the chosen language has no program
// on the diskette, after the completion screen's key.
TEST(ProgrammaSetup, NoProgramForTheLanguageEndsWithStatus3) {
  Dischetto d;
  Scrivi(d.base / "script", "idle\nkey 3\nidle\nkey Space\n");
  EXPECT_EQ(Esegui(std::string(SETUP_PROGRAM) + " --headless --drive=A=" + d.a.string() + " --drive=C=" + d.c.string() +
                   " --script=" + (d.base / "script").string() + " 2>/dev/null"),
            3);
  EXPECT_TRUE(fs::exists(d.c / "ZEDRA" / "EGAVGA.BGI"));
  EXPECT_FALSE(fs::exists(d.c / "ZEDRA" / "ZEDRA.EXE"));
}

// The help of the machine options tells, under --drive, where drive A is by default, and the
// help names the installer's own exit statuses.
TEST(ProgrammaSetup, HelpSaysDriveAIsTheProgramsFolderUnlessGiven) {
  Dischetto d;
  const fs::path aiuto = d.base / "aiuto.txt";
  EXPECT_EQ(Esegui(std::string(SETUP_PROGRAM) + " --help >" + aiuto.string()), 0);
  const std::string testo = Leggi(aiuto);
  const std::size_t drive = testo.find("--drive=L=DIR");
  ASSERT_NE(drive, std::string::npos) << testo;
  const std::size_t a = testo.find("A is the folder that holds setup unless given", drive);
  EXPECT_NE(a, std::string::npos) << testo;
  EXPECT_LT(a, testo.find("--headless")) << "said with --drive";
  EXPECT_NE(testo.find("3 when it completed without a program"), std::string::npos) << testo;
}

}  // namespace
}  // namespace setuptest
