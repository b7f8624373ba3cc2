// The diagnosis menu against the simulated unit: the watches as the unit reports them, the
// highlight, switching a watch, the clearing window, a unit that stops answering, and what
// the screen shows at each step. Built once per language.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "LIBRARY/DIAGNOSI.h"
#include "banco.h"
#include "linea.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"
#include "tests/support/case_name.h"

namespace prova {
namespace {

struct Testi {
  const char* voci[4];
  const char* disabilitato;
  const char* errore;
  const char* titolo;
  const char* esc;
  const char* colonna_voci;
  const char* colonna_stati;
  const char* esegui;
};

#ifdef ZEDRA_LINGUA_IT
const Testi kTesti{
    {"SONDA NON FUNZIONANTE", "TROPPO TEMPO IN RICCO", "TROPPO TEMPO IN MAGRO", "CANCELLAZIONE DIAGNOSI"},
    "DISABILITATO",
    "ERRORE",
    "MENU DI DIAGNOSI",
    "Premere <ESC> per uscire",
    "TIPO DI DIAGNOSI",
    "DIAGNOSI",
    "ESEGUI CANCELLAZIONE"};
#else
const Testi kTesti{{"SENSOR NOT WORKING", "TOO LONG ON RICH MIXTURE", "TOO LONG ON LEAN MIXTURE", "DIAGNOSIS DELETION"},
                   "DISABLED",
                   "ERROR",
                   "DIAGNOSIS MENU",
                   "Press <ESC> to quit",
                   "DIAGNOSIS TIME",
                   "DIAGNOSIS",
                   "RUN DELETION"};
#endif

// What a state field can show; "?" for anything else.
enum class Stato { vuoto, ok, errore, disabilitato, altro };

const char* Testo(Stato s) {
  switch (s) {
    case Stato::vuoto: return "";
    case Stato::ok: return "OK";
    case Stato::errore: return kTesti.errore;
    case Stato::disabilitato: return kTesti.disabilitato;
    default: return "?";
  }
}

constexpr std::uint8_t kInvio = 13, kEsc = 27;
const Byte kSu{0, 72}, kGiu{0, 80};

Byte Seleziona(std::uint8_t cella) { return {6, cella, static_cast<std::uint8_t>(6 + cella)}; }
Byte Scrivi(std::uint8_t v) { return {5, v, static_cast<std::uint8_t>(5 + v)}; }
const Byte kLeggi{4, 4};
const Byte kEntrata{6, 0x41, 0x47, 4, 4, 6, 0x42, 0x48, 4, 4, 6, 0x43, 0x49, 4, 4};

int Alto(int r) { return 92 + 25 * r; }
int Basso(int r) { return 106 + 25 * r; }

// The state shown in the state field of row r, in cyan at (410, 100 + 25r).
Stato StatoMostrato(const pc::Framebuffer& s, int r) {
  const Punti ciano = PuntiDiColore(s, bgi::CYAN, 406, Alto(r), 610, Basso(r));
  for (Stato st : {Stato::vuoto, Stato::ok, Stato::errore, Stato::disabilitato})
    if (ciano == Scritta(Testo(st), 410, 100 + 25 * r, bgi::LEFT_TEXT, 406, Alto(r), 610, Basso(r))) return st;
  return Stato::altro;
}

// The highlighted rows: the cyan bar (26, 92 + 25r)-(314, 106 + 25r) under the yellow item.
std::vector<int> RigheEvidenziate(const pc::Framebuffer& s) {
  std::vector<int> righe;
  for (int r = 0; r < 4; ++r) {
    const Punti giallo = PuntiDiColore(s, bgi::YELLOW, 26, Alto(r), 314, Basso(r));
    EXPECT_EQ(giallo, Scritta(kTesti.voci[r], 30, 100 + 25 * r, bgi::LEFT_TEXT, 26, Alto(r), 314, Basso(r)))
        << "item text of row " << r;
    const std::size_t ciano = PuntiDiColore(s, bgi::CYAN, 26, Alto(r), 314, Basso(r)).size();
    // Nothing cyan just around the bar.
    EXPECT_TRUE(PuntiDiColore(s, bgi::CYAN, 25, Alto(r) - 1, 315, Alto(r) - 1).empty()) << "row " << r;
    EXPECT_TRUE(PuntiDiColore(s, bgi::CYAN, 25, Basso(r) + 1, 315, Basso(r) + 1).empty()) << "row " << r;
    EXPECT_TRUE(PuntiDiColore(s, bgi::CYAN, 25, Alto(r), 25, Basso(r)).empty()) << "row " << r;
    EXPECT_TRUE(PuntiDiColore(s, bgi::CYAN, 315, Alto(r), 315, Basso(r)).empty()) << "row " << r;
    if (ciano + giallo.size() == 289u * 15u) {
      righe.push_back(r);
    } else {
      EXPECT_EQ(ciano, 0u) << "row " << r;
    }
  }
  return righe;
}

// A visit of the menu on the simulated unit. Each step is one key wait: the screen is kept,
// the unit setting (if any) applied, then the keys pressed.
class Visita {
 public:
  explicit Visita(const std::vector<const char*>& impostazioni) : banco_(0, Peer::simulata) {
    for (const char* i : impostazioni) {
      EXPECT_EQ(banco_.unita().apply(i).error(), "") << i;
    }
  }
  void passo(const Byte& tasti, const char* unita = nullptr) {
    banco_.alla_prossima_attesa([this, tasti, unita] {
      schermi.push_back(banco_.video().graphics);
      if (unita != nullptr) {
        EXPECT_EQ(banco_.unita().apply(unita).error(), "") << unita;
      }
      for (std::uint8_t t : tasti) banco_.tastiera().press(t);
    });
  }
  void esegui() {
    std::size_t dopo_sonda = 0;
    const int esito = banco_.esegui([&] {
      ApriLinea();
      AvviaGrafica();
      bgi::setbkcolor(bgi::BLUE);
      dopo_sonda = banco_.registro().inviati(1).size();
      zedra::MenuDiDiagnosi();
      return 0;
    });
    EXPECT_EQ(esito, 0);
    const Byte tutti = banco_.registro().inviati(1);
    inviati.assign(tutti.begin() + static_cast<long>(dopo_sonda), tutti.end());
  }
  const unit::Memory& memoria() { return banco_.unita().memory(); }
  Banco& banco() { return banco_; }

  std::vector<pc::Framebuffer> schermi;
  Byte inviati;  // what the menu sent (after the probe)

 private:
  Banco banco_;
};

// Entry: the three watches read in order, each state from the unit's two bytes (the first 0
// while the watch is on; the second, for the sensor watch only, a recorded fault), whatever
// an earlier visit left; the clearing row shows nothing.
struct CasoEntrata {
  const char* nome;
  std::vector<const char*> unita;
  Stato stati[3];
  std::int8_t accese[3];
};

class DiagnosiEntrata : public testing::TestWithParam<CasoEntrata> {};

TEST_P(DiagnosiEntrata, ShowsTheWatchesAsTheUnitReportsThem) {
  const CasoEntrata& c = GetParam();
  // A visit that switches every watch off first: the states come from the unit again.
  zedra::stato[0] = zedra::stato[1] = zedra::stato[2] = 1;
  Visita v(c.unita);
  v.passo({kEsc});
  v.esegui();
  EXPECT_EQ(v.inviati, kEntrata);
  ASSERT_EQ(v.schermi.size(), 1u);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(StatoMostrato(v.schermi[0], r), c.stati[r]) << "row " << r;
    EXPECT_EQ(zedra::stato[r], c.accese[r]) << "row " << r;
  }
  EXPECT_EQ(StatoMostrato(v.schermi[0], 3), Stato::vuoto);
  EXPECT_EQ(zedra::stato[3], 0);
}

INSTANTIATE_TEST_SUITE_P(Guardie, DiagnosiEntrata,
                         testing::Values(CasoEntrata{"factory", {}, {Stato::ok, Stato::ok, Stato::ok}, {1, 1, 1}},
                                         CasoEntrata{"sensor_fault_recorded",
                                                     {"diag:41=00,01", "diag:42=01,00", "diag:43=00,07"},
                                                     {Stato::errore, Stato::disabilitato, Stato::ok},
                                                     {1, 0, 1}},
                                         CasoEntrata{"off_with_a_record",
                                                     {"diag:41=01,01", "diag:42=00,09", "diag:43=05,00"},
                                                     {Stato::disabilitato, Stato::ok, Stato::disabilitato},
                                                     {0, 1, 0}}),
                         test_support::CaseName());

// The highlight: Up and Down (as extended keys or as their second code alone) move it, not
// past the first or the last row; other keys do nothing.
struct CasoEvidenza {
  const char* nome;
  std::vector<Byte> passi;
  std::vector<int> righe;  // highlighted row at each wait after the first
};

class DiagnosiEvidenza : public testing::TestWithParam<CasoEvidenza> {};

TEST_P(DiagnosiEvidenza, FollowsUpAndDownWithinTheRows) {
  const CasoEvidenza& c = GetParam();
  Visita v({});
  for (const Byte& p : c.passi) v.passo(p);
  v.passo({kEsc});
  v.esegui();
  ASSERT_EQ(v.schermi.size(), c.righe.size() + 1);
  EXPECT_EQ(RigheEvidenziate(v.schermi[0]), std::vector<int>{0});
  for (std::size_t i = 0; i < c.righe.size(); ++i)
    EXPECT_EQ(RigheEvidenziate(v.schermi[i + 1]), std::vector<int>{c.righe[i]}) << "wait " << i + 2;
  EXPECT_EQ(v.inviati, kEntrata);  // moving sends nothing
}

INSTANTIATE_TEST_SUITE_P(Tasti, DiagnosiEvidenza,
                         testing::Values(CasoEvidenza{"up_on_the_first_row", {kSu}, {0}},
                                         CasoEvidenza{
                                             "down_to_the_last_and_past_it", {kGiu, kGiu, kGiu, kGiu}, {1, 2, 3, 3}},
                                         CasoEvidenza{"second_codes_alone", {{'P'}, {'P'}, {'H'}}, {1, 2, 1}},
                                         CasoEvidenza{"other_keys", {kGiu, {'x'}, {0, 77}, {' '}}, {1, 1, 1, 1}}),
                         test_support::CaseName());

// Enter on a watch switches it: the cell selected, then its new state written (1 on, 0 off);
// switching the sensor watch on reads its record again first.
struct CasoCambio {
  const char* nome;
  std::vector<const char*> unita;
  int riga;
  int invii;  // Enter pressed so many times on the row
  Byte dopo_entrata;
  Stato stato;
  std::int8_t acceso;
};

class DiagnosiCambio : public testing::TestWithParam<CasoCambio> {};

TEST_P(DiagnosiCambio, WritesTheNewStateAndShowsIt) {
  const CasoCambio& c = GetParam();
  Visita v(c.unita);
  for (int i = 0; i < c.riga; ++i) v.passo(kGiu);
  for (int i = 0; i < c.invii; ++i) v.passo({kInvio});
  v.passo({kEsc});
  v.esegui();
  EXPECT_EQ(v.inviati, Unisci({kEntrata, c.dopo_entrata}));
  EXPECT_EQ(StatoMostrato(v.schermi.back(), c.riga), c.stato);
  EXPECT_EQ(zedra::stato[c.riga], c.acceso);
  const auto cella = v.memoria().read_cell(static_cast<std::uint8_t>(0x41 + c.riga));
  EXPECT_EQ(cella.bytes[0] == 0, c.acceso == 1);
  EXPECT_EQ(RigheEvidenziate(v.schermi.back()), std::vector<int>{c.riga});
}

INSTANTIATE_TEST_SUITE_P(
    Guardie, DiagnosiCambio,
    testing::Values(
        CasoCambio{"sensor_off", {}, 0, 1, Unisci({Seleziona(0x41), Scrivi(0)}), Stato::disabilitato, 0},
        CasoCambio{"sensor_off_and_on_again_with_a_record",
                   {"diag:41=00,01"},
                   0,
                   2,
                   Unisci({Seleziona(0x41), Scrivi(0), Seleziona(0x41), kLeggi, Seleziona(0x41), Scrivi(1)}),
                   Stato::errore,
                   1},
        CasoCambio{"sensor_on_without_a_record",
                   {"diag:41=01,00"},
                   0,
                   1,
                   Unisci({Seleziona(0x41), kLeggi, Seleziona(0x41), Scrivi(1)}),
                   Stato::ok,
                   1},
        CasoCambio{"rich_off", {}, 1, 1, Unisci({Seleziona(0x42), Scrivi(0)}), Stato::disabilitato, 0},
        CasoCambio{
            "lean_on_record_not_shown", {"diag:43=01,01"}, 2, 1, Unisci({Seleziona(0x43), Scrivi(1)}), Stato::ok, 1}),
    test_support::CaseName());

// The clearing window on the last row: keys other than Enter and ESC beep and leave it open;
// Enter clears the unit's record (cell 0x40 selected, 5 written), ESC sends nothing. The
// screen comes back as it was, and a recorded sensor fault goes away once the unit cleared it.
struct CasoCancellazione {
  const char* nome;
  std::vector<Byte> tasti_finestra;  // one step each, the last closes the window
  Byte dopo_entrata;
  Stato stato;
  std::uint8_t registro;  // the sensor record in the unit afterwards
  std::vector<unsigned> toni;
};

class DiagnosiCancellazione : public testing::TestWithParam<CasoCancellazione> {};

TEST_P(DiagnosiCancellazione, ClearsOnlyAfterConfirmation) {
  const CasoCancellazione& c = GetParam();
  Visita v({"diag:41=00,01", "diag:42=00,01"});
  for (int i = 0; i < 3; ++i) v.passo(kGiu);
  v.passo({kInvio});
  for (const Byte& t : c.tasti_finestra) v.passo(t);
  v.passo({kEsc});
  v.esegui();
  EXPECT_EQ(v.inviati, Unisci({kEntrata, c.dopo_entrata}));
  EXPECT_EQ(v.memoria().read_cell(0x41).bytes[1], c.registro);
  EXPECT_EQ(v.memoria().read_cell(0x42).bytes[1], c.registro);

  ASSERT_EQ(v.schermi.size(), 4 + c.tasti_finestra.size() + 1);
  const pc::Framebuffer& prima = v.schermi[3];
  EXPECT_EQ(StatoMostrato(prima, 0), Stato::errore);
  for (std::size_t i = 4; i < 4 + c.tasti_finestra.size(); ++i) {
    const pc::Framebuffer& f = v.schermi[i];
    EXPECT_EQ(PuntiDiColore(f, bgi::WHITE, 150, 200, 475, 300).size(), 2u * (326 + 101 - 2) + 2u * (322 + 97 - 2))
        << "the two white frames, wait " << i + 1;
    EXPECT_EQ(f.get(151, 201), bgi::LIGHTGRAY);
    EXPECT_EQ(f.get(474, 299), bgi::LIGHTGRAY);
    EXPECT_EQ(PuntiDiColore(f, bgi::RED, 153, 203, 472, 215),
              Scritta(kTesti.voci[3], 312, 210, bgi::CENTER_TEXT, 153, 203, 472, 215));
    EXPECT_EQ(PuntiDiColore(f, bgi::RED, 153, 216, 472, 216).size(), 455u - 170u + 1u);
    EXPECT_EQ(PuntiDiColore(f, bgi::BLUE, 180, 245, 445, 259),
              Scritta(kTesti.esegui, 312, 253, bgi::CENTER_TEXT, 180, 245, 445, 259));
    const std::size_t blu = PuntiDiColore(f, bgi::BLUE, 180, 245, 445, 259).size();
    EXPECT_EQ(PuntiDiColore(f, bgi::CYAN, 180, 245, 445, 259).size(), 266u * 15u - blu);
  }
  // Back on the menu: everything as before the window, but the sensor's state field.
  const pc::Framebuffer& dopo = v.schermi.back();
  EXPECT_EQ(StatoMostrato(dopo, 0), c.stato);
  int diversi = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (!(x >= 406 && x <= 610 && y >= Alto(0) && y <= Basso(0)) && dopo.get(x, y) != prima.get(x, y)) ++diversi;
  EXPECT_EQ(diversi, 0);

  std::vector<unsigned> toni;
  for (const pc::Tone& t : v.banco().altoparlante().log())
    if (t.hz != 0) toni.push_back(t.hz);
  EXPECT_EQ(toni, c.toni);
}

INSTANTIATE_TEST_SUITE_P(
    Finestra, DiagnosiCancellazione,
    testing::Values(CasoCancellazione{"enter", {{kInvio}}, Unisci({Seleziona(0x40), Scrivi(5)}), Stato::ok, 0, {}},
                    CasoCancellazione{"esc", {{kEsc}}, {}, Stato::errore, 1, {}},
                    CasoCancellazione{"other_keys_beep_first",
                                      {{'x'}, {0, 72}, {kInvio}},
                                      Unisci({Seleziona(0x40), Scrivi(5)}),
                                      Stato::ok,
                                      0,
                                      {200, 200, 200}}),
    test_support::CaseName());

// The layout: the yellow frame and panel, the light-red title in its box, the ESC hint and
// the column headings.
TEST(DiagnosiDisegno, FramesTitleHintAndHeadings) {
  Visita v({});
  v.passo({kEsc});
  v.esegui();
  const pc::Framebuffer& s = v.schermi.at(0);
  EXPECT_EQ(GialloFuoriDalPannello(s), CorniciDelMenu());

  for (int x = 238; x <= 400; ++x) EXPECT_EQ(s.get(x, 11), bgi::LIGHTRED) << x;
  for (int y = 11; y <= 38; ++y) EXPECT_EQ(s.get(400, y), bgi::LIGHTRED) << y;
  EXPECT_EQ(PuntiDiColore(s, bgi::LIGHTRED, 239, 12, 399, 37),
            Scritta(kTesti.titolo, 319, 25, bgi::CENTER_TEXT, 239, 12, 399, 37));
  EXPECT_EQ(PuntiDiColore(s, bgi::LIGHTRED, 1, 460, 638, 478),
            Scritta(kTesti.esc, 30, 470, bgi::LEFT_TEXT, 1, 460, 638, 478));
  Punti colonne = Scritta(kTesti.colonna_voci, 70, 75, bgi::LEFT_TEXT, 1, 60, 420, 83);
  const Punti stati = Scritta(kTesti.colonna_stati, 430, 75, bgi::LEFT_TEXT, 421, 60, 638, 83);
  colonne.insert(colonne.end(), stati.begin(), stati.end());
  std::sort(colonne.begin(), colonne.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  EXPECT_EQ(PuntiDiColore(s, bgi::LIGHTRED, 1, 60, 638, 83), colonne);
}

// ESC leaves with the fill set to solid blue, whatever the screen used last.
TEST(DiagnosiDisegno, EscLeavesTheFillSolidBlue) {
  Banco banco(0, Peer::simulata);
  banco.alla_prossima_attesa([&] { banco.tastiera().press(kEsc); });
  banco.esegui([&] {
    ApriLinea();
    AvviaGrafica();
    zedra::MenuDiDiagnosi();
    bgi::bar(0, 0, 9, 9);
    return 0;
  });
  EXPECT_EQ(PuntiDiColore(banco.video().graphics, bgi::BLUE, 0, 0, 9, 9).size(), 100u);
}

// A unit that stops answering: the time-out screen for each exchange that gave up, no write
// to a cell whose selection failed, and no state taken from bytes that belong to an earlier
// answer or shown without the unit's acknowledgement.
TEST(DiagnosiSilenzio, SilentDuringEntryLeavesTheUnreadWatchesDisabled) {
  Visita v({"mute-after=3"});  // the probe, then the selection and read of the sensor watch
  v.passo({'k'});
  v.passo({'k'});
  v.passo({kEsc});
  v.esegui();
  EXPECT_EQ(v.inviati, Unisci({Seleziona(0x41), kLeggi, Ripeti(Seleziona(0x42), 21), Ripeti(Seleziona(0x43), 21)}));
  ASSERT_EQ(v.schermi.size(), 3u);
  EXPECT_TRUE(TimeOutMostrato(v.schermi[0]));
  EXPECT_TRUE(TimeOutMostrato(v.schermi[1]));
  EXPECT_EQ(StatoMostrato(v.schermi[2], 0), Stato::ok);
  EXPECT_EQ(StatoMostrato(v.schermi[2], 1), Stato::disabilitato);
  EXPECT_EQ(StatoMostrato(v.schermi[2], 2), Stato::disabilitato);
  EXPECT_EQ(RigheEvidenziate(v.schermi[2]), std::vector<int>{0});
}

struct CasoMuta {
  const char* nome;
  std::vector<Byte> tasti;  // up to the key that starts the exchange, pressed with the unit silent
  Byte dopo_entrata;
  int riga;
  Stato stato;
  int evidenziata;
};

class DiagnosiMuta : public testing::TestWithParam<CasoMuta> {};

TEST_P(DiagnosiMuta, KeepsTheStateTheUnitLastConfirmed) {
  const CasoMuta& c = GetParam();
  Visita v({"diag:41=00,01"});
  for (std::size_t i = 0; i + 1 < c.tasti.size(); ++i) v.passo(c.tasti[i]);
  v.passo(c.tasti.back(), "silent=1");
  v.passo({'k'}, "silent=0");  // the time-out screen
  v.passo({kEsc});
  v.esegui();
  EXPECT_EQ(v.inviati, Unisci({kEntrata, c.dopo_entrata}));
  const std::size_t n = v.schermi.size();
  ASSERT_GE(n, 2u);
  EXPECT_TRUE(TimeOutMostrato(v.schermi[n - 2]));
  const pc::Framebuffer& s = v.schermi[n - 1];
  EXPECT_FALSE(TimeOutMostrato(s));
  EXPECT_EQ(StatoMostrato(s, c.riga), c.stato);
  EXPECT_EQ(RigheEvidenziate(s), std::vector<int>{c.evidenziata});
  EXPECT_EQ(PuntiDiColore(s, bgi::LIGHTRED, 239, 12, 399, 37),
            Scritta(kTesti.titolo, 319, 25, bgi::CENTER_TEXT, 239, 12, 399, 37));
  EXPECT_EQ(v.memoria().read_cell(0x41).bytes[0], 0);  // still on
  EXPECT_EQ(v.memoria().read_cell(0x41).bytes[1], 1);  // still recorded
}

INSTANTIATE_TEST_SUITE_P(
    Scambi, DiagnosiMuta,
    testing::Values(
        CasoMuta{"switch", {{kInvio}}, Ripeti(Seleziona(0x41), 21), 0, Stato::errore, 0},
        CasoMuta{"clearing", {kGiu, kGiu, kGiu, {kInvio}, {kInvio}}, Ripeti(Seleziona(0x40), 21), 0, Stato::errore, 3}),
    test_support::CaseName());

// The same two exchanges with a unit that refuses them, or spoils the checksum of every answer:
// each request is repeated until a key is pressed, and the menu then shows, as after the
// time-out screen, the state the unit keeps.
struct CasoGuastoDiagnosi {
  const char* nome;
  const char* guasto;
  const char* rimedio;
};

class DiagnosiGuasto : public testing::TestWithParam<std::tuple<CasoMuta, CasoGuastoDiagnosi>> {};

TEST_P(DiagnosiGuasto, KeepsTheStateTheUnitLastConfirmed) {
  const CasoMuta& c = std::get<0>(GetParam());
  const CasoGuastoDiagnosi& g = std::get<1>(GetParam());
  Visita v({"diag:41=00,01"});
  for (std::size_t i = 0; i + 1 < c.tasti.size(); ++i) v.passo(c.tasti[i]);
  v.banco().alla_prossima_attesa([&] {
    v.schermi.push_back(v.banco().video().graphics);
    EXPECT_EQ(v.banco().unita().apply(g.guasto).error(), "");
    for (std::uint8_t t : c.tasti.back()) v.banco().tastiera().press(t);
    v.banco().premi_fra(pc::Micros{2'000'000}, 'x');
  });
  v.passo({kEsc}, g.rimedio);
  v.esegui();
  const Byte richiesta(c.dopo_entrata.begin(), c.dopo_entrata.begin() + 3);
  ASSERT_GT(v.inviati.size(), kEntrata.size() + 2 * richiesta.size());
  EXPECT_EQ(Byte(v.inviati.begin(), v.inviati.begin() + static_cast<long>(kEntrata.size())), kEntrata);
  const std::size_t ripetute = (v.inviati.size() - kEntrata.size()) / richiesta.size();
  EXPECT_EQ(v.inviati, Unisci({kEntrata, Ripeti(richiesta, static_cast<int>(ripetute))}));
  const pc::Framebuffer& s = v.schermi.back();
  EXPECT_EQ(StatoMostrato(s, c.riga), c.stato);
  EXPECT_EQ(RigheEvidenziate(s), std::vector<int>{c.evidenziata});
  EXPECT_EQ(v.memoria().read_cell(0x41).bytes[0], 0);  // still on
  EXPECT_EQ(v.memoria().read_cell(0x41).bytes[1], 1);  // still recorded
}

INSTANTIATE_TEST_SUITE_P(
    Scambi, DiagnosiGuasto,
    testing::Combine(
        testing::Values(CasoMuta{"switch", {{kInvio}}, Seleziona(0x41), 0, Stato::errore, 0},
                        CasoMuta{
                            "clearing", {kGiu, kGiu, kGiu, {kInvio}, {kInvio}}, Seleziona(0x40), 0, Stato::errore, 3}),
        testing::Values(CasoGuastoDiagnosi{"refused_until_a_key", "refuse=all", "refuse=0"},
                        CasoGuastoDiagnosi{"bad_checksum_until_a_key", "badsum=1000000", "badsum=0"})),
    [](const testing::TestParamInfo<std::tuple<CasoMuta, CasoGuastoDiagnosi>>& info) {
      return std::string(std::get<0>(info.param).nome) + "_" + std::get<1>(info.param).nome;
    });

}  // namespace
}  // namespace prova
