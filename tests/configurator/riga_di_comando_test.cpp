// The configurator as a host program, run in-process through its machine options: --help lists
// what the simulated unit can be told, and a run whose graphics cannot start says on standard
// error which host folder lacks the driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/HSERIALE.h"
#include "LIBRARY/ZEDRA.h"
#include "app/runner.h"
#include "banco.h"
#include "tests/support/case_name.h"
#include "unit/unit.h"

namespace prova {
namespace {

namespace fs = std::filesystem;

// Runs the configurator with these machine options; what it wrote on standard output and
// standard error.
struct Esito {
  int stato;
  std::string uscita, errori;
};

Esito Esegui(std::vector<std::string> opzioni) {
  zedra::StatoInizialeSeriale();
  zedra::StatoInizialeComuni();
  zedra::StatoInizialeZedra();
  app::Program programma;
  programma.name = "configurator-en";
  programma.main = [] { return zedra::main(); };
  programma.unit_customer = ZEDRA_CLIENTE;
  opzioni.insert(opzioni.begin(), programma.name);
  std::vector<char*> argv;
  for (std::string& o : opzioni) argv.push_back(o.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int stato = app::run(programma, static_cast<int>(argv.size()), argv.data());
  std::string uscita = testing::internal::GetCapturedStdout();
  return {stato, std::move(uscita), testing::internal::GetCapturedStderr()};
}

// Every setting of the simulated unit is in the help, and each, as the help spells it, is one
// the unit takes.
TEST(RigaDiComando, HelpListsTheSettingsOfTheSimulatedUnit) {
  const Esito e = Esegui({"--help"});
  ASSERT_EQ(e.stato, 0);
  // clang-format off
  const struct {
    const char* in_aiuto;
    const char* esempio;
  } impostazioni[] = {
      {"customer=N", "customer=5"},  {"ident=A,B", "ident=1,2"},    {"hw=N", "hw=3"},
      {"refuse-hw=N", "refuse-hw=1"}, {"probe=0", "probe=0"},       {"silent=1", "silent=1"},
      {"silent=0", "silent=0"},      {"mute-after=N", "mute-after=2"}, {"babble-after=N", "babble-after=2"}, {"refuse=N", "refuse=1"},
      {"refuse=all", "refuse=all"},  {"badsum=N", "badsum=1"},      {"drop=N", "drop=1"},
      {"delay=MS", "delay=40"},      {"mem=FILE", nullptr},         {"cell:HH=VV", "cell:80=03"},
      {"addr:HH=VV", "addr:A6=10"},  {"diag:HH=A,B", "diag:41=1,2"}, {"live=engine", "live=engine"},
      {"live=B0,...,B8", "live=1,2,3,4,5,6,7,8,9"}, {"seed=N", "seed=7"},
  };
  // clang-format on
  for (const auto& i : impostazioni) {
    SCOPED_TRACE(i.in_aiuto);
    EXPECT_NE(e.uscita.find(i.in_aiuto), std::string::npos);
    if (i.esempio == nullptr) continue;
    unit::Unit unita(ZEDRA_CLIENTE, 1);
    EXPECT_EQ(unita.apply(i.esempio).error(), "");
  }
}

// Drive C of the run, and what the graphics driver directory C:\ZEDRA holds in it.
struct CasoGrafica {
  const char* nome;
  bool cartella_zedra;  // C:\ZEDRA is there
  bool driver;          // with EGAVGA.BGI and the stroked fonts
  int stato;
};

class Grafica : public testing::TestWithParam<CasoGrafica> {};

TEST_P(Grafica, ThatCannotStartNamesTheHostFolderThatLacksTheDriver) {
  const CasoGrafica& c = GetParam();
  Cartella disco(c.driver);
  if (c.cartella_zedra && !c.driver) fs::create_directory(fs::path(disco.percorso()) / "ZEDRA");
  Cartella copione(false);
  const std::string script = (fs::path(copione.percorso()) / "script.txt").string();
  // A key for the message that graphics did not start, or for the main menu, then Q.
  std::ofstream(script) << "key x q\n";
  const Esito e = Esegui({"--headless", "--com1=sim", "--drive=C=" + disco.percorso(), "--script=" + script});
  EXPECT_EQ(e.stato, c.stato);
  const std::string detto = "graphics cannot start: " + disco.percorso() + " has no ZEDRA/EGAVGA.BGI";
  if (c.driver)
    EXPECT_EQ(e.errori.find("graphics"), std::string::npos) << e.errori;
  else
    EXPECT_NE(e.errori.find(detto), std::string::npos) << e.errori;
}

INSTANTIATE_TEST_SUITE_P(Dischi, Grafica,
                         testing::Values(CasoGrafica{"empty_drive", false, false, 1},
                                         CasoGrafica{"driver_folder_without_the_driver", true, false, 1},
                                         CasoGrafica{"driver_there", true, true, 0}),
                         test_support::CaseName());

}  // namespace
}  // namespace prova
