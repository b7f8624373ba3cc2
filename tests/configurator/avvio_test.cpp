// The program from start-up to the orderly stop: the version query, the main menu's keys, the
// fatal start-up failures, the unit on either port. The simulated unit answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/ZEDRA.h"
#include "banco.h"
#include "linea.h"
#include "pc/bgi/graphics.h"
#include "tests/support/case_name.h"

namespace prova {
namespace {

using namespace std::chrono_literals;

const Byte kDisconnessione{0x09, 0x09};

bool Contiene(const Byte& tutto, const Byte& parte) {
  return std::search(tutto.begin(), tutto.end(), parte.begin(), parte.end()) != tutto.end();
}

bool Termina(const Byte& tutto, const Byte& fine) {
  return tutto.size() >= fine.size() && std::equal(fine.begin(), fine.end(), tutto.end() - fine.size());
}

int Programma() { return zedra::main(); }

// The version query against exact answers: refusals "|" followed by a second byte, as the
// answer wait needs two bytes before it looks at the first.
struct CasoVersione {
  const char* nome;
  std::vector<Byte> prime;  // answers to the first requests, in order
  std::uint32_t hw_ver;
  int richieste;
};

class Versione : public testing::TestWithParam<CasoVersione> {};

TEST_P(Versione, QueryGivesTheVersionOrZero) {
  const CasoVersione& c = GetParam();
  Banco banco;
  const Byte richiesta{0x12, 0x12};
  banco.centralina().avvio_sano(ZEDRA_CLIENTE, 7);
  for (const Byte& r : c.prime) banco.centralina().prossime(richiesta, r);
  banco.esegui([&] {
    ApriLinea();
    zedra::ChiediHWV();
    return 0;
  });
  EXPECT_EQ(zedra::hw_ver, c.hw_ver);
  EXPECT_EQ(banco.centralina().quante(richiesta), c.richieste);
}

const Byte kRifiuto{0x7C, 0x7C};
const Byte kMuta{};

INSTANTIATE_TEST_SUITE_P(
    Risposte, Versione,
    testing::Values(CasoVersione{"answered", {}, 7, 1},
                    CasoVersione{"three_refusals", {kRifiuto, kRifiuto, kRifiuto}, 7, 4},
                    CasoVersione{"four_refusals", {kRifiuto, kRifiuto, kRifiuto, kRifiuto}, 0, 4},
                    CasoVersione{"refusals_not_in_a_row", {kRifiuto, kRifiuto, kRifiuto, {0x55, 0x55}, kRifiuto}, 7, 6},
                    CasoVersione{"bad_checksum_once", {{0x82, 0x07, 0x88}}, 7, 2},
                    CasoVersione{"silent_twenty_times", std::vector<Byte>(20, kMuta), 7, 21},
                    CasoVersione{"silent", std::vector<Byte>(21, kMuta), 0, 21},
                    CasoVersione{"garbage_for_ever", std::vector<Byte>(200, {0x55, 0x55}), 0,
                                 zedra::max_tentativi_non_contati}),
    test_support::CaseName());

// The version line, white, at x = 639 - 8 * (length + 5), y = 463.
struct CasoRiga {
  std::uint8_t hw;
  const char* riga;
  int x;
};

class RigaVersione : public testing::TestWithParam<CasoRiga> {};

TEST_P(RigaVersione, StandsWhereItsLengthPutsIt) {
  const CasoRiga& c = GetParam();
  Banco banco(0, Peer::simulata);
  ASSERT_EQ(banco.unita().apply("hw=" + std::to_string(c.hw)).error(), "");
  pc::Framebuffer menu;
  banco.alla_prossima_attesa([&] {
    menu = banco.video().graphics;
    banco.tastiera().press('q');
  });
  EXPECT_EQ(banco.esegui(Programma), 0);
  const pc::Framebuffer atteso = TestoDisegnato(c.riga, c.x, 463, bgi::DEFAULT_FONT, 1, bgi::LEFT_TEXT, bgi::TOP_TEXT);
  EXPECT_FALSE(PuntiDiColore(atteso, bgi::WHITE).empty());
  EXPECT_EQ(PuntiDiColore(menu, bgi::WHITE), PuntiDiColore(atteso, bgi::WHITE));
}

INSTANTIATE_TEST_SUITE_P(Versioni, RigaVersione,
                         testing::Values(CasoRiga{0, "HW V. 0.00     SW V. 1.01", 399},
                                         CasoRiga{3, "HW V. 3.00     SW V. 1.01", 399},
                                         CasoRiga{12, "HW V. 12.00     SW V. 1.01", 391},
                                         CasoRiga{255, "HW V. 255.00     SW V. 1.01", 383}),
                         [](const auto& info) { return "hw_" + std::to_string(info.param.hw); });

// The main menu's keys. Each step is the keys pressed at one key wait; at every later wait
// the screen is either the menu as first drawn or something else (an entry's screen).
struct CasoTasti {
  const char* nome;
  std::vector<Byte> passi;
  std::vector<bool> menu_dopo;  // per wait after the first: the menu is shown unchanged
  std::vector<unsigned> toni;
};

class TastiMenu : public testing::TestWithParam<CasoTasti> {};

TEST_P(TastiMenu, ActBeepOrQuit) {
  const CasoTasti& c = GetParam();
  Banco banco(0, Peer::simulata);
  std::vector<pc::Framebuffer> schermi;
  std::size_t disconnessioni_prima = 0;
  for (const Byte& tasti : c.passi)
    banco.alla_prossima_attesa([&, tasti] {
      schermi.push_back(banco.video().graphics);
      disconnessioni_prima = banco.registro().inviati(1).size();
      for (std::uint8_t t : tasti) banco.tastiera().press(t);
    });
  EXPECT_EQ(banco.esegui(Programma), 0);
  ASSERT_EQ(schermi.size(), c.passi.size());
  ASSERT_EQ(c.menu_dopo.size() + 1, schermi.size());
  for (std::size_t i = 0; i < c.menu_dopo.size(); ++i)
    EXPECT_EQ(schermi[i + 1].pixels == schermi[0].pixels, c.menu_dopo[i]) << "wait " << i + 2;

  std::vector<unsigned> toni;
  for (const pc::Tone& t : banco.altoparlante().log()) {
    if (t.hz == 0) continue;
    toni.push_back(t.hz);
    EXPECT_GE(t.duration, 50ms);
    EXPECT_LT(t.duration, 51ms);
  }
  EXPECT_EQ(toni, c.toni);

  // The stop: text mode, a blank text screen, and the disconnection as the last request.
  EXPECT_EQ(banco.video().mode, pc::VideoMode::text);
  EXPECT_EQ(banco.testo(1, 12, 80), std::string(80, ' '));
  const Byte inviati = banco.registro().inviati(1);
  EXPECT_TRUE(Termina(inviati, kDisconnessione));
  EXPECT_EQ(inviati.size() - disconnessioni_prima, kDisconnessione.size());
}

constexpr std::uint8_t kEsc = 27;

INSTANTIATE_TEST_SUITE_P(
    Tasti, TastiMenu,
    testing::Values(CasoTasti{"q", {{'q'}}, {}, {}}, CasoTasti{"Q", {{'Q'}}, {}, {}},
                    CasoTasti{"other_key_beeps", {{'5'}, {'q'}}, {true}, {222}},
                    CasoTasti{"several_beeps", {{'a', ' '}, {'Q'}}, {true}, {4 * 97 + 10, 4 * 32 + 10}},
                    CasoTasti{"extended_key_two_beeps", {{0, 72}, {'q'}}, {true}, {10, 298}},
                    CasoTasti{"scan_code_acts_as_Q", {{0, 81}}, {}, {10}},
                    CasoTasti{"key_1_with_a_key_behind", {{'1', kEsc}, {'q'}}, {true}, {4 * kEsc + 10}},
                    CasoTasti{"key_2", {{'2'}, {kEsc}, {'q'}}, {false, true}, {}},
                    CasoTasti{"key_3", {{'3'}, {kEsc}, {'q'}}, {false, true}, {}},
                    CasoTasti{"key_4", {{'4'}, {kEsc}, {'q'}}, {false, true}, {}}),
    test_support::CaseName());

// Keys typed before the menu is up wait through the start-up and act on the menu.
TEST(Avvio, KeysTypedDuringStartUpReachTheMenu) {
  Banco banco(0, Peer::simulata);
  banco.tastiera().press('5');
  banco.tastiera().press('q');
  EXPECT_EQ(banco.esegui(Programma), 0);
  EXPECT_EQ(zedra::hw_ver, unit::Unit::kDefaultHardwareVersion);
  ASSERT_EQ(banco.altoparlante().log().size(), 1u);
  EXPECT_EQ(banco.altoparlante().log()[0].hz, 222u);
  EXPECT_TRUE(Termina(banco.registro().inviati(1), kDisconnessione));
}

TEST(Avvio, UnitOnTheSecondPortIsFound) {
  Banco banco(1, Peer::simulata);
  bool grafica = false;
  banco.alla_prossima_attesa([&] {
    grafica = banco.video().mode == pc::VideoMode::graphics;
    banco.tastiera().press('q');
  });
  EXPECT_EQ(banco.esegui(Programma), 0);
  EXPECT_TRUE(grafica);
  const Byte com1 = banco.registro().inviati(1), com2 = banco.registro().inviati(2);
  EXPECT_TRUE(Contiene(com1, {0x0A, 0x0A}));
  EXPECT_FALSE(Contiene(com1, {0x01, 0x01}));
  EXPECT_TRUE(Contiene(com2, {0x0A, 0x0A, 0x01, 0x01, 0x12, 0x12}));
  EXPECT_TRUE(Termina(com2, kDisconnessione));
  EXPECT_EQ(zedra::hw_ver, unit::Unit::kDefaultHardwareVersion);
}

}  // namespace
}  // namespace prova
