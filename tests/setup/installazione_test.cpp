// The installer on a simulated machine: the copy rules, a second installation, the failure
// screen, graphics that cannot start, the language menu's keys and screens, the word wrap, the
// in-progress screen, copies that fail and a source of many files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "SETUP/SETUP.h"
#include "dischetto.h"
#include "pc/bgi/graphics.h"
#include "pc/display/screen_capture.h"
#include "pc/machine.h"
#include "tests/dosfs/file_size_limit.h"
#include "tests/support/case_name.h"
#include "tests/support/machine_time_limit.h"

namespace setuptest {
namespace {

constexpr int maxx = 639, maxy = 479;

class Installatore : public testing::Test {
 protected:
  Installatore() {
    m.fs().map('A', d.a.string());
    m.fs().map('C', d.c.string());
  }

  // One key wait of the program: the screen is kept in `schermi`, `prima` runs (it may look
  // and draw), then the keys are pressed.
  struct Passo {
    std::vector<std::uint8_t> tasti;
    std::function<void()> prima;
  };

  int installa(std::vector<Passo> passi) {
    std::size_t i = 0;
    m.set_key_wait_handler([this, passi, i]() mutable {
      if (i == passi.size()) return false;
      schermi.push_back(m.video().graphics);
      if (passi[i].prima) passi[i].prima();
      for (std::uint8_t t : passi[i].tasti) m.keyboard().press(t);
      ++i;
      return true;
    });
    return test_support::RunWithinMachineTime(m, setup::main, SHOTS_DIR);
  }

  // The screen after clearing it and drawing `disegna` in the triplex font at size 0, centred.
  pc::Framebuffer disegno(const std::function<void()>& disegna) {
    bgi::cleardevice();
    bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
    bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
    disegna();
    return m.video().graphics;
  }

  // From `da` on, keeps in `in_corso` the screen of the first pump point at which the
  // installation directory exists on the host: the in-progress screen, drawn just before the
  // directory is made and shown until the copying ends.
  void FissaInCorso(pc::Micros da) { m.events().schedule(m.now() + da, sonda); }
  std::function<void()> sonda = [this] {
    if (fs::exists(d.c / "ZEDRA")) {
      in_corso = m.video().graphics;
      return;
    }
    m.events().schedule(m.now() + pc::Micros(1), sonda);
  };

  std::string testo(int colonna, int riga, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(m.video().text.at(colonna - 1 + i, riga - 1).ch);
    return s;
  }

  Dischetto d;
  pc::Machine m{pc::TimeBase::simulated};
  std::vector<pc::Framebuffer> schermi;
  std::optional<pc::Framebuffer> in_corso;
};

// The smallest rectangle holding the pixels of `colore` in rows y0..y1: left, top, right,
// bottom; left -1 when there are none. Columns 0 and 639 (the frame) are left out.
std::array<int, 4> Riquadro(const pc::Framebuffer& f, int colore, int y0, int y1) {
  std::array<int, 4> r{-1, -1, -1, -1};
  for (int y = y0; y <= y1; ++y)
    for (int x = 1; x < maxx; ++x)
      if (f.get(x, y) == colore) {
        if (r[0] < 0 || x < r[0]) r[0] = x;
        if (r[1] < 0) r[1] = y;
        r[2] = std::max(r[2], x);
        r[3] = y;
      }
  return r;
}

// Whether the pixels of `colore` inside the screen's frame keep clear of it: columns 2 to 637.
void TestiNellaCornice(const pc::Framebuffer& f, int colore, const char* schermo) {
  auto r = Riquadro(f, colore, 1, maxy - 1);
  ASSERT_GE(r[0], 0) << schermo << ": nothing drawn";
  EXPECT_GE(r[0], 2) << schermo;
  EXPECT_LE(r[2], maxx - 2) << schermo;
}

bool Eseguibile(const fs::path& p) { return (fs::status(p).permissions() & fs::perms::owner_exec) != fs::perms::none; }

struct CasoLingua {
  int lingua;
  const char* completata;
  const char* esegui_1;
  const char* esegui_2;  // nullptr: the run instruction stays on one line
  const char* file;
  const char* programma;  // what C:\ZEDRA\ZEDRA.EXE holds, nullptr when not installed
};
void PrintTo(const CasoLingua& c, std::ostream* os) { *os << "language " << c.lingua; }

class Lingue : public Installatore, public testing::WithParamInterface<CasoLingua> {};

TEST_P(Lingue, InstallTheChosenVariantAndTellHowToStartIt) {
  const CasoLingua& c = GetParam();
  pc::Framebuffer atteso;
  int stato = installa({{{static_cast<std::uint8_t>('0' + c.lingua)}, nullptr},
                        {{' '}, [&] {
                           atteso = disegno([&] {
                             bgi::setcolor(bgi::LIGHTRED);
                             bgi::outtextxy(maxx / 2, 50, c.completata);
                             bgi::outtextxy(maxx / 2, maxy / 2 - 20, c.esegui_1);
                             if (c.esegui_2) bgi::outtextxy(maxx / 2, maxy / 2 + 20, c.esegui_2);
                             bgi::setcolor(bgi::YELLOW);
                             bgi::rectangle(0, 0, maxx, maxy);
                             bgi::outtextxy(maxx / 2, maxy / 2 + 70, c.file);
                           });
                         }}});
  // The completion screen in every case, but a language whose program is not on the
  // diskette installed no program, and the status says so.
  EXPECT_EQ(stato, c.programma ? 0 : 3);
  ASSERT_EQ(schermi.size(), 2u);
  EXPECT_TRUE(schermi[1].pixels == atteso.pixels) << "the completion screen";
  TestiNellaCornice(schermi[1], bgi::LIGHTRED, "the completion message and run instruction");
  EXPECT_STREQ(setup::file, c.file);

  fs::path zedra = d.c / "ZEDRA";
  // A program without a language under its own name; no other variant, no variant without a
  // base name, no SUB.
  std::vector<std::string> nomi{"EGAVGA.BGI", "LCOM.CHR", "LEGGI.TXT", "PLAIN.EXE", "TRIP.CHR"};
  if (c.programma) nomi.push_back("ZEDRA.EXE");
  EXPECT_EQ(Nomi(zedra), nomi);
  EXPECT_EQ(Leggi(zedra / "PLAIN.EXE"), "no language");
  EXPECT_TRUE(Eseguibile(zedra / "PLAIN.EXE"));
  if (c.programma) {
    EXPECT_EQ(Leggi(zedra / "ZEDRA.EXE"), c.programma);
    EXPECT_TRUE(Eseguibile(zedra / "ZEDRA.EXE")) << "the host can start the installed program";
  }
  EXPECT_EQ(Leggi(zedra / "LEGGI.TXT"), "istruzioni");
  for (const char* f : {"EGAVGA.BGI", "TRIP.CHR", "LCOM.CHR"}) EXPECT_EQ(Leggi(zedra / f), Leggi(d.sorgente / f)) << f;
  EXPECT_EQ(m.video().mode, pc::VideoMode::text);  // graphics closed at the end
}

INSTANTIATE_TEST_SUITE_P(
    Installatore, Lingue,
    testing::Values(CasoLingua{1, "INSTALLAZIONE COMPLETATA", "PER ESEGUIRE IL PROGRAMMA",
                               "DIGITARE:", "C:\\ZEDRA\\ZEDRA.EXE", Dischetto::programma_it},
                    CasoLingua{2, "INSTALLATION FINISHED", "TO EXECUTE THE PROGRAM WRITE:", nullptr,
                               "C:\\ZEDRA\\ZEDRA.EXE", Dischetto::programma_in},
                    CasoLingua{3, "INSTALLATION TERMINEE", "POUR EXECUTER LE PROGRAMME", "ECRIRE:", "", nullptr},
                    CasoLingua{4, "INSTALACI0N TERMINADA", "PARA EFECTUAR EL PROGRAMA", "DIGITAR:", "", nullptr},
                    CasoLingua{5, "INSTALLATION GEVOLLSTANDIGE", "ZU AUSFUHREN DAS PROGRAMM", "DRUCKEN:", "", nullptr}),
    [](const auto& info) { return "lingua_" + std::to_string(info.param.lingua); });

TEST_F(Installatore, ASecondInstallationOverwritesEveryFileItCopies) {
  fs::create_directories(d.c / "ZEDRA");
  Scrivi(d.c / "ZEDRA" / "ZEDRA.EXE", "an older program, longer than the new one");
  Scrivi(d.c / "ZEDRA" / "LEGGI.TXT", "istruzioni vecchie e lunghe");
  Scrivi(d.c / "ZEDRA" / "MIO.ZDR", "a configuration of the user");
  EXPECT_EQ(installa({{{'2'}, nullptr}, {{' '}, nullptr}}), 0);
  EXPECT_EQ(Leggi(d.c / "ZEDRA" / "ZEDRA.EXE"), Dischetto::programma_in);
  EXPECT_EQ(Leggi(d.c / "ZEDRA" / "LEGGI.TXT"), "istruzioni");
  EXPECT_EQ(Leggi(d.c / "ZEDRA" / "MIO.ZDR"), "a configuration of the user");
}

struct CasoFallimento {
  const char* nome;
  std::function<void(const Dischetto&)> prepara;
};

class Fallimenti : public Installatore, public testing::WithParamInterface<CasoFallimento> {};

TEST_P(Fallimenti, ShowTheFailureScreenAndEndWithStatus1) {
  GetParam().prepara(d);
  pc::Framebuffer atteso;
  int stato = installa({{{'1'}, nullptr}, {{' '}, [&] {
                                             atteso = disegno([] {
                                               bgi::setcolor(bgi::YELLOW);
                                               bgi::outtextxy(maxx / 2, maxy / 2, "IT'S IMPOSSIBLE TO DO THE");
                                               bgi::outtextxy(maxx / 2, maxy / 2 + 40, "INSTALLATION");
                                             });
                                           }}});
  EXPECT_EQ(stato, 1);
  ASSERT_EQ(schermi.size(), 2u);
  EXPECT_TRUE(schermi[1].pixels == atteso.pixels) << "the failure screen";
  EXPECT_EQ(m.video().mode, pc::VideoMode::text);
}

INSTANTIATE_TEST_SUITE_P(
    Installatore, Fallimenti,
    testing::Values(CasoFallimento{"zedra_is_a_file", [](const Dischetto& d) { Scrivi(d.c / "ZEDRA", "x"); }},
                    CasoFallimento{
                        "zedra_leads_off_the_disk",
                        [](const Dischetto& d) { fs::create_directory_symlink(d.base / "elsewhere", d.c / "ZEDRA"); }},
                    CasoFallimento{"a_destination_is_a_directory",
                                   [](const Dischetto& d) { fs::create_directories(d.c / "ZEDRA" / "LEGGI.TXT"); }}),
    test_support::CaseName());

TEST_F(Installatore, WithoutTheGraphicsDriverSaysSoInTextModeAndEndsWithStatus1) {
  fs::remove(d.sorgente / "EGAVGA.BGI");
  std::string riga12, riga14;
  int stato = installa({{{' '}, [&] {
                           riga12 = testo(5, 12, 46);
                           riga14 = testo(5, 14, 26);
                         }}});
  EXPECT_EQ(stato, 1);
  EXPECT_EQ(riga12, "IT'S IMPOSSIBLE TO START THE GRAPHIC MODALITY ");
  EXPECT_EQ(riga14, "PRESS ANY KEY TO CONTINUE ");
  EXPECT_EQ(testo(1, 12, 4), "    ");
  EXPECT_FALSE(fs::exists(d.c / "ZEDRA"));
}

// Keys other than 1 to 5 beep and leave the menu waiting: an extended key at 10 Hz for 50 ms
// (its scan code dropped, not taken as a key), any other at code x 4 + 10 Hz for 100 ms.
TEST_F(Installatore, OtherKeysBeepAndTheMenuWaits) {
  const std::uint8_t tasti[] = {'0', '6', '9', 'a', 'Z', 13, 27, 0, 72, 0, 80, '3'};
  // Language 3, whose program is not on the diskette: status 3.
  EXPECT_EQ(installa({{std::vector<std::uint8_t>(std::begin(tasti), std::end(tasti)), nullptr}, {{' '}, nullptr}}), 3);
  struct Tono {
    unsigned hz;
    long ms;
    bool operator==(const Tono&) const = default;
  };
  std::vector<Tono> toni;
  for (const pc::Tone& t : m.speaker().log()) toni.push_back({t.hz, static_cast<long>(t.duration.count() / 1000)});
  const std::vector<Tono> attesi{{202, 100}, {226, 100}, {238, 100}, {398, 100}, {370, 100},
                                 {62, 100},  {118, 100}, {10, 50},   {10, 50}};
  EXPECT_EQ(toni, attesi);
  EXPECT_STREQ(setup::file, "");  // language 3: no variant on the diskette
}

TEST_F(Installatore, LanguageMenuScreen) {
  pc::Framebuffer con_cifra;
  installa(
      {{{'2'}, [&] { m.events().schedule(m.now() + pc::Micros(400000), [&] { con_cifra = m.video().graphics; }); }}});
  ASSERT_FALSE(schermi.empty());
  const pc::Framebuffer& menu = schermi[0];
  for (auto [x, y] : {std::pair{0, 0}, {maxx, 0}, {0, maxy}, {maxx, maxy}, {320, maxy}, {0, 240}, {maxx, 240}})
    EXPECT_EQ(menu.get(x, y), bgi::YELLOW) << "frame at " << x << "," << y;
  for (auto [x, y] : {std::pair{303, 270}, {335, 297}, {319, 283}, {304, 296}})
    EXPECT_EQ(menu.get(x, y), bgi::CYAN) << "box at " << x << "," << y;
  for (auto [x, y] : {std::pair{302, 283}, {336, 283}, {319, 269}, {319, 298}})
    EXPECT_EQ(menu.get(x, y), bgi::BLUE) << "outside the box at " << x << "," << y;

  auto titolo = Riquadro(menu, bgi::LIGHTRED, 1, 100);
  EXPECT_GE(titolo[1], 35);
  EXPECT_LE(titolo[3], 65);
  EXPECT_GE(titolo[0], 2) << "the title whole inside the screen's frame";
  EXPECT_LE(titolo[2], maxx - 2) << "the title whole inside the screen's frame";
  EXPECT_LE(std::abs((titolo[0] + titolo[2]) / 2 - maxx / 2), 2) << "centred";
  EXPECT_EQ(Riquadro(menu, bgi::LIGHTRED, 100, maxy - 1)[0], -1);  // one line only
  for (int i = 0; i < 5; ++i) {
    auto riga = Riquadro(menu, bgi::YELLOW, 120 + 30 * i - 12, 120 + 30 * i + 12);
    EXPECT_GE(riga[0], 250) << "menu line " << i + 1;
    EXPECT_LE(riga[0], 256) << "menu line " << i + 1;
  }
  auto prompt = Riquadro(menu, bgi::YELLOW, 268, 292);
  EXPECT_GE(prompt[0], 143);
  EXPECT_LE(prompt[0], 150);
  EXPECT_LT(prompt[2], 303);

  auto cifra = Riquadro(con_cifra, bgi::WHITE, 1, maxy - 1);
  ASSERT_GE(cifra[0], 0) << "no digit shown";
  EXPECT_GE(cifra[0], 313);
  EXPECT_LE(cifra[2], 335);
  EXPECT_GE(cifra[1], 270);
  EXPECT_LE(cifra[3], 297);
}

TEST_F(Installatore, KeysPressedDuringTheCopyingDoNotEndTheCompletionScreen) {
  EXPECT_EQ(installa({{{'2', 'x', 'y', 0, 80}, nullptr}, {{' '}, nullptr}}), 0);
  EXPECT_EQ(schermi.size(), 2u);
}

// StampaStringa against the two lines drawn on their own.
TEST_F(Installatore, LongTextsWrapOnceAtTheLastSpaceBefore34) {
  struct Caso {
    const char* testo;
    const char* riga_1;
    const char* riga_2;
  };
  const Caso casi[] = {
      {"INSTALLAZIONE IN CORSO, ATTENDERE...", "INSTALLAZIONE IN CORSO,", "ATTENDERE..."},
      {"INSTALLATION IN PROGRESS, WAIT...", "INSTALLATION IN PROGRESS, WAIT...", nullptr},
      {"INSTALLATION EN COURS, ATTENDRE...", "INSTALLATION EN COURS,", "ATTENDRE..."},
      {"IT'S IMPOSSIBLE TO DO THE INSTALLATION", "IT'S IMPOSSIBLE TO DO THE", "INSTALLATION"},
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA B", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "B"},
      {"A BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB CC DD", "A", "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB CC DD"},
      {"NOSPACEATALLINTHISTEXTOFMORETHAN34CHARS", "NOSPACEATALLINTHISTEXTOFMORETHAN34CHARS", nullptr},
  };
  int driver = bgi::VGA, mode = bgi::VGAHI;
  bgi::initgraph(&driver, &mode, "A:\\FILE");
  ASSERT_EQ(bgi::graphresult(), bgi::grOk);
  bgi::setcolor(bgi::YELLOW);
  for (const Caso& c : casi) {
    pc::Framebuffer scritto = disegno([&] { setup::StampaStringa(c.testo, 300, 200); });
    pc::Framebuffer atteso = disegno([&] {
      bgi::outtextxy(300, 200, c.riga_1);
      if (c.riga_2) bgi::outtextxy(300, 240, c.riga_2);
    });
    EXPECT_TRUE(scritto.pixels == atteso.pixels) << c.testo;
    EXPECT_NE(Riquadro(scritto, bgi::YELLOW, 0, maxy)[0], -1);
  }
}

struct CasoInCorso {
  int lingua;
  const char* riga_1;
  const char* riga_2;  // nullptr: one line
};
void PrintTo(const CasoInCorso& c, std::ostream* os) { *os << "language " << c.lingua; }

class InCorso : public Installatore, public testing::WithParamInterface<CasoInCorso> {};

// The in-progress message in yellow inside the screen's frame, centred at the middle of the
// screen, a message of 34 characters or more on two lines 40 pixels apart. Each screen is also
// written as a PNG in the build directory to be looked at.
TEST_P(InCorso, ScreenShowsTheMessageWhileCopying) {
  const CasoInCorso& c = GetParam();
  pc::Framebuffer atteso;
  installa({{{static_cast<std::uint8_t>('0' + c.lingua)}, [&] { FissaInCorso(pc::Micros(790000)); }},
            {{' '}, [&] {
               atteso = disegno([&] {
                 bgi::setcolor(bgi::YELLOW);
                 bgi::rectangle(0, 0, maxx, maxy);
                 bgi::outtextxy(maxx / 2, maxy / 2, c.riga_1);
                 if (c.riga_2) bgi::outtextxy(maxx / 2, maxy / 2 + 40, c.riga_2);
               });
             }}});
  ASSERT_TRUE(in_corso.has_value()) << "the installation directory never appeared";
  EXPECT_TRUE(in_corso->pixels == atteso.pixels) << "the in-progress screen";
  TestiNellaCornice(*in_corso, bgi::YELLOW, "the in-progress message");
  auto righe = Riquadro(*in_corso, bgi::YELLOW, 1, maxy - 1);
  EXPECT_LE(righe[3], c.riga_2 ? maxy / 2 + 60 : maxy / 2 + 20);
  EXPECT_GE(righe[3], c.riga_2 ? maxy / 2 + 40 : maxy / 2);

  pc::Video schermo;
  schermo.set_mode(pc::VideoMode::graphics);
  schermo.graphics = *in_corso;
  const std::string png = std::string(SHOTS_DIR) + "/in_corso_" + std::to_string(c.lingua) + ".png";
  const pc::Status scritto = pc::write_screen_png(schermo, png);
  EXPECT_TRUE(scritto) << scritto.error();
}

INSTANTIATE_TEST_SUITE_P(Installatore, InCorso,
                         testing::Values(CasoInCorso{1, "INSTALLAZIONE IN CORSO,", "ATTENDERE..."},
                                         CasoInCorso{2, "INSTALLATION IN PROGRESS, WAIT...", nullptr},
                                         CasoInCorso{3, "INSTALLATION EN COURS,", "ATTENDRE..."},
                                         CasoInCorso{4, "INSTALLACION CORRIENTE,", "ESPERAR..."},
                                         CasoInCorso{5, "LAUFENDER ANLAGE...", nullptr}),
                         [](const auto& info) { return "lingua_" + std::to_string(info.param.lingua); });

// Every file of the source directory is installed, however many: 60 here, more than a list of
// 50 names would hold.
TEST_F(Installatore, EveryFileOfTheSourceIsInstalledHoweverMany) {
  std::vector<std::string> nomi{"EGAVGA.BGI", "LCOM.CHR", "LEGGI.TXT", "PLAIN.EXE", "TRIP.CHR", "ZEDRA.EXE"};
  for (int i = 0; i < 52; ++i) {
    char nome[16];
    std::snprintf(nome, sizeof nome, "F%02d.DAT", i);
    Scrivi(d.sorgente / nome, std::string(static_cast<std::size_t>(i) + 1, static_cast<char>('a' + i % 26)));
    nomi.push_back(nome);
  }
  ASSERT_EQ(Nomi(d.sorgente).size(), 60u + 1u);  // and the subdirectory
  std::sort(nomi.begin(), nomi.end());
  EXPECT_EQ(installa({{{'2'}, nullptr}, {{' '}, nullptr}}), 0);
  EXPECT_EQ(Nomi(d.c / "ZEDRA"), nomi);
  for (int i = 0; i < 52; ++i) {
    char nome[16];
    std::snprintf(nome, sizeof nome, "F%02d.DAT", i);
    EXPECT_EQ(Leggi(d.c / "ZEDRA" / nome).size(), static_cast<std::size_t>(i) + 1) << nome;
  }
  for (const char* f : {"EGAVGA.BGI", "TRIP.CHR", "LCOM.CHR"})
    EXPECT_EQ(Leggi(d.c / "ZEDRA" / f), Leggi(d.sorgente / f)) << f;
}

// One file copied on its own: what is installed under which name, and the result.
struct CasoCopia {
  const char* nome;
  const char* sorgente;  // the name given to CopiaFile
  const char* host;      // the source's host file on the diskette
  int lingua;
  int risultato;
  const char* installato;  // the host file in C:\ZEDRA, nullptr when none
  const char* file;        // the installed program's path it leaves
};
void PrintTo(const CasoCopia& c, std::ostream* os) { *os << c.nome; }

class Copie : public Installatore, public testing::WithParamInterface<CasoCopia> {};

TEST_P(Copie, InstallTheFileByItsName) {
  const CasoCopia& c = GetParam();
  fs::create_directories(d.c / "ZEDRA");
  setup::file[0] = '\0';
  EXPECT_EQ(setup::CopiaFile(c.sorgente, c.lingua), c.risultato);
  std::vector<std::string> attesi;
  if (c.installato) attesi.push_back(c.installato);
  EXPECT_EQ(Nomi(d.c / "ZEDRA"), attesi);
  if (c.installato) {
    EXPECT_EQ(Leggi(d.c / "ZEDRA" / c.installato), Leggi(d.sorgente / c.host));
  }
  EXPECT_STREQ(setup::file, c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Installatore, Copie,
    testing::Values(CasoCopia{"chosen_variant", "ZEDRA_IN.EXE", "zedra_in.exe", 2, 0, "ZEDRA.EXE",
                              "C:\\ZEDRA\\ZEDRA.EXE"},
                    CasoCopia{"other_variant", "ZEDRA_IT.EXE", "ZEDRA_IT.EXE", 2, 0, nullptr, ""},
                    CasoCopia{"program_without_a_language", "PLAIN.EXE", "PLAIN.EXE", 2, 0, "PLAIN.EXE", ""},
                    CasoCopia{"variant_without_a_base_name", "_IN.EXE", "_in.exe", 2, 0, nullptr, ""},
                    CasoCopia{"further_file", "LEGGI.TXT", "leggi.txt", 1, 0, "LEGGI.TXT", ""},
                    CasoCopia{"source_that_cannot_be_read", "GONE.TXT", nullptr, 1, 1, nullptr, ""}),
    test_support::CaseName());

// A source that cannot be read whole: its read fails in the middle (a bad sector), or another
// program shortens it after the installer opened it, so that its reads end early. Either way
// the failure screen and status 1, and the file installed before stays as it was, or, in a
// first installation, none is left; no temporary file is left beside it either. The file ends
// in its second block, so that a copy taken for whole would hold its first.
enum class Interruzione { errore_di_lettura, accorciato };
using CasoInterrotto = std::tuple<Interruzione, bool>;  // and whether a file was installed before

class LetturaInterrotta : public Installatore, public testing::WithParamInterface<CasoInterrotto> {};

TEST_P(LetturaInterrotta, FailsAndKeepsTheInstalledFile) {
  const auto [interruzione, installato] = GetParam();
  const std::string vecchio = "the file of the installation before";
  fs::create_directories(d.c / "ZEDRA");
  if (installato) Scrivi(d.c / "ZEDRA" / "BAD.DAT", vecchio);
  Scrivi(d.sorgente / "BAD.DAT", std::string(2000, 'b'));
  if (interruzione == Interruzione::errore_di_lettura)
    m.fs().fail_reads_after("A:\\FILE\\BAD.DAT", 700);
  else
    m.fs().shrink_after_open("A:\\FILE\\BAD.DAT", 700);
  std::vector<std::string> prima;
  EXPECT_EQ(installa({{{'2'}, nullptr}, {{' '}, [&] { prima = Nomi(d.c / "ZEDRA"); }}}), 1);
  ASSERT_EQ(schermi.size(), 2u);
  EXPECT_EQ(Riquadro(schermi[1], bgi::LIGHTRED, 1, maxy - 1)[0], -1) << "no completion screen";
  if (installato) {
    EXPECT_EQ(Leggi(d.c / "ZEDRA" / "BAD.DAT"), vecchio);
  } else {
    EXPECT_FALSE(fs::exists(d.c / "ZEDRA" / "BAD.DAT"));
  }
  for (const std::string& n : prima) EXPECT_NE(n[0], '.') << n << " left on the failure screen";
}

INSTANTIATE_TEST_SUITE_P(Installatore, LetturaInterrotta,
                         testing::Combine(testing::Values(Interruzione::errore_di_lettura, Interruzione::accorciato),
                                          testing::Bool()),
                         [](const auto& info) {
                           const bool accorciato = std::get<0>(info.param) == Interruzione::accorciato;
                           return std::string(accorciato ? "shortened_after_the_open" : "read_error") +
                                  (std::get<1>(info.param) ? "_reinstallation" : "_first_installation");
                         });

// Reads that give fewer bytes than asked, as a host may give them, are no end of the file: the
// copy reads on and installs the file whole.
TEST_F(Installatore, ShortReadsStillInstallTheWholeFile) {
  fs::create_directories(d.c / "ZEDRA");
  std::string contenuto;
  for (int i = 0; i < 3000; ++i) contenuto += static_cast<char>('a' + i % 26);
  Scrivi(d.sorgente / "LUNGO.DAT", contenuto);
  m.fs().short_reads("A:\\FILE\\LUNGO.DAT", 7);
  EXPECT_EQ(installa({{{'2'}, nullptr}, {{' '}, nullptr}}), 0);
  EXPECT_EQ(Leggi(d.c / "ZEDRA" / "LUNGO.DAT"), contenuto);
}

// A disk that fills up in the middle of a file: the copy fails and leaves no part of the file.
TEST_F(Installatore, ACopyThatRunsOutOfRoomFailsAndLeavesNoPartOfTheFile) {
  fs::create_directories(d.c / "ZEDRA");
  Scrivi(d.sorgente / "GRANDE.DAT", std::string(1 << 20, 'g'));
  {
    dosfs_test::FileSizeLimit disco_pieno(64 * 1024);
    EXPECT_EQ(setup::CopiaFile("GRANDE.DAT", 1), 1);
  }
  EXPECT_EQ(Nomi(d.c / "ZEDRA"), std::vector<std::string>{});  // nor a temporary file
}

}  // namespace
}  // namespace setuptest
