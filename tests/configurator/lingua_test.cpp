// What the user reads, in the language of the build this test is linked with: the main menu
// and the start-up messages. Built once per language.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "LIBRARY/ZEDRA.h"
#include "banco.h"
#include "pc/bgi/graphics.h"
#include "tests/support/case_name.h"

namespace prova {
namespace {

using namespace std::chrono_literals;

struct Lingua {
  const char* titolo;
  const char* voci[4];
  const char* uscita;
  const char* connessione;
  const char* impossibile;
  const char* grafica;
  const char* premere;
  const char* memoria;
};

#ifdef ZEDRA_LINGUA_IT
const Lingua kLingua{
    "SONDA LAMBDA AUTOREGISTRANTE",
    {"VISUALIZZAZIONE PARAMETRI", "MENU DI CONFIGURAZIONE VETTURA", "MENU DI DIAGNOSI", "GESTIONE FILE"},
    " Q. USCITA",
    "CONNESSIONE CON LA CENTRALINA, ATTENDERE ....",
    "Impossibile connettersi.....",
    "IMPOSSIBILE INIZIALIZZARE LA MODALITA' GRAFICA",
    "Premere un tasto per continuare",
    "Errore: Memoria Insufficiente"};
#else
const Lingua kLingua{"SELF-ADJUSTING LAMBDA SENSOR",
                     {"PARAMETER DISPLAY", "CAR CONFIGURATION MENU", "DIAGNOSIS MENU", "FILE MANAGEMENT"},
                     " Q. QUIT",
                     "CONNECTING TO UNIT, WAIT ....",
                     "Impossible to connect.....",
                     "IMPOSSIBLE TO INITIALIZE GRAPHIC MODE",
                     "Press any key to continue",
                     "Error: Insufficient Memory"};
#endif

using Insieme = std::set<std::pair<int, int>>;

void Aggiungi(Insieme& insieme, const Punti& punti) { insieme.insert(punti.begin(), punti.end()); }

void AggiungiContorno(Insieme& insieme, int x1, int y1, int x2, int y2) {
  for (int x = x1; x <= x2; ++x) insieme.insert({x, y1}), insieme.insert({x, y2});
  for (int y = y1; y <= y2; ++y) insieme.insert({x1, y}), insieme.insert({x2, y});
}

void AggiungiTesto(Insieme& insieme, const char* testo, int x, int y, int font, int dimensione, int h, int v) {
  Aggiungi(insieme, PuntiDiColore(TestoDisegnato(testo, x, y, font, dimensione, h, v), bgi::WHITE));
}

Insieme Colore(const pc::Framebuffer& schermo, int colore) {
  Punti p = PuntiDiColore(schermo, colore);
  return {p.begin(), p.end()};
}

// The whole menu, colour by colour, from its layout: title and its frame, the two yellow frames,
// the four numbered entries, the quit line, the version line; blue everywhere else.
TEST(Lingua, MainMenuShowsTheBuildsTexts) {
  Banco banco(0, Peer::simulata);
  pc::Framebuffer menu;
  banco.alla_prossima_attesa([&] {
    menu = banco.video().graphics;
    banco.tastiera().press('q');
  });
  ASSERT_EQ(banco.esegui([] { return zedra::main(); }), 0);

  Insieme rosso, giallo, bianco;
  AggiungiTesto(rosso, kLingua.titolo, 319, 50, bgi::TRIPLEX_FONT, 0, bgi::CENTER_TEXT, bgi::TOP_TEXT);
  AggiungiContorno(rosso, 24, 40, 615, 100);
  AggiungiTesto(rosso, kLingua.uscita, 40, 420, bgi::DEFAULT_FONT, 1, bgi::LEFT_TEXT, bgi::TOP_TEXT);
  AggiungiContorno(giallo, 30, 160, 609, 449);
  AggiungiContorno(giallo, 0, 0, 639, 479);
  for (int i = 0; i < 4; ++i) {
    const std::string numero = std::to_string(i + 1) + ". ";
    AggiungiTesto(giallo, numero.c_str(), 40, 180 + 30 * i, bgi::DEFAULT_FONT, 1, bgi::LEFT_TEXT, bgi::TOP_TEXT);
    AggiungiTesto(giallo, kLingua.voci[i], 64, 180 + 30 * i, bgi::DEFAULT_FONT, 1, bgi::LEFT_TEXT, bgi::TOP_TEXT);
  }
  AggiungiTesto(bianco, "HW V. 3.00     SW V. 1.01", 399, 463, bgi::DEFAULT_FONT, 1, bgi::LEFT_TEXT, bgi::TOP_TEXT);

  EXPECT_EQ(Colore(menu, bgi::LIGHTRED), rosso);
  EXPECT_EQ(Colore(menu, bgi::YELLOW), giallo);
  EXPECT_EQ(Colore(menu, bgi::WHITE), bianco);
  EXPECT_EQ(Colore(menu, bgi::BLUE).size(), 640u * 480u - rosso.size() - giallo.size() - bianco.size());
}

// A fatal start-up failure: its message and the key prompt on the text screen, a key, exit
// code 1; only a unit that answered the handshake wrongly is sent the disconnection. The
// handshake's message is the shared module's, English in every build.
struct CasoFallimento {
  const char* nome;
  std::function<void(Banco&)> prepara;
  const char* messaggio;
  const char* premere;
  bool tocca_la_linea;  // something was sent to the unit
  bool disconnette;
};

class Fallimento : public testing::TestWithParam<CasoFallimento> {};

TEST_P(Fallimento, ShowsTheMessageAndExitsWith1) {
  const CasoFallimento& c = GetParam();
  Banco banco(0, Peer::simulata);
  c.prepara(banco);
  std::string riga12, riga14;
  banco.alla_prossima_attesa([&] {
    riga12 = banco.testo(1, 12, 80);
    riga14 = banco.testo(1, 14, 80);
    banco.tastiera().press(' ');
  });
  EXPECT_EQ(banco.esegui([] { return zedra::main(); }), 1);
  EXPECT_EQ(banco.attese(), 1);
  auto riga = [](const std::string& testo) { return "    " + testo + std::string(76 - testo.size(), ' '); };
  EXPECT_EQ(riga12, riga(c.messaggio));
  EXPECT_EQ(riga14, riga(c.premere));
  EXPECT_EQ(banco.video().mode, pc::VideoMode::text);
  const Byte inviati = banco.registro().inviati(1);
  EXPECT_EQ(!inviati.empty(), c.tocca_la_linea);
  const Byte disconnessione{0x09, 0x09};
  const bool disconnessa =
      std::search(inviati.begin(), inviati.end(), disconnessione.begin(), disconnessione.end()) != inviati.end();
  EXPECT_EQ(disconnessa, c.disconnette);
}

INSTANTIATE_TEST_SUITE_P(
    Avvio, Fallimento,
    testing::Values(CasoFallimento{"graphics_driver_missing", [](Banco& b) { b.senza_driver_grafico(); },
                                   kLingua.grafica, kLingua.premere, true, false},
                    CasoFallimento{"no_port_answers",
                                   [](Banco& b) { ASSERT_EQ(b.unita().apply("probe=0").error(), ""); },
                                   kLingua.impossibile, kLingua.premere, true, false},
                    CasoFallimento{"unit_rejected",
                                   [](Banco& b) { ASSERT_EQ(b.unita().apply("customer=7").error(), ""); },
                                   "CONNECTION ERROR !", "Press any key to continue", true, true},
                    CasoFallimento{"no_memory_for_the_driver", [](Banco& b) { b.heap().fail_after(0); },
                                   kLingua.memoria, kLingua.premere, false, false}),
    test_support::CaseName());

// With nothing answering on either port the search takes its four sweeps of two probes, each
// more than 3 and at most 4 seconds, while the connecting message is up.
TEST(Lingua, PortSearchWithoutUnitShowsTheConnectingMessage) {
  Banco banco(0, Peer::simulata);
  ASSERT_EQ(banco.unita().apply("probe=0").error(), "");
  std::string durante;
  const std::string atteso = kLingua.connessione;
  banco.eventi().schedule(pc::Micros(10s), [&] { durante = banco.testo(20, 12, 61); });
  pc::Micros fine{0};
  banco.alla_prossima_attesa([&] {
    fine = banco.adesso();
    banco.tastiera().press(' ');
  });
  EXPECT_EQ(banco.esegui([] { return zedra::main(); }), 1);
  EXPECT_EQ(durante, atteso + std::string(61 - atteso.size(), ' '));
  EXPECT_GT(fine, pc::Micros(24s));
  EXPECT_LE(fine, pc::Micros(33s));
  Byte sonde;
  for (int i = 0; i < 4; ++i) sonde.insert(sonde.end(), {0x0A, 0x0A});
  EXPECT_EQ(banco.registro().inviati(1), sonde);
  EXPECT_EQ(banco.registro().inviati(2), sonde);
}

}  // namespace
}  // namespace prova
