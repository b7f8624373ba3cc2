// --record end to end: every run kept in a session folder of its own with its transcript and
// datalog, the newest 100 kept, the usual folder by the XDG rules, and a folder that cannot be
// made, which never stops the run.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/headless_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::HeadlessRun;

const char* const kVisita = "idle\nkey 1\nwait 500\nkey Esc\nidle\nkey q\n";

std::vector<std::string> Opzioni(const HeadlessRun& e, const std::string& record) {
  return {"--com1=sim", "--com2=none", "--drive=C=" + e.drive_c(), record};
}

std::set<std::string> Cartelle(const fs::path& dir) {
  std::set<std::string> nomi;
  for (const auto& v : fs::directory_iterator(dir)) nomi.insert(v.path().filename().string());
  return nomi;
}

std::string Leggi(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "2027-01-05T09:14:03.250Z" as a time.
std::chrono::system_clock::time_point Utc(const std::string& testo) {
  std::tm t{};
  std::istringstream in(testo);
  in >> std::get_time(&t, "%Y-%m-%dT%H:%M:%S");
  const int ms = std::stoi(testo.substr(20, 3));
  return std::chrono::system_clock::from_time_t(timegm(&t)) + std::chrono::milliseconds(ms);
}

// 102 runs: the first two sessions go, the newest 100 stay, each with its transcript and a
// datalog whose utc column is the time the run had; a note of the user's in the folder stays.
TEST(Sessioni, LeUltimeCentoRestanoConIDueFile) {
  HeadlessRun e;
  const fs::path dir = e.path("sessioni");
  fs::create_directories(dir);
  std::ofstream(dir / "note.txt") << "the user's own";
  std::vector<std::string> ordine;
  const auto inizio = std::chrono::system_clock::now();
  for (int i = 0; i < 102; ++i) {
    const std::set<std::string> prima = Cartelle(dir);
    ASSERT_EQ(e.run(CONFIGURATOR_EN, Opzioni(e, "--record=" + dir.string()), kVisita), 0) << e.file("stderr.txt");
    for (const std::string& nome : Cartelle(dir))
      if (!prima.count(nome)) ordine.push_back(nome);
    ASSERT_EQ(ordine.size(), static_cast<std::size_t>(i + 1)) << "one new folder a run";
  }
  const auto fine = std::chrono::system_clock::now();
  std::set<std::string> attese(ordine.begin() + 2, ordine.end());
  attese.insert("note.txt");
  EXPECT_EQ(Cartelle(dir), attese);
  for (auto it = ordine.begin() + 2; it != ordine.end(); ++it) {
    const std::string trascrizione = Leggi(dir / *it / "transcript.txt");
    EXPECT_NE(trascrizione.find(" COM1 TX 0B 0B\n"), std::string::npos) << *it;
    std::istringstream righe(Leggi(dir / *it / "datalog.csv"));
    std::string intestazione, riga;
    std::getline(righe, intestazione);
    EXPECT_EQ(intestazione.rfind("time [s],utc,lambda [V],", 0), 0u) << *it;
    int n = 0;
    while (std::getline(righe, riga)) {
      ++n;
      const std::string utc = riga.substr(riga.find(',') + 1, 24);
      const auto quando = Utc(utc);
      // The run's start plus a few seconds of machine time at most.
      EXPECT_GE(quando, std::chrono::floor<std::chrono::seconds>(inizio)) << *it << ": " << riga;
      EXPECT_LE(quando, fine + std::chrono::seconds(5)) << *it << ": " << riga;
    }
    EXPECT_GT(n, 3) << *it;
  }
  EXPECT_EQ(Leggi(dir / "note.txt"), "the user's own");
}

// --record alone: zedra/sessions of XDG_STATE_HOME.
TEST(Sessioni, LaCartellaSolitaSegueXdg) {
  HeadlessRun e;
  const std::string stato = e.path("stato");
  setenv("XDG_STATE_HOME", stato.c_str(), 1);
  const int esito = e.run(CONFIGURATOR_EN, Opzioni(e, "--record"), kVisita);
  unsetenv("XDG_STATE_HOME");
  ASSERT_EQ(esito, 0) << e.file("stderr.txt");
  const auto nomi = Cartelle(fs::path(stato) / "zedra" / "sessions");
  ASSERT_EQ(nomi.size(), 1u);
  EXPECT_TRUE(fs::exists(fs::path(stato) / "zedra" / "sessions" / *nomi.begin() / "datalog.csv"));
}

// A session folder that cannot be made: said at once, the visit goes through, status 3.
TEST(Sessioni, UnaCartellaCheNonSiPuoFareNonFermaLaVisita) {
  HeadlessRun e;
  const std::string file = e.path("un-file");
  std::ofstream(file) << "x";
  EXPECT_EQ(e.run(CONFIGURATOR_EN, Opzioni(e, "--record=" + file + "/sessioni"), kVisita), 3);
  const std::string errori = e.file("stderr.txt");
  EXPECT_EQ(errori.rfind("configurator-en: --record stopped: cannot make the sessions folder " + file + "/sessioni", 0),
            0u)
      << errori;
  EXPECT_NE(e.file("transcript.txt").find(" COM1 TX 0B 0B\n"), std::string::npos) << "the visit went on";
}

}  // namespace
