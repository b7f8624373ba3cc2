// The configurator programs run headless through their machine options and a script, checked
// on what they leave behind: exit status, transcript, tone log, screen shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "headless_run.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

constexpr int kGiallo = 14, kRossoChiaro = 12, kBianco = 15, kBlu = 1;

std::string Line(const std::string& testo, int n) {
  std::istringstream in(testo);
  std::string riga;
  for (int i = 0; i < n && std::getline(in, riga); ++i) {
  }
  return riga;
}

// A line of the text screen: the text from column 5, blanks to column 80.
std::string RigaDa5(const std::string& testo) { return "    " + testo + std::string(76 - testo.size(), ' '); }

int Conta(const std::vector<std::string>& righe, const std::string& riga) {
  return static_cast<int>(std::count(righe.begin(), righe.end(), riga));
}

struct CasoLingua {
  const char* nome;
  const char* programma;
};

class Menu : public testing::TestWithParam<CasoLingua> {};

// The main menu at the coordinates of its layout: the yellow frames from the screen's edge to
// (30, 160)-(609, 449), the light-red title frame (24, 40)-(615, 100) with the title centred
// in it and " Q. QUIT" at y 420 below, the white version line from x 399 on the row at y 463.
TEST_P(Menu, ScreenShotShowsTheLayout) {
  HeadlessRun e;
  const int stato = e.run(GetParam().programma, {"--com1=sim", "--drive=C=" + e.drive_c()},
                          "idle\nshot " + e.path("menu.png") + "\nkey q\n");
  ASSERT_EQ(stato, 0) << e.file("stderr.txt");
  const Shot s = read_png(e.path("menu.png"));
  ASSERT_EQ(s.width, 640);
  ASSERT_EQ(s.height, 480);
  EXPECT_EQ(bounding_box(s, kGiallo), (std::array<int, 4>{0, 0, 639, 479}));
  for (int x = 30; x <= 609; ++x) EXPECT_EQ(s.at(x, 160), kGiallo) << x;
  for (int y = 160; y <= 449; ++y) EXPECT_EQ(s.at(609, y), kGiallo) << y;
  EXPECT_EQ(bounding_box(s, kRossoChiaro), (std::array<int, 4>{24, 40, 615, 427}));
  EXPECT_EQ(s.at(24, 100), kRossoChiaro);
  EXPECT_EQ(s.at(615, 40), kRossoChiaro);
  // The title inside its frame, centred on x 319, its top at y 50.
  Shot titolo = s;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (x <= 24 || x >= 615 || y <= 40 || y >= 100) titolo.colours[static_cast<std::size_t>(y * s.width + x)] = kBlu;
  const auto r = bounding_box(titolo, kRossoChiaro);
  EXPECT_GE(r[1], 50);
  EXPECT_LE(std::abs((r[0] + r[2]) / 2 - 319), 3);
  const auto v = bounding_box(s, kBianco);
  EXPECT_EQ(v[0], 399);
  EXPECT_EQ(v[1], 463);
  EXPECT_LE(v[2], 399 + 25 * 8 - 1);
  EXPECT_LE(v[3], 470);
}

INSTANTIATE_TEST_SUITE_P(Lingue, Menu,
                         testing::Values(CasoLingua{"en", CONFIGURATOR_EN}, CasoLingua{"it", CONFIGURATOR_IT}),
                         test_support::CaseName());

TEST(Menu, LanguagesDifferInTheirTextsOnly) {
  HeadlessRun en, it;
  ASSERT_EQ(en.run(CONFIGURATOR_EN, {"--com1=sim", "--drive=C=" + en.drive_c()},
                   "idle\nshot " + en.path("m.png") + "\nkey q\n"),
            0);
  ASSERT_EQ(it.run(CONFIGURATOR_IT, {"--com1=sim", "--drive=C=" + it.drive_c()},
                   "idle\nshot " + it.path("m.png") + "\nkey q\n"),
            0);
  EXPECT_NE(en.file("m.png"), it.file("m.png"));
  EXPECT_EQ(en.transcript(), it.transcript());
}

struct CasoUscita {
  const char* nome;
  const char* tasto;
};

class Uscita : public testing::TestWithParam<CasoUscita> {};

// "q" and "Q": the disconnection 09 09, acknowledged, is the last exchange; exit status 0.
TEST_P(Uscita, SendsTheDisconnection) {
  HeadlessRun e;
  const int stato = e.run(CONFIGURATOR_EN, {"--com1=sim", "--drive=C=" + e.drive_c()},
                          std::string("idle\nkey ") + GetParam().tasto + "\n");
  EXPECT_EQ(stato, 0);
  const auto t = e.transcript();
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[t.size() - 2], "COM1 TX 09 09");
  EXPECT_EQ(t.back(), "COM1 RX 82 82");
  EXPECT_EQ(Conta(t, "COM1 TX 09 09"), 1);
}

INSTANTIATE_TEST_SUITE_P(Tasti, Uscita, testing::Values(CasoUscita{"lower", "q"}, CasoUscita{"upper", "Q"}),
                         test_support::CaseName());

// Any other key beeps at 4 * code + 10 Hz for 50 ms; an arrow beeps twice, for its 0 and for
// its scan code.
TEST(Menu, OtherKeysBeep) {
  HeadlessRun e;
  ASSERT_EQ(e.run(CONFIGURATOR_EN, {"--com1=sim", "--drive=C=" + e.drive_c()}, "idle\nkey 5 Up\nidle\nkey q\n"), 0);
  std::istringstream in(e.file("tones.txt"));
  std::vector<std::pair<unsigned, double>> toni;
  double inizio, durata;
  unsigned hz;
  while (in >> inizio >> hz >> durata) toni.emplace_back(hz, durata);
  ASSERT_EQ(toni.size(), 3u);
  const unsigned attesi[3] = {222, 10, 298};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(toni[i].first, attesi[i]);
    EXPECT_GE(toni[i].second, 50.0);
    EXPECT_LT(toni[i].second, 51.0);
  }
}

// The unit on the second port: the first port's probe goes unanswered, the second is used for
// everything after it.
TEST(Porte, UnitOnCom2IsFound) {
  HeadlessRun e;
  const int stato = e.run(CONFIGURATOR_EN, {"--com1=none", "--com2=sim", "--drive=C=" + e.drive_c()}, "idle\nkey q\n");
  EXPECT_EQ(stato, 0);
  const std::vector<std::string> attese{"COM1 TX 0A 0A",    "COM2 TX 0A 0A", "COM2 RX 82",
                                        "COM2 TX 01 01",    "COM2 RX 2A 2A", "COM2 TX 12 12",
                                        "COM2 RX 82 03 85", "COM2 TX 09 09", "COM2 RX 82 82"};
  EXPECT_EQ(e.transcript(), attese);
}

// Four refusals of the version query in a row: the menu shows hardware version 0, exactly as
// for a unit that reports 0.
TEST(Versione, FourRefusalsShowVersionZero) {
  HeadlessRun rifiuti, zero;
  ASSERT_EQ(rifiuti.run(CONFIGURATOR_EN, {"--com1=sim", "--unit=refuse-hw=4", "--drive=C=" + rifiuti.drive_c()},
                        "idle\nshot " + rifiuti.path("m.png") + "\nkey q\n"),
            0);
  ASSERT_EQ(zero.run(CONFIGURATOR_EN, {"--com1=sim", "--unit=hw=0", "--drive=C=" + zero.drive_c()},
                     "idle\nshot " + zero.path("m.png") + "\nkey q\n"),
            0);
  EXPECT_EQ(Conta(rifiuti.transcript(), "COM1 TX 12 12"), 4);
  EXPECT_EQ(read_png(rifiuti.path("m.png")).colours, read_png(zero.path("m.png")).colours);
}

// Fatal start-up failures: the message on the text screen, exit status 1 after a key, no
// disconnection.
struct CasoFallimento {
  const char* nome;
  const char* programma;
  bool senza_driver;  // drive C without the graphics driver directory; else no unit at all
  const char* messaggio;
  const char* premere;
};

class Fallimento : public testing::TestWithParam<CasoFallimento> {};

TEST_P(Fallimento, ShowsTheMessageAndExitsWith1) {
  const CasoFallimento& c = GetParam();
  HeadlessRun e;
  std::vector<std::string> opzioni;
  if (c.senza_driver)
    opzioni = {"--com1=sim", "--drive=C=" + e.empty_drive()};
  else
    opzioni = {"--com1=none", "--com2=none", "--drive=C=" + e.drive_c()};
  const int stato = e.run(c.programma, opzioni, "idle\nshot " + e.path("s.txt") + "\nkey Space\n");
  EXPECT_EQ(stato, 1);
  const std::string schermo = e.file("s.txt");
  EXPECT_EQ(Line(schermo, 12), RigaDa5(c.messaggio));
  EXPECT_EQ(Line(schermo, 14), RigaDa5(c.premere));
  EXPECT_EQ(Conta(e.transcript(), "COM1 TX 09 09"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Avvio, Fallimento,
    testing::Values(CasoFallimento{"graphics_en", CONFIGURATOR_EN, true, "IMPOSSIBLE TO INITIALIZE GRAPHIC MODE",
                                   "Press any key to continue"},
                    CasoFallimento{"graphics_it", CONFIGURATOR_IT, true,
                                   "IMPOSSIBILE INIZIALIZZARE LA MODALITA' GRAFICA", "Premere un tasto per continuare"},
                    CasoFallimento{"no_port_en", CONFIGURATOR_EN, false, "Impossible to connect.....",
                                   "Press any key to continue"},
                    CasoFallimento{"no_port_it", CONFIGURATOR_IT, false, "Impossibile connettersi.....",
                                   "Premere un tasto per continuare"}),
    test_support::CaseName());

}  // namespace
}  // namespace e2e
