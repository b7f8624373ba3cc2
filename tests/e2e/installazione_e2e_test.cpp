// The installer end to end, as a user has it: the diskette the build makes, its setup run
// headless onto an empty drive C, then the installed C:\ZEDRA\ZEDRA.EXE started against the
// simulated unit; and the same installation onto a disk that fills up.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "headless_run.h"
#include "tests/setup/dischetto.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kGiallo = 14, kRossoChiaro = 12;
const fs::path kDischetto = DISKETTE;

using setuptest::Leggi;
using setuptest::Nomi;

struct CasoLingua {
  const char* nome;
  char tasto;                // the choice in the language menu
  const char* variante;      // the diskette's program of that language
  const char* configurator;  // the same build, as the build made it
};

class Installazione : public testing::TestWithParam<CasoLingua> {};

// The language's program is installed byte for byte as ZEDRA.EXE, with the graphics driver
// and fonts beside it, and starts from there to the main menu that its build shows.
TEST_P(Installazione, InstalledProgramStartsToItsMainMenu) {
  const CasoLingua& c = GetParam();
  HeadlessRun e;
  const fs::path disco = e.path("disco_c");
  fs::create_directories(disco);
  const std::string drive_c = "--drive=C=" + disco.string();
  ASSERT_EQ(e.run((kDischetto / "setup").string(), {drive_c},
                  "idle\nshot " + e.path("lingue.png") + "\nkey " + c.tasto + "\nidle\nkey Space\n"),
            0)
      << e.file("stderr.txt");

  // The title of the language menu whole inside the screen's frame.
  const Shot lingue = read_png(e.path("lingue.png"));
  const auto titolo = bounding_box(lingue, kRossoChiaro);
  EXPECT_GE(titolo[0], 2);
  EXPECT_LE(titolo[2], 637);

  const fs::path zedra = disco / "ZEDRA";
  EXPECT_EQ(Nomi(zedra), (std::vector<std::string>{"EGAVGA.BGI", "LCOM.CHR", "TRIP.CHR", "ZEDRA.EXE"}));
  const std::string programma = Leggi(kDischetto / "file" / c.variante);
  ASSERT_GT(programma.size(), 64u << 10) << "a program of many copy blocks";
  EXPECT_TRUE(Leggi(zedra / "ZEDRA.EXE") == programma) << "copied byte for byte";

  const std::vector<std::string> macchina{"--com1=sim", "--com2=none", drive_c};
  ASSERT_EQ(e.run((zedra / "ZEDRA.EXE").string(), macchina, "idle\nshot " + e.path("menu.png") + "\nkey q\n"), 0)
      << e.file("stderr.txt");
  ASSERT_EQ(e.run(c.configurator, macchina, "idle\nshot " + e.path("atteso.png") + "\nkey q\n"), 0)
      << e.file("stderr.txt");
  EXPECT_FALSE(e.file("menu.png").empty());
  EXPECT_TRUE(e.file("menu.png") == e.file("atteso.png")) << "the main menu of the " << c.nome << " build";
}

INSTANTIATE_TEST_SUITE_P(Lingue, Installazione,
                         testing::Values(CasoLingua{"english", '2', "ZEDRA_IN.EXE", CONFIGURATOR_EN},
                                         CasoLingua{"italian", '1', "ZEDRA_IT.EXE", CONFIGURATOR_IT}),
                         test_support::CaseName());

// Runs the diskette's setup headless in a child process whose files may not grow beyond
// `limite` bytes (SIGXFSZ ignored, so that a write beyond it fails as on a full disk); the exit
// status.
int InstallaConLimite(const HeadlessRun& e, const fs::path& disco, rlim_t limite, const std::string& script) {
  std::ofstream(e.path("script.txt")) << script;
  const std::string setup = (kDischetto / "setup").string();
  const std::string drive_c = "--drive=C=" + disco.string();
  const std::string opzione_script = "--script=" + e.path("script.txt");
  const std::string uscita = e.path("stderr.txt");
  const pid_t figlio = ::fork();
  if (figlio == 0) {
    const rlimit r{limite, limite};
    ::setrlimit(RLIMIT_FSIZE, &r);
    std::signal(SIGXFSZ, SIG_IGN);
    const int fd = ::open(uscita.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::execl(setup.c_str(), setup.c_str(), "--headless", drive_c.c_str(), opzione_script.c_str(), nullptr);
    ::_exit(127);
  }
  int stato = 0;
  if (figlio < 0 || ::waitpid(figlio, &stato, 0) != figlio) return -1;
  return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

// A drive C that cannot hold the program: the failure screen, exit status 1, and no part of
// the program on the disk; what was copied before stays whole. The disk holds half the
// program, whatever size the build made it, and every other file of the diskette.
TEST(Installazione, AFullDiskShowsTheFailureScreenAndLeavesNoPartOfTheProgram) {
  HeadlessRun e;
  const fs::path disco = e.path("disco_c");
  fs::create_directories(disco);
  const rlim_t limite = fs::file_size(kDischetto / "file" / "ZEDRA_IN.EXE") / 2;
  for (const std::string& nome : Nomi(kDischetto / "file")) {
    if (nome.find(".EXE") == std::string::npos) {
      ASSERT_LT(fs::file_size(kDischetto / "file" / nome), limite) << nome;
    }
  }
  EXPECT_EQ(InstallaConLimite(e, disco, limite, "idle\nkey 2\nidle\nshot " + e.path("errore.png") + "\nkey Space\n"), 1)
      << e.file("stderr.txt");

  // "IT'S IMPOSSIBLE TO DO THE" and, 40 pixels lower, "INSTALLATION", in yellow, centred.
  const Shot s = read_png(e.path("errore.png"));
  const auto testo = bounding_box(s, kGiallo);
  EXPECT_GE(testo[0], 2);
  EXPECT_LE(testo[2], 637);
  EXPECT_GE(testo[1], 239 - 12);
  EXPECT_LE(testo[3], 279 + 12);
  auto riga_gialla = [&](int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = 0; x < s.width; ++x)
        if (s.at(x, y) == kGiallo) return true;
    return false;
  };
  EXPECT_TRUE(riga_gialla(230, 248)) << "the first line";
  EXPECT_TRUE(riga_gialla(270, 288)) << "the second line";
  EXPECT_FALSE(riga_gialla(250, 266)) << "two lines apart";

  const fs::path zedra = disco / "ZEDRA";
  for (const std::string& nome : Nomi(zedra)) {
    EXPECT_NE(nome, "ZEDRA.EXE");
    EXPECT_NE(nome[0], '.') << "a temporary file left: " << nome;
    EXPECT_TRUE(Leggi(zedra / nome) == Leggi(kDischetto / "file" / nome)) << nome << " whole";
  }
}

}  // namespace
}  // namespace e2e
