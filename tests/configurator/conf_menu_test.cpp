// The car configuration menu against the simulated unit and the scripted one: the list and its
// scrolling, the option windows and what Enter writes, the ignition change rescaling the speed
// bytes, the change-over type choosing which times apply, the switchable items, the EEPROM
// erase that closes the menu, the square-wave editor opened from the emulation type, the
// parameter display on Space, and writes that fail. English build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "LIBRARY/CONFINST.h"
#include "LIBRARY/VIEWPAR.h"
#include "banco.h"
#include "conf_banco.h"
#include "pc/bgi/graphics.h"
#include "tests/support/case_name.h"

namespace prova {
namespace {

// The item titles, as the installer reads them.
// clang-format off
const char* const kTitoli[zedra::voci_conf] = {
    "TYPE OF IGNITION",         "RPM SIGNAL TYPE",
    "TYPE OF CHANGE PETROL-GAS", "RPM REFERENCE FOR CHANGE",
    "OVERLAP TIME",             "AUTOMATIC PRIMER TIMING",
    "TYPE OF TPS",              "INDICATOR SENSOR TYPE",
    "TYPE OF LAMBDA SENSOR",    "SENSOR READING DELAY",
    "TYPE OF EMULATION",        "MAXIMUM SUNK POSITION",
    "TPS FOR MAXIMUM SUNK",     "MAXIMUM ACTUATOR OPENING",
    "TPS TO RELEASE ACTUATOR OPENING", "MINIMUM ACTUATOR OPENING",
    "FIXED DEFAULT POSITION",   "EEPROM DELETION",
    "CUT-OFF",                  "MINIMUM RPM FOR CUT-OFF",
    "ACTUATOR POSITION IN CUT-OFF",
};
// clang-format on

// The options of the items chosen from a list.
const std::map<int, std::vector<std::string>> kOpzioni = {
    {0, {"4 CYLINDERS", "5 CYLINDERS", "6 CYLINDERS", "8 CYLINDERS", "COILPACK", "ONE COIL FOR CYLINDER"}},
    {1, {"STANDARD", "WEAK SIGNAL"}},
    {2, {"DECELERATION", "ACCELERATION", "STRTS ON GAS MODE"}},
    {6, {"LINEAR 0-5 V", "LINEAR 5-0 V", "SWITCH  0-12 V", "SWITCH  12-0 V", "MONO BOSCH", "TPS ADAPTER"}},
    {7, {"ZANTO MERIX", "A.E.B.", "0-90 OHM"}},
    {8,
     {"SENSOR 0-1 V", "SENSOR 0-5 V TYPE A", "SENSOR 0-5 V TYPE B", "SENSOR 5-0 V TYPE A", "SENSOR 5-0 V TYPE B",
      "SENSOR 0.8-1.6 V"}},
    {10, {"DISCONNECTED SENSOR", "GROUND", "SQUARE WAVE"}},
};

// The cell each option item is written to.
const std::map<int, std::uint8_t> kCelle = {{0, 0x80}, {1, 0x81}, {2, 0x82}, {6, 0x85},
                                            {7, 0x86}, {8, 0x87}, {10, 0x89}};

const char kTrattini[] = " ------ ";

// The value column of every item for the simulated unit's factory memory: four cylinders,
// change-over in deceleration at speed byte 58, overlap 125 (4 ms), primer 50 (20 ms), reading
// delay 6, square wave, full-throttle position off, maximum opening 200, release TPS 51,
// minimum opening 40, fixed default off, cut-off on at speed byte 78 and position 40.
using Valori = std::array<std::string, zedra::voci_conf>;
const Valori kFabbrica = {
    "4 CYLINDERS",  "STANDARD", "DECELERATION", "2000 RPM", "0.5 S",   kTrattini, "LINEAR 0-5 V", "ZANTO MERIX",
    "SENSOR 0-1 V", "30 S",     "SQUARE WAVE",  "OFF",      kTrattini, "200",     "1 V",          "40",
    "OFF",          "",         "ON",           "1500 RPM", "40",
};

struct Riquadro {
  int x1, y1, x2, y2;
  int area() const { return (x2 - x1 + 1) * (y2 - y1 + 1); }
  bool contiene(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

int Y(int r) { return 100 + 25 * r; }
Riquadro BoxTitolo(int r) { return {26, 92 + 25 * r, 394, 106 + 25 * r}; }
Riquadro CellaValore(int r) { return {406, 92 + 25 * r, 614, 106 + 25 * r}; }
// Inside the panel that holds the list.
constexpr Riquadro kAreaLista{16, 85, 623, 440};

Punti Colore(const pc::Framebuffer& s, int colore, const Riquadro& q) {
  return PuntiDiColore(s, colore, q.x1, q.y1, q.x2, q.y2);
}

// The pixels `testo` sets inside q when written at (x, y), h-justified and vertically centred.
// Text is drawn once per text and justification and moved where asked.
Punti Testo(const std::string& testo, int x, int y, int h, const Riquadro& q) {
  static std::map<std::pair<std::string, int>, Punti> gia;
  const int x0 = h == bgi::LEFT_TEXT ? 100 : 320, y0 = 240;
  auto it = gia.find({testo, h});
  if (it == gia.end())
    it = gia.emplace(std::make_pair(testo, h), Scritta(testo.c_str(), x0, y0, h, 0, 0, 639, 479)).first;
  Punti p;
  for (const auto& [px, py] : it->second) {
    const int nx = px - x0 + x, ny = py - y0 + y;
    if (q.contiene(nx, ny)) p.emplace_back(nx, ny);
  }
  return p;
}

// Pixels of a that differ from b outside the given boxes.
int Diversi(const pc::Framebuffer& a, const pc::Framebuffer& b, const std::vector<Riquadro>& tranne = {}) {
  int n = 0;
  for (int y = 0; y < pc::kScreenHeight; ++y)
    for (int x = 0; x < pc::kScreenWidth; ++x) {
      if (a.get(x, y) == b.get(x, y)) continue;
      if (std::none_of(tranne.begin(), tranne.end(), [&](const Riquadro& q) { return q.contiene(x, y); })) ++n;
    }
  return n;
}

std::vector<Riquadro> CelleValore(std::initializer_list<int> righe) {
  std::vector<Riquadro> q;
  for (int r : righe) q.push_back(CellaValore(r));
  return q;
}

// `testo` in colour `davanti` on a box otherwise all `dietro`.
testing::AssertionResult TestoSuFondo(const pc::Framebuffer& s, const Riquadro& q, const std::string& testo, int x,
                                      int y, int h, int davanti, int dietro) {
  const Punti atteso = Testo(testo, x, y, h, q);
  if (Colore(s, davanti, q) != atteso) return testing::AssertionFailure() << "text \"" << testo << "\" not as drawn";
  const std::size_t fondo = Colore(s, dietro, q).size();
  if (fondo + atteso.size() != static_cast<std::size_t>(q.area()))
    return testing::AssertionFailure() << "behind \"" << testo << "\": " << q.area() - static_cast<int>(fondo)
                                       << " pixels not in the background colour " << dietro;
  return testing::AssertionSuccess();
}

// Row r holds item `voce`: its title in light green on the cyan bar when highlighted, else in
// yellow on blue.
testing::AssertionResult TitoloInRiga(const pc::Framebuffer& s, int r, int voce, bool evidenziata) {
  auto esito = TestoSuFondo(s, BoxTitolo(r), kTitoli[voce], 30, Y(r), bgi::LEFT_TEXT,
                            evidenziata ? bgi::LIGHTGREEN : bgi::YELLOW, evidenziata ? bgi::CYAN : bgi::BLUE);
  if (!esito)
    return testing::AssertionFailure() << "title of row " << r << " (item " << voce << "): " << esito.message();
  return esito;
}

// The value cell of row r shows `testo` in cyan on blue.
testing::AssertionResult ValoreInRiga(const pc::Framebuffer& s, int r, const std::string& testo) {
  auto esito = TestoSuFondo(s, CellaValore(r), testo, 410, Y(r), bgi::LEFT_TEXT, bgi::CYAN, bgi::BLUE);
  if (!esito) return testing::AssertionFailure() << "value of row " << r << ": " << esito.message();
  return esito;
}

// The list: rows 0-13 hold items prima to prima + 13 with their values, row `evidenziata`
// highlighted, and nothing else is drawn in the panel.
testing::AssertionResult Lista(const pc::Framebuffer& s, int prima, int evidenziata, const Valori& valori = kFabbrica) {
  for (int r = 0; r < zedra::righe_lista; ++r) {
    if (auto e = TitoloInRiga(s, r, prima + r, r == evidenziata); !e) return e;
    if (auto e = ValoreInRiga(s, r, valori[static_cast<std::size_t>(prima + r)]); !e) return e;
  }
  int altro = 0;
  for (int y = kAreaLista.y1; y <= kAreaLista.y2; ++y)
    for (int x = kAreaLista.x1; x <= kAreaLista.x2; ++x) {
      bool in_riga = false;
      for (int r = 0; r < zedra::righe_lista && !in_riga; ++r)
        in_riga = BoxTitolo(r).contiene(x, y) || CellaValore(r).contiene(x, y);
      if (!in_riga && s.get(x, y) != bgi::BLUE) ++altro;
    }
  if (altro != 0) return testing::AssertionFailure() << altro << " pixels drawn between the rows";
  return testing::AssertionSuccess();
}

// The item window: light grey in a double yellow frame, `titolo` in blue centred at (320, 195)
// over a blue line, and its rows (options, or a prompt over the cyan entry field), row
// `evidenziata` on cyan, the others on grey, rows past `righe` empty.
testing::AssertionResult Finestra(const pc::Framebuffer& s, const std::string& titolo,
                                  const std::vector<std::string>& righe, int evidenziata) {
  const Riquadro fuori{120, 185, 520, 410}, dentro{122, 187, 518, 408};
  Punti cornice;
  for (int y = fuori.y1; y <= fuori.y2; ++y)
    for (int x = fuori.x1; x <= fuori.x2; ++x) {
      auto bordo = [&](const Riquadro& q) {
        return q.contiene(x, y) && (x == q.x1 || x == q.x2 || y == q.y1 || y == q.y2);
      };
      if (bordo(fuori) || bordo(dentro)) cornice.emplace_back(x, y);
    }
  if (Colore(s, bgi::YELLOW, fuori) != cornice) return testing::AssertionFailure() << "the double yellow frame";
  if (s.get(121, 186) != bgi::LIGHTGRAY || s.get(519, 409) != bgi::LIGHTGRAY)
    return testing::AssertionFailure() << "grey between the two frames";
  const Riquadro testata{123, 188, 517, 200};
  if (Colore(s, bgi::BLUE, testata) != Testo(titolo, 320, 195, bgi::CENTER_TEXT, testata))
    return testing::AssertionFailure() << "the title \"" << titolo << "\"";
  Punti linea;
  for (int x = 140; x <= 500; ++x) linea.emplace_back(x, 201);
  if (Colore(s, bgi::BLUE, {123, 201, 517, 201}) != linea)
    return testing::AssertionFailure() << "the line under the title";
  for (const Riquadro& margine : {Riquadro{123, 202, 172, 407}, Riquadro{442, 202, 517, 407}})
    if (Colore(s, bgi::LIGHTGRAY, margine).size() != static_cast<std::size_t>(margine.area()))
      return testing::AssertionFailure() << "the window's margins beside its rows";
  for (int k = 0; k < 8; ++k) {
    const Riquadro riga{173, 207 + 25 * k, 441, 221 + 25 * k};
    const std::string testo = k < static_cast<int>(righe.size()) ? righe[static_cast<std::size_t>(k)] : "";
    auto e = TestoSuFondo(s, riga, testo, 177, 215 + 25 * k, bgi::LEFT_TEXT, bgi::BLUE,
                          k == evidenziata ? bgi::CYAN : bgi::LIGHTGRAY);
    if (!e) return testing::AssertionFailure() << "window row " << k << ": " << e.message();
  }
  return testing::AssertionSuccess();
}

// A numeric window: the prompt in the first row, the empty cyan entry field under it.
testing::AssertionResult FinestraNumerica(const pc::Framebuffer& s, const std::string& titolo,
                                          const std::string& prompt) {
  return Finestra(s, titolo, {prompt, ""}, 1);
}

// Down n times, in one go: the menu reads them all before it waits again.
Byte Giu(int n) { return Ripeti(kGiu, n); }
Byte Su(int n) { return Ripeti(kSu, n); }
// The row item v stands in after Giu(v) from the opening.
int RigaDopoGiu(int v) { return std::min(v, zedra::righe_lista - 1); }

// ---------------------------------------------------------------------------------------------
// Opening and navigation.

// Frame, title in its box, hint and column headings; the 27 reads; items 0-13, item 0 on the bar.
TEST(ConfMenuApertura, DrawsTheFrameHeadingsAndTheFirstFourteenItems) {
  VisitaConf v;
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, LetturaConfigurazione(false));
  ASSERT_EQ(v.schermi.size(), 1u);
  const pc::Framebuffer& s = v.schermi[0];
  EXPECT_TRUE(Lista(s, 0, 0));

  EXPECT_EQ(GialloFuoriDalPannello(s), CorniciDelMenu());

  // "CAR CONFIGURATION MENU" has 22 characters: its box reaches (11 + 2) * 8 either side of 319.
  for (int x = 215; x <= 423; ++x) {
    EXPECT_EQ(s.get(x, 11), bgi::LIGHTRED) << x;
    EXPECT_EQ(s.get(x, 38), bgi::LIGHTRED) << x;
  }
  for (int y = 11; y <= 38; ++y) {
    EXPECT_EQ(s.get(215, y), bgi::LIGHTRED) << y;
    EXPECT_EQ(s.get(423, y), bgi::LIGHTRED) << y;
  }
  EXPECT_EQ(Colore(s, bgi::LIGHTRED, {216, 12, 422, 37}),
            Testo("CAR CONFIGURATION MENU", 319, 25, bgi::CENTER_TEXT, {216, 12, 422, 37}));
  EXPECT_EQ(Colore(s, bgi::LIGHTRED, {1, 60, 420, 83}),
            Testo("TYPE OF CONFIGURATION", 70, 75, bgi::LEFT_TEXT, {1, 60, 420, 83}));
  EXPECT_EQ(Colore(s, bgi::LIGHTRED, {421, 60, 638, 83}),
            Testo("SELECTION ACTIVE", 430, 75, bgi::LEFT_TEXT, {421, 60, 638, 83}));
  EXPECT_EQ(Colore(s, bgi::LIGHTRED, {1, 442, 638, 478}),
            Testo("Press <ESC> to quit", 30, 470, bgi::LEFT_TEXT, {1, 442, 638, 478}));
}

// The list after each key: the item in the top row and the highlighted row.
struct Vista {
  int prima, evidenziata;
};

struct CasoNavigazione {
  const char* nome;
  std::vector<Byte> passi;   // one key wait each
  std::vector<Vista> viste;  // the list at the wait after each step
};

class ConfMenuNavigazione : public testing::TestWithParam<CasoNavigazione> {};

TEST_P(ConfMenuNavigazione, MovesTheHighlightAndScrollsWithinTheItems) {
  const CasoNavigazione& c = GetParam();
  ASSERT_EQ(c.passi.size(), c.viste.size());
  VisitaConf v;
  for (const Byte& p : c.passi) v.passo(p);
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, LetturaConfigurazione(false));  // moving sends nothing
  ASSERT_EQ(v.schermi.size(), c.passi.size() + 1);
  EXPECT_TRUE(Lista(v.schermi[0], 0, 0));
  Vista prima{0, 0};
  for (std::size_t i = 0; i < c.viste.size(); ++i) {
    const Vista& w = c.viste[i];
    const pc::Framebuffer& s = v.schermi[i + 1];
    EXPECT_TRUE(Lista(s, w.prima, w.evidenziata)) << "after step " << i + 1;
    if (w.prima == prima.prima) {
      // Without scrolling only the two title bars change; the value column is not touched.
      EXPECT_EQ(Diversi(s, v.schermi[i], {BoxTitolo(w.evidenziata), BoxTitolo(prima.evidenziata)}), 0)
          << "after step " << i + 1;
    }
    prima = w;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tasti, ConfMenuNavigazione,
    testing::Values(
        CasoNavigazione{"down_and_up", {kGiu, kGiu, kSu}, {{0, 1}, {0, 2}, {0, 1}}},
        CasoNavigazione{"up_on_item_0", {kSu, kGiu, kSu, kSu}, {{0, 0}, {0, 1}, {0, 0}, {0, 0}}},
        CasoNavigazione{"down_from_row_13_scrolls_by_one", {Giu(13), kGiu, kGiu}, {{0, 13}, {1, 13}, {2, 13}}},
        CasoNavigazione{"down_on_item_20_does_nothing", {Giu(20), kGiu, kGiu}, {{7, 13}, {7, 13}, {7, 13}}},
        CasoNavigazione{"up_in_row_0_on_a_later_item", {Giu(20), Su(13), kSu, kSu}, {{7, 13}, {7, 0}, {6, 0}, {5, 0}}},
        CasoNavigazione{"back_to_item_0", {Giu(14), Su(13), kSu, kSu}, {{1, 13}, {1, 0}, {0, 0}, {0, 0}}},
        CasoNavigazione{
            "capital_h_and_p", {{'P'}, {'P'}, {'H'}, Tasti("PPPPPPPPPPPPPP")}, {{0, 1}, {0, 2}, {0, 1}, {2, 13}}},
        CasoNavigazione{"the_zero_before_a_key_is_ignored", {{0}, {0, 0, 80}, {0}}, {{0, 0}, {0, 1}, {0, 1}}},
        CasoNavigazione{"other_keys",
                        {kGiu, {'x'}, {0, 77}, {0, 75}, {'h'}, {'p'}, {9}, {kBackspace}},
                        {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}}),
    test_support::CaseName());

// ---------------------------------------------------------------------------------------------
// Option lists.

struct CasoOpzioni {
  const char* nome;
  std::vector<const char*> unita;
  std::uint32_t hw;
  int voce;
  int opzioni;                 // options offered
  std::vector<Byte> finestra;  // one key wait each; the last closes the window
  std::vector<int> evidenza;   // the option highlighted at each of those waits
  int scelta;                  // the option written, -1 for none
};

class ConfMenuOpzioni : public testing::TestWithParam<CasoOpzioni> {};

TEST_P(ConfMenuOpzioni, EnterWritesTheHighlightedOptionAndEscSendsNothing) {
  const CasoOpzioni& c = GetParam();
  ASSERT_EQ(c.finestra.size(), c.evidenza.size());
  const std::uint8_t cella = kCelle.at(c.voce);
  const std::vector<std::string>& testi = kOpzioni.at(c.voce);
  const std::vector<std::string> offerte(testi.begin(), testi.begin() + c.opzioni);
  const int riga = c.voce;  // items 0 to 10 are reached without scrolling

  VisitaConf v(c.unita);
  // Item 0 is selected already: an ignored key keeps the visit's steps the same.
  v.passo(c.voce == 0 ? Byte{'x'} : Giu(c.voce));
  v.passo({kInvio});
  for (const Byte& t : c.finestra) v.passo(t);
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(nullptr, c.hw), 0);
  const int iniziale = c.evidenza.front();

  if (c.scelta >= 0) {
    EXPECT_EQ(v.inviati,
              Unisci({LetturaConfigurazione(false), CellaScritta(cella, static_cast<std::uint8_t>(c.scelta))}));
    EXPECT_EQ(v.memoria().read_cell(cella).bytes[0], c.scelta);
    EXPECT_EQ(zedra::attive[c.voce], c.scelta);
  } else {
    EXPECT_EQ(v.inviati, LetturaConfigurazione(false));
    EXPECT_EQ(v.memoria().read_cell(cella).bytes[0], iniziale);
    EXPECT_EQ(zedra::attive[c.voce], iniziale);
  }

  ASSERT_EQ(v.schermi.size(), 2 + c.finestra.size() + 1);
  const pc::Framebuffer& prima = v.schermi[1];
  EXPECT_TRUE(ValoreInRiga(prima, riga, testi[static_cast<std::size_t>(iniziale)]));
  for (std::size_t i = 0; i < c.finestra.size(); ++i)
    EXPECT_TRUE(Finestra(v.schermi[2 + i], kTitoli[c.voce], offerte, c.evidenza[i])) << "window wait " << i + 1;

  // Back on the list: the screen as before the window, the row's value redrawn.
  const pc::Framebuffer& dopo = v.schermi.back();
  const int mostrata = c.scelta >= 0 ? c.scelta : iniziale;
  EXPECT_TRUE(ValoreInRiga(dopo, riga, testi[static_cast<std::size_t>(mostrata)]));
  if (c.voce == zedra::voce_cambio) {
    EXPECT_EQ(Diversi(dopo, prima, CelleValore({2, 3, 4, 5})), 0);
  } else {
    EXPECT_EQ(Diversi(dopo, prima, CelleValore({riga})), 0);
  }
  if (c.scelta < 0 || c.scelta == iniziale) {
    EXPECT_EQ(Diversi(dopo, prima), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Voci, ConfMenuOpzioni,
    testing::Values(
        CasoOpzioni{"tps_enter_on_the_current_option", {}, 3, 6, 6, {{kInvio}}, {0}, 0},
        CasoOpzioni{"tps_down_twice", {}, 3, 6, 6, {kGiu, kGiu, {kInvio}}, {0, 1, 2}, 2},
        CasoOpzioni{"tps_down_stops_at_the_last", {"cell:85=04"}, 3, 6, 6, {kGiu, kGiu, {kInvio}}, {4, 5, 5}, 5},
        CasoOpzioni{"tps_up_stops_at_the_first", {"cell:85=01"}, 3, 6, 6, {kSu, kSu, {kInvio}}, {1, 0, 0}, 0},
        CasoOpzioni{"tps_capital_letters_and_other_keys",
                    {},
                    3,
                    6,
                    6,
                    {{'P'}, {'x'}, {0, 77}, {'H'}, {'P'}, {kSpazio}, {kInvio}},
                    {0, 1, 1, 1, 0, 1, 1},
                    1},
        CasoOpzioni{"tps_esc_after_moving", {}, 3, 6, 6, {kGiu, kGiu, {kEsc}}, {0, 1, 2}, -1},
        CasoOpzioni{"ignition_eight_cylinders", {}, 3, 0, 6, {kGiu, kGiu, kGiu, {kInvio}}, {0, 1, 2, 3}, 3},
        CasoOpzioni{"rpm_signal_two_options", {}, 3, 1, 2, {kGiu, kGiu, {kInvio}}, {0, 1, 1}, 1},
        CasoOpzioni{"change_over_three_options", {}, 3, 2, 3, {kGiu, kGiu, kGiu, {kInvio}}, {0, 1, 2, 2}, 2},
        CasoOpzioni{"change_over_two_without_hardware_version", {}, 0, 2, 2, {kGiu, kGiu, {kInvio}}, {0, 1, 1}, 1},
        CasoOpzioni{"indicator_up_from_the_last", {"cell:86=02"}, 3, 7, 3, {kSu, {kInvio}}, {2, 1}, 1},
        CasoOpzioni{"lambda_down_stops_at_the_last", {"cell:87=05"}, 3, 8, 6, {kGiu, {kInvio}}, {5, 5}, 5},
        CasoOpzioni{"emulation_ground_opens_no_editor", {}, 3, 10, 3, {kSu, {kInvio}}, {2, 1}, 1},
        CasoOpzioni{"emulation_esc", {}, 3, 10, 3, {kSu, {kEsc}}, {2, 1}, -1}),
    test_support::CaseName());

// A unit holding an option the tool does not offer: an index in one of the item's empty slots
// is highlighted on its row, one beyond the slots nowhere. Enter there sends nothing and the
// unit, the item's index and its text keep what they were; the first Up or Down from beyond
// the slots highlights the first option.
struct CasoSenzaTesto {
  const char* nome;
  std::uint32_t hw;
  int voce;
  int offerte;                 // options offered
  std::uint8_t valore;         // the unit's index
  std::vector<Byte> finestra;  // one key wait each; the last closes the window
  std::vector<int> evidenza;   // the row highlighted at each of those waits, -1 for none
  int scelta;                  // the option written, -1 for none
};

void PrintTo(const CasoSenzaTesto& c, std::ostream* os) { *os << c.nome; }

class ConfMenuSenzaTesto : public testing::TestWithParam<CasoSenzaTesto> {};

TEST_P(ConfMenuSenzaTesto, EnterOnARowWithoutAnOptionKeepsTheUnitsValue) {
  const CasoSenzaTesto& c = GetParam();
  ASSERT_EQ(c.finestra.size(), c.evidenza.size());
  const std::uint8_t cella = kCelle.at(c.voce);
  const std::vector<std::string>& testi = kOpzioni.at(c.voce);
  const std::vector<std::string> offerte(testi.begin(), testi.begin() + c.offerte);
  char impostazione[16];
  std::snprintf(impostazione, sizeof impostazione, "cell:%02X=%02X", cella, c.valore);

  VisitaConf v({impostazione});
  v.passo(c.voce == 0 ? Byte{'x'} : Giu(c.voce));
  v.passo({kInvio});
  for (const Byte& t : c.finestra) v.passo(t);
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(nullptr, c.hw), 0);

  const int atteso = c.scelta >= 0 ? c.scelta : c.valore;
  Byte inviati = LetturaConfigurazione(false);
  if (c.scelta >= 0) inviati = Unisci({inviati, CellaScritta(cella, static_cast<std::uint8_t>(c.scelta))});
  EXPECT_EQ(v.inviati, inviati);
  EXPECT_EQ(v.memoria().read_cell(cella).bytes[0], atteso);
  EXPECT_EQ(zedra::attive[c.voce], atteso);
  const std::string testo = atteso < static_cast<int>(testi.size()) ? testi[static_cast<std::size_t>(atteso)] : "";
  EXPECT_EQ(zedra::menu_att[c.voce], testo);

  ASSERT_EQ(v.schermi.size(), 2 + c.finestra.size() + 1);
  for (std::size_t i = 0; i < c.finestra.size(); ++i)
    EXPECT_TRUE(Finestra(v.schermi[2 + i], kTitoli[c.voce], offerte, c.evidenza[i])) << "window wait " << i + 1;
  const pc::Framebuffer& dopo = v.schermi.back();
  EXPECT_TRUE(ValoreInRiga(dopo, c.voce, testo));
  if (c.scelta < 0) {
    EXPECT_EQ(Diversi(dopo, v.schermi[1]), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Voci, ConfMenuSenzaTesto,
    testing::Values(
        CasoSenzaTesto{"rpm_signal_empty_slot", 3, 1, 2, 5, {{kInvio}}, {5}, -1},
        CasoSenzaTesto{"rpm_signal_last_slot", 3, 1, 2, 7, {{kInvio}}, {7}, -1},
        CasoSenzaTesto{"rpm_signal_beyond_the_slots", 3, 1, 2, 8, {{kInvio}}, {-1}, -1},
        // Without a hardware version the third change-over type is not offered.
        CasoSenzaTesto{"change_over_not_offered_without_hardware_version", 0, 2, 2, 2, {{kInvio}}, {2}, -1},
        CasoSenzaTesto{"change_over_beyond_the_slots", 3, 2, 3, 0xFF, {{kInvio}}, {-1}, -1},
        CasoSenzaTesto{"tps_empty_slot", 3, 6, 6, 7, {{kInvio}}, {7}, -1},
        CasoSenzaTesto{"tps_beyond_the_slots", 3, 6, 6, 0x10, {{kInvio}}, {-1}, -1},
        CasoSenzaTesto{"indicator_empty_slot", 3, 7, 3, 3, {{kInvio}}, {3}, -1},
        CasoSenzaTesto{"lambda_empty_slot", 3, 8, 6, 6, {{kInvio}}, {6}, -1},
        CasoSenzaTesto{"emulation_beyond_the_slots", 3, 10, 3, 0x80, {{kInvio}}, {-1}, -1},
        CasoSenzaTesto{"ignition_beyond_the_slots", 3, 0, 6, 9, {{kInvio}}, {-1}, -1},
        CasoSenzaTesto{"esc_beyond_the_slots", 3, 1, 2, 8, {{kEsc}}, {-1}, -1},
        // Down has no option below an empty slot; Up walks the empty slots to the options.
        CasoSenzaTesto{"down_from_an_empty_slot_stays", 3, 6, 6, 7, {kGiu, {kInvio}}, {7, 7}, -1},
        CasoSenzaTesto{"up_through_the_empty_slots", 3, 1, 2, 3, {kSu, kSu, {kInvio}}, {3, 2, 1}, 1},
        CasoSenzaTesto{"up_to_the_empty_slot_between", 3, 1, 2, 3, {kSu, {kInvio}}, {3, 2}, -1},
        // The type not offered stays an empty row once the cursor has left it.
        CasoSenzaTesto{"change_over_up_from_the_type_not_offered", 0, 2, 2, 2, {kSu, {kInvio}}, {2, 1}, 1},
        CasoSenzaTesto{"first_down_from_beyond_highlights_the_first", 3, 6, 6, 0x10, {kGiu, {kInvio}}, {-1, 0}, 0},
        CasoSenzaTesto{"first_up_from_beyond_highlights_the_first", 3, 7, 3, 9, {kSu, {kInvio}}, {-1, 0}, 0},
        CasoSenzaTesto{
            "then_the_cursor_moves_as_usual", 3, 8, 6, 0xFF, {kGiu, kGiu, kSu, kGiu, {kInvio}}, {-1, 0, 1, 0, 1}, 1}),
    test_support::CaseName());

// ---------------------------------------------------------------------------------------------
// The ignition type: the two speed bytes keep meaning the same speed, only the type is sent.

struct CasoAccensione {
  const char* nome;
  std::vector<const char*> unita;
  Byte finestra;
  int nuovo;  // -1: ESC
  std::uint8_t giri_cambio, giri_cut_off;
};

class ConfMenuAccensione : public testing::TestWithParam<CasoAccensione> {};

TEST_P(ConfMenuAccensione, RescalesTheSpeedBytesWithoutSendingThem) {
  const CasoAccensione& c = GetParam();
  VisitaConf v(c.unita);
  const std::uint8_t cambio_unita = v.memoria().read_address(0xA6), cut_off_unita = v.memoria().read_address(0xD2);
  v.passo({kInvio});
  v.passo(c.finestra);
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  if (c.nuovo >= 0) {
    EXPECT_EQ(v.inviati,
              Unisci({LetturaConfigurazione(false), CellaScritta(0x80, static_cast<std::uint8_t>(c.nuovo))}));
    EXPECT_EQ(zedra::buffer[0], c.nuovo);
    EXPECT_EQ(v.memoria().read_cell(0x80).bytes[0], c.nuovo);
  } else {
    EXPECT_EQ(v.inviati, LetturaConfigurazione(false));
  }
  EXPECT_EQ(zedra::buffer[1], c.giri_cambio);
  EXPECT_EQ(zedra::buffer[11], c.giri_cut_off);
  // The unit's own speed bytes are not touched.
  EXPECT_EQ(v.memoria().read_address(0xA6), cambio_unita);
  EXPECT_EQ(v.memoria().read_address(0xD2), cut_off_unita);
  ASSERT_EQ(v.schermi.size(), 3u);
}

// K: 30 for four cylinders and the coil types, 24 five, 20 six, 15 eight; b * K(new) / K(old)
// truncated, 255 when above.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Tipi, ConfMenuAccensione,
    testing::Values(
        CasoAccensione{"four_to_eight", {"addr:A6=75", "addr:D2=4E"}, {0, 80, 0, 80, 0, 80, kInvio}, 3, 58, 39},
        CasoAccensione{"eight_to_four_capped", {"cell:80=03", "addr:A6=C8", "addr:D2=64"}, {0, 72, 0, 72, 0, 72, kInvio}, 0, 255, 200},
        CasoAccensione{"four_to_five", {"addr:A6=75", "addr:D2=4E"}, {0, 80, kInvio}, 1, 93, 62},
        CasoAccensione{"five_to_six", {"cell:80=01", "addr:A6=75", "addr:D2=FF"}, {0, 80, kInvio}, 2, 97, 212},
        CasoAccensione{"six_to_coilpack", {"cell:80=02", "addr:A6=64", "addr:D2=AA"}, {0, 80, 0, 80, kInvio}, 4, 150, 255},
        CasoAccensione{"coilpack_to_one_coil_keeps_them", {"cell:80=04", "addr:A6=75"}, {0, 80, kInvio}, 5, 117, 78},
        CasoAccensione{"same_type_keeps_them", {"addr:A6=75"}, {kInvio}, 0, 117, 78},
        CasoAccensione{"esc_keeps_them", {"cell:80=03", "addr:A6=C8"}, {0, 72, 0, 72, 0, 72, kEsc}, -1, 200, 78}),
    test_support::CaseName());
// clang-format on

// ---------------------------------------------------------------------------------------------
// Which items open a window: numeric items with their prompts, and the items that do not apply
// in the current state (Enter then sends nothing and only redraws the row).

struct CasoNumerico {
  const char* nome;
  std::vector<const char*> unita;
  int voce;            // reached with Down from the opening
  const char* prompt;  // nullptr: no window
  const char* valore;  // the row's value, before and after
};

class ConfMenuFinestre : public testing::TestWithParam<CasoNumerico> {};

TEST_P(ConfMenuFinestre, OpensTheNumericWindowOnlyWhereTheItemApplies) {
  const CasoNumerico& c = GetParam();
  VisitaConf v(c.unita);
  v.passo(Giu(c.voce));
  v.passo({kInvio});
  if (c.prompt != nullptr) v.passo({kEsc});  // leaves the entry: nothing is stored
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, LetturaConfigurazione(false));

  ASSERT_EQ(v.schermi.size(), c.prompt != nullptr ? 4u : 3u);
  const pc::Framebuffer& prima = v.schermi[1];
  const int riga = RigaDopoGiu(c.voce);
  EXPECT_TRUE(TitoloInRiga(prima, riga, c.voce, true));
  EXPECT_TRUE(ValoreInRiga(prima, riga, c.valore));
  if (c.prompt != nullptr) {
    EXPECT_TRUE(FinestraNumerica(v.schermi[2], kTitoli[c.voce], c.prompt));
  }
  EXPECT_EQ(Diversi(v.schermi.back(), prima), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Voci, ConfMenuFinestre,
    testing::Values(CasoNumerico{"change_speed_in_deceleration", {}, 3, "ENTER A VALUE", "2000 RPM"},
                    CasoNumerico{"overlap_in_deceleration", {}, 4, "ENTER A VALUE [0 - 1 s]", "0.5 S"},
                    CasoNumerico{"primer_in_deceleration", {}, 5, nullptr, kTrattini},
                    CasoNumerico{"change_speed_in_acceleration", {"cell:82=01"}, 3, "ENTER A VALUE", "2000 RPM"},
                    CasoNumerico{"primer_in_acceleration", {"cell:82=01"}, 5, nullptr, kTrattini},
                    CasoNumerico{"change_speed_starting_on_gas", {"cell:82=02"}, 3, nullptr, kTrattini},
                    CasoNumerico{"overlap_starting_on_gas", {"cell:82=02"}, 4, nullptr, kTrattini},
                    CasoNumerico{"primer_starting_on_gas", {"cell:82=02"}, 5, "ENTER A VALUE [0 - 5.1 s]", "1 S"},
                    CasoNumerico{"reading_delay", {}, 9, "ENTER A VALUE [5 - 1275 s]", "30 S"},
                    CasoNumerico{"full_throttle_position_off", {}, 11, "ENTER A VALUE [20 - 240]", "OFF"},
                    CasoNumerico{"full_throttle_tps_while_off", {}, 12, nullptr, kTrattini},
                    CasoNumerico{"full_throttle_tps_while_on", {"cell:8F=01"}, 12, "ENTER A VALUE [0 - 5 V]", "4 V"},
                    CasoNumerico{"maximum_opening", {}, 13, "ENTER A VALUE [20 - 240]", "200"},
                    CasoNumerico{"release_tps", {}, 14, "ENTER A VALUE [0 - 5 V]", "1 V"},
                    CasoNumerico{"minimum_opening", {}, 15, "ENTER A VALUE [0 - 240]", "40"},
                    CasoNumerico{"fixed_default_off", {}, 16, "ENTER A VALUE [20 - 240]", "OFF"},
                    CasoNumerico{"cut_off_speed_while_on", {}, 19, "ENTER A VALUE", "1500 RPM"},
                    CasoNumerico{"cut_off_position_while_on", {}, 20, "ENTER A VALUE [0 - 240]", "40"},
                    CasoNumerico{"cut_off_speed_while_off", {"cell:95=00"}, 19, nullptr, kTrattini},
                    CasoNumerico{"cut_off_position_while_off", {"cell:95=00"}, 20, nullptr, kTrattini}),
    test_support::CaseName());

// Changing the change-over type redraws the three rows that depend on it.
struct CasoCambio {
  const char* nome;
  std::vector<const char*> unita;
  Byte finestra;
  std::uint8_t nuovo;
  std::string righe[4];  // values of rows 2 to 5 afterwards
};

class ConfMenuCambio : public testing::TestWithParam<CasoCambio> {};

TEST_P(ConfMenuCambio, RedrawsTheThreeRowsThatDependOnIt) {
  const CasoCambio& c = GetParam();
  VisitaConf v(c.unita);
  v.passo(Giu(2));
  v.passo({kInvio});
  v.passo(c.finestra);
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), CellaScritta(0x82, c.nuovo)}));
  ASSERT_EQ(v.schermi.size(), 4u);
  const pc::Framebuffer& dopo = v.schermi.back();
  for (int r = 2; r <= 5; ++r) EXPECT_TRUE(ValoreInRiga(dopo, r, c.righe[r - 2]));
  EXPECT_EQ(Diversi(dopo, v.schermi[1], CelleValore({2, 3, 4, 5})), 0);
}

INSTANTIATE_TEST_SUITE_P(Tipi, ConfMenuCambio,
                         testing::Values(CasoCambio{"to_starting_on_gas",
                                                    {},
                                                    {0, 80, 0, 80, kInvio},
                                                    2,
                                                    {"STRTS ON GAS MODE", kTrattini, kTrattini, "1 S"}},
                                         CasoCambio{"from_starting_on_gas_to_acceleration",
                                                    {"cell:82=02"},
                                                    {0, 72, kInvio},
                                                    1,
                                                    {"ACCELERATION", "2000 RPM", "0.5 S", kTrattini}}),
                         test_support::CaseName());

// The new type decides at once: the primer time opens its window, the change-over speed not.
TEST(ConfMenuCambioTempi, StartingOnGasMakesOnlyThePrimerEditable) {
  VisitaConf v;
  v.passo(Giu(2));
  v.passo({kInvio});
  v.passo({0, 80, 0, 80, kInvio});
  v.passo(Giu(3));  // item 5
  v.passo({kInvio});
  v.passo({kEsc});  // leaves the primer entry
  v.passo(Su(2));   // item 3
  v.passo({kInvio});
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), CellaScritta(0x82, 2)}));
  ASSERT_EQ(v.schermi.size(), 9u);
  EXPECT_TRUE(FinestraNumerica(v.schermi[5], "AUTOMATIC PRIMER TIMING", "ENTER A VALUE [0 - 5.1 s]"));
  EXPECT_TRUE(TitoloInRiga(v.schermi[7], 3, 3, true));
  EXPECT_EQ(Diversi(v.schermi[8], v.schermi[7]), 0);  // Enter on item 3: no window
  EXPECT_TRUE(ValoreInRiga(v.schermi[8], 3, kTrattini));
}

// ---------------------------------------------------------------------------------------------
// The switchable items.

// Item 11 off: the position, then in a window of its own the TPS voltage.
struct CasoAffondata {
  const char* nome;
  Byte posizione, tps;   // typed in the two windows (tps empty: no second window)
  Byte dopo;             // sent after the opening
  std::string righe[2];  // values of rows 11 and 12 afterwards
  std::uint8_t acceso;
};

class ConfMenuAffondata : public testing::TestWithParam<CasoAffondata> {};

TEST_P(ConfMenuAffondata, SwitchingOnAsksThePositionThenItsTps) {
  const CasoAffondata& c = GetParam();
  VisitaConf v;
  v.passo(Giu(11));
  v.passo({kInvio});
  v.passo(c.posizione);
  if (!c.tps.empty()) v.passo(c.tps);
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), c.dopo}));
  EXPECT_EQ(zedra::attive[11], c.acceso);
  EXPECT_EQ(zedra::attive[12], c.acceso);
  EXPECT_EQ(v.memoria().read_cell(0x8F).bytes[0], c.acceso);

  ASSERT_EQ(v.schermi.size(), c.tps.empty() ? 4u : 5u);
  EXPECT_TRUE(FinestraNumerica(v.schermi[2], "MAXIMUM SUNK POSITION", "ENTER A VALUE [20 - 240]"));
  if (!c.tps.empty()) {
    EXPECT_TRUE(FinestraNumerica(v.schermi[3], "TPS FOR MAXIMUM SUNK", "ENTER A VALUE [0 - 5 V]"));
  }
  const pc::Framebuffer& dopo = v.schermi.back();
  EXPECT_TRUE(ValoreInRiga(dopo, 11, c.righe[0]));
  EXPECT_TRUE(ValoreInRiga(dopo, 12, c.righe[1]));
  EXPECT_EQ(Diversi(dopo, v.schermi[1], CelleValore({11, 12})), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Voci, ConfMenuAffondata,
    testing::Values(CasoAffondata{"position_and_tps",
                                  Tasti("150\r"),
                                  Tasti("2.5\r"),
                                  Unisci({Parentesi(true), ScritturaIndirizzo(0xD0, 150), SelezioneCella(0x8F),
                                          ScritturaCella(1), Parentesi(false), CellaScritta(0x91, 128)}),
                                  {"150", "2.5 V"},
                                  1},
                    CasoAffondata{"position_then_esc_keeps_the_voltage",
                                  Tasti("150\r"),
                                  {kEsc},
                                  Unisci({Parentesi(true), ScritturaIndirizzo(0xD0, 150), SelezioneCella(0x8F),
                                          ScritturaCella(1), Parentesi(false)}),
                                  {"150", "4 V"},
                                  1},
                    CasoAffondata{"esc_at_the_position", {kEsc}, {}, {}, {"OFF", kTrattini}, 0}),
    test_support::CaseName());

TEST(ConfMenuAffondataSpenta, SwitchingOffWritesTheCellWithoutAWindow) {
  VisitaConf v({"cell:8F=01"});
  v.passo(Giu(11));
  v.passo({kInvio});
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), CellaScritta(0x8F, 0)}));
  EXPECT_EQ(v.memoria().read_cell(0x8F).bytes[0], 0);
  EXPECT_EQ(zedra::attive[11], 0);
  EXPECT_EQ(zedra::attive[12], 0);
  ASSERT_EQ(v.schermi.size(), 3u);
  EXPECT_TRUE(ValoreInRiga(v.schermi[1], 11, "220"));
  EXPECT_TRUE(ValoreInRiga(v.schermi[1], 12, "4 V"));
  EXPECT_TRUE(ValoreInRiga(v.schermi[2], 11, "OFF"));
  EXPECT_TRUE(ValoreInRiga(v.schermi[2], 12, kTrattini));
  EXPECT_EQ(Diversi(v.schermi[2], v.schermi[1], CelleValore({11, 12})), 0);
}

// Item 16: on with a position (the default mark of the live display follows), off without a
// window (the mark's flag untouched).
TEST(ConfMenuDefaultFissa, SwitchingOnWritesThePositionAndTheCellInABracket) {
  VisitaConf v;
  zedra::pseudo_default = 0;
  v.passo(Giu(16));
  v.passo({kInvio});
  v.passo(Tasti("100\r"));
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), Parentesi(true), ScritturaIndirizzo(0xD1, 100),
                               SelezioneCella(0x98), ScritturaCella(1), Parentesi(false)}));
  EXPECT_EQ(zedra::pseudo_default, 1);
  EXPECT_EQ(zedra::attive[16], 1);
  EXPECT_EQ(v.memoria().read_address(0xD1), 100);
  EXPECT_EQ(v.memoria().read_cell(0x98).bytes[0], 1);
  ASSERT_EQ(v.schermi.size(), 4u);
  EXPECT_TRUE(FinestraNumerica(v.schermi[2], "FIXED DEFAULT POSITION", "ENTER A VALUE [20 - 240]"));
  EXPECT_TRUE(ValoreInRiga(v.schermi[3], 13, "100"));
  EXPECT_EQ(Diversi(v.schermi[3], v.schermi[1], CelleValore({13})), 0);
}

TEST(ConfMenuDefaultFissa, SwitchingOffWritesTheCellWithoutAWindow) {
  VisitaConf v({"cell:98=01", "addr:D1=64"});
  zedra::pseudo_default = 1;
  v.passo(Giu(16));
  v.passo({kInvio});
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(true), CellaScritta(0x98, 0)}));
  EXPECT_EQ(zedra::pseudo_default, 1);
  EXPECT_EQ(zedra::attive[16], 0);
  EXPECT_EQ(v.memoria().read_cell(0x98).bytes[0], 0);
  ASSERT_EQ(v.schermi.size(), 3u);
  EXPECT_TRUE(ValoreInRiga(v.schermi[1], 13, "100"));
  EXPECT_TRUE(ValoreInRiga(v.schermi[2], 13, "OFF"));
  EXPECT_EQ(Diversi(v.schermi[2], v.schermi[1], CelleValore({13})), 0);
}

// Item 18 (in row 11, so that 19 and 20 are on screen) switches at each Enter without a window.
struct CasoCutOff {
  const char* nome;
  std::vector<const char*> unita;
  std::vector<std::uint8_t> scritti;  // one Enter each
  std::string righe[3];               // values of rows 11 to 13 afterwards
};

class ConfMenuCutOff : public testing::TestWithParam<CasoCutOff> {};

TEST_P(ConfMenuCutOff, EnterSwitchesItAndRedrawsTheTwoRowsBelow) {
  const CasoCutOff& c = GetParam();
  VisitaConf v(c.unita);
  v.passo(Unisci({Giu(20), Su(2)}));
  Byte attesi = LetturaConfigurazione(false);
  for (std::uint8_t s : c.scritti) {
    v.passo({kInvio});
    attesi = Unisci({attesi, CellaScritta(0x95, s)});
  }
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, attesi);
  EXPECT_EQ(v.memoria().read_cell(0x95).bytes[0], c.scritti.back());
  EXPECT_EQ(zedra::attive[18] != 0, c.scritti.back() != 0);
  ASSERT_EQ(v.schermi.size(), 2 + c.scritti.size());
  const pc::Framebuffer& dopo = v.schermi.back();
  Valori prima = kFabbrica;
  if (c.scritti.front() != 0) {  // it was off
    prima[18] = "OFF";
    prima[19] = prima[20] = kTrattini;
  }
  EXPECT_TRUE(Lista(v.schermi[1], 7, 11, prima));
  for (int r = 11; r <= 13; ++r) EXPECT_TRUE(ValoreInRiga(dopo, r, c.righe[r - 11]));
  EXPECT_EQ(Diversi(dopo, v.schermi[1], CelleValore({11, 12, 13})), 0);
}

// In the bottom row the two rows that depend on it are off the list: nothing is drawn below it.
TEST(ConfMenuCutOffInFondo, SwitchingInTheBottomRowRedrawsOnlyThatRow) {
  VisitaConf v;
  v.passo(Giu(18));
  v.passo({kInvio});
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), CellaScritta(0x95, 0)}));
  ASSERT_EQ(v.schermi.size(), 3u);
  EXPECT_TRUE(ValoreInRiga(v.schermi[2], 13, "OFF"));
  EXPECT_EQ(Diversi(v.schermi[2], v.schermi[1], CelleValore({13})), 0);
}

INSTANTIATE_TEST_SUITE_P(Stati, ConfMenuCutOff,
                         testing::Values(CasoCutOff{"on_to_off", {}, {0}, {"OFF", kTrattini, kTrattini}},
                                         CasoCutOff{"off_to_on", {"cell:95=00"}, {1}, {"ON", "1500 RPM", "40"}},
                                         CasoCutOff{"off_and_on_again", {}, {0, 1}, {"ON", "1500 RPM", "40"}}),
                         test_support::CaseName());

// ---------------------------------------------------------------------------------------------
// The EEPROM erase: sent with Enter on either row, it closes the menu at once.

struct RigheFinestra {
  std::vector<std::string> testi;
  int evidenziata;
};

struct CasoEeprom {
  const char* nome;
  std::vector<Byte> finestra;  // one key wait each; the last closes the window
  std::vector<RigheFinestra> viste;
  bool cancella;
};

class ConfMenuEeprom : public testing::TestWithParam<CasoEeprom> {};

TEST_P(ConfMenuEeprom, EnterErasesAndClosesTheMenuEscStays) {
  const CasoEeprom& c = GetParam();
  ASSERT_EQ(c.finestra.size(), c.viste.size());
  VisitaConf v({"cell:85=03"});  // the erase brings the factory TPS type back
  zedra::pseudo_default = 1;
  v.passo(Giu(17));
  v.passo({kInvio});
  for (const Byte& t : c.finestra) v.passo(t);
  if (!c.cancella) v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);

  for (std::size_t i = 0; i < c.viste.size(); ++i)
    EXPECT_TRUE(Finestra(v.schermi.at(2 + i), "EEPROM DELETION", c.viste[i].testi, c.viste[i].evidenziata))
        << "window wait " << i + 1;
  if (c.cancella) {
    EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), CellaScritta(0x9A, 5)}));
    EXPECT_EQ(v.schermi.size(), 2 + c.finestra.size());  // no key wait after the erase
    EXPECT_EQ(zedra::si_eeprom, 1);
    EXPECT_EQ(zedra::attive[17], c.viste.back().evidenziata);  // the row the erase was confirmed on
    EXPECT_EQ(zedra::pseudo_default, 0);
    EXPECT_EQ(v.memoria().read_cell(0x85).bytes[0], 0);
  } else {
    EXPECT_EQ(v.inviati, LetturaConfigurazione(false));
    ASSERT_EQ(v.schermi.size(), 2 + c.finestra.size() + 1);
    EXPECT_EQ(zedra::si_eeprom, 0);
    EXPECT_EQ(zedra::pseudo_default, 1);
    EXPECT_EQ(v.memoria().read_cell(0x85).bytes[0], 3);
    EXPECT_EQ(Diversi(v.schermi.back(), v.schermi[1]), 0);
  }
}

const RigheFinestra kEepromPrima{{"RUN DELETION", ""}, 0};
const RigheFinestra kEepromSeconda{{"", "RUN DELETION"}, 1};
// Back up from the second row: the first row shows its own, empty, slot.
const RigheFinestra kEepromDiNuovoPrima{{"", "RUN DELETION"}, 0};

INSTANTIATE_TEST_SUITE_P(
    Tasti, ConfMenuEeprom,
    testing::Values(
        CasoEeprom{"enter", {{kInvio}}, {kEepromPrima}, true},
        CasoEeprom{"down_then_enter", {kGiu, {kInvio}}, {kEepromPrima, kEepromSeconda}, true},
        CasoEeprom{"down_up_enter", {kGiu, kSu, {kInvio}}, {kEepromPrima, kEepromSeconda, kEepromDiNuovoPrima}, true},
        CasoEeprom{"down_stops_at_the_second_row",
                   {kGiu, kGiu, {kInvio}},
                   {kEepromPrima, kEepromSeconda, kEepromSeconda},
                   true},
        CasoEeprom{"esc", {{kEsc}}, {kEepromPrima}, false},
        CasoEeprom{"down_then_esc", {kGiu, {kEsc}}, {kEepromPrima, kEepromSeconda}, false}),
    test_support::CaseName());

// ---------------------------------------------------------------------------------------------
// The square wave chosen for the emulation type: written, then the editor.

struct CasoOnda {
  const char* nome;
  std::vector<const char*> unita;
  Byte finestra;
};

class ConfMenuOnda : public testing::TestWithParam<CasoOnda> {};

TEST_P(ConfMenuOnda, ChoosingTheSquareWaveWritesItThenOpensTheEditor) {
  const CasoOnda& c = GetParam();
  VisitaConf v(c.unita);
  v.passo(Giu(10));
  v.passo({kInvio});
  v.passo(c.finestra);
  v.passo({kEsc});  // leaves the editor: nothing more is sent
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), CellaScritta(0x89, 2)}));
  EXPECT_EQ(v.memoria().read_cell(0x89).bytes[0], 2);
  ASSERT_EQ(v.schermi.size(), 5u);
  EXPECT_TRUE(Finestra(v.schermi[3], "SQUARE WAVE EMULATION", {"STANDARD", "WAVE CONSTRUCTION"}, 0));
  EXPECT_TRUE(ValoreInRiga(v.schermi[4], 10, "SQUARE WAVE"));
  EXPECT_EQ(Diversi(v.schermi[4], v.schermi[1], CelleValore({10})), 0);
}

INSTANTIATE_TEST_SUITE_P(Tipi, ConfMenuOnda,
                         testing::Values(CasoOnda{"already_the_current_option", {}, {kInvio}},
                                         CasoOnda{"from_disconnected_sensor", {"cell:89=00"}, {0, 80, 0, 80, kInvio}},
                                         CasoOnda{"from_ground", {"cell:89=01"}, {0, 80, kInvio}}),
                         test_support::CaseName());

// ---------------------------------------------------------------------------------------------
// Space: the parameter display over a saved screen.

TEST(ConfMenuParametri, SpaceShowsTheParameterDisplayAndComesBackToTheSameScreen) {
  VisitaConf v;
  pc::Framebuffer display;
  bool visto = false;
  v.passo(Giu(2));
  v.passo([&] {
    v.banco().tastiera().press(kSpazio);
    // The display polls the keyboard without waiting: ESC comes at a time of its own.
    v.banco().eventi().schedule(v.banco().adesso() + pc::Micros(2000000), [&] {
      display = v.banco().video().graphics;
      visto = true;
      v.banco().tastiera().press(kEsc);
    });
  });
  v.passo(kGiu);  // drawn as before: justification left and centred again
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  ASSERT_TRUE(visto);
  ASSERT_EQ(v.schermi.size(), 4u);
  EXPECT_EQ(Diversi(v.schermi[2], v.schermi[1]), 0);
  EXPECT_TRUE(Lista(v.schermi[3], 0, 3));

  const Riquadro titolo{211, 16, 437, 42};
  EXPECT_EQ(
      Colore(display, bgi::LIGHTRED, titolo),
      PuntiDiColore(TestoDisegnato("PARAMETER DISPLAY", 319, 25, bgi::DEFAULT_FONT, 1, bgi::CENTER_TEXT, bgi::TOP_TEXT),
                    bgi::WHITE, titolo.x1, titolo.y1, titolo.x2, titolo.y2));
  const Byte entrata = Unisci({LetturaConfigurazione(false), CellaLetta(0x80), CellaLetta(0x87), CellaLetta(0x85)});
  ASSERT_GT(v.inviati.size(), entrata.size());
  EXPECT_EQ(Byte(v.inviati.begin(), v.inviati.begin() + static_cast<long>(entrata.size())), entrata);
}

// ---------------------------------------------------------------------------------------------
// Failures: the window closes as after success and the list shows what the unit holds, not
// what was chosen; a key pressed during an exchange ends it and is read by the next key loop.

// A scripted unit with the simulated unit's factory configuration, acknowledging every
// selection and write of these tests except `muta`, which it answers during the opening
// (a selection of a cell read there) and never after.
void ScriviUnita(CentralinaScritta& c, const Byte& muta) {
  c.avvio_sano(ZEDRA_CLIENTE, 3);
  const Byte ok{0x82, 0x82};
  auto dato = [](std::uint8_t d) { return Byte{0x82, d, static_cast<std::uint8_t>(0x82 + d)}; };
  const std::pair<std::uint8_t, std::uint8_t> celle[] = {{0x80, 0},   {0x81, 0},  {0x82, 0}, {0x85, 0},
                                                         {0x86, 0},   {0x87, 0},  {0x89, 2}, {0x8F, 0},
                                                         {0x91, 205}, {0x93, 51}, {0x98, 0}, {0x95, 1}};
  for (const auto& [cella, valore] : celle) {
    c.sempre(SelezioneCella(cella), ok);
    c.prossime(LetturaCella(), dato(valore));
    if (SelezioneCella(cella) == muta) c.prossime(muta, ok);
  }
  const std::pair<std::uint8_t, std::uint8_t> indirizzi[] = {
      {0xA6, 58}, {0xA7, 125}, {0xA8, 50}, {0xDD, 6},  {0xD0, 220}, {0xCD, 200}, {0xCC, 40}, {0xD2, 78},
      {0xD3, 40}, {0xA9, 25},  {0xAA, 25}, {0xAB, 50}, {0xAD, 2},   {0xAC, 10},  {0xBF, 36}};
  for (const auto& [a, d] : indirizzi) c.sempre(LetturaIndirizzo(a), dato(d));
  c.sempre(SelezioneCella(0x9A), ok);
  for (std::uint8_t k = 0; k <= 5; ++k) c.sempre(ScritturaCella(k), ok);
  c.sempre(muta, {});
}

struct CasoMuto {
  const char* nome;
  int voce;
  Byte finestra;  // keys in the item's window; empty for item 18, which has none
  Byte muta;
  Byte dopo;    // sent after the opening
  bool editor;  // the square-wave editor follows the time-out
  bool chiude;  // the menu closes after the time-out
  const char* valore;
};

class ConfMenuMuto : public testing::TestWithParam<CasoMuto> {};

TEST_P(ConfMenuMuto, AFailedWriteClosesTheWindowAsAfterSuccess) {
  const CasoMuto& c = GetParam();
  VisitaConf v({}, Peer::scritta);
  ScriviUnita(v.banco().centralina(), c.muta);
  zedra::pseudo_default = 1;
  v.passo(Giu(c.voce));
  v.passo({kInvio});
  if (!c.finestra.empty()) v.passo(c.finestra);
  v.passo({'k'});  // the time-out screen
  if (c.editor) v.passo({kEsc});
  if (!c.chiude) v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), c.dopo}));
  EXPECT_EQ(zedra::si_eeprom, c.chiude ? 1 : 0);
  EXPECT_EQ(zedra::pseudo_default, c.chiude ? 0 : 1);

  const std::size_t fuori_tempo = c.finestra.empty() ? 2 : 3;
  ASSERT_EQ(v.schermi.size(), fuori_tempo + 1 + (c.editor ? 1 : 0) + (c.chiude ? 0 : 1));
  EXPECT_TRUE(TimeOutMostrato(v.schermi[fuori_tempo]));
  if (c.editor) {
    EXPECT_TRUE(Finestra(v.schermi[fuori_tempo + 1], "SQUARE WAVE EMULATION", {"STANDARD", "WAVE CONSTRUCTION"}, 0));
  }
  if (!c.chiude) {
    const int riga = RigaDopoGiu(c.voce);
    EXPECT_TRUE(ValoreInRiga(v.schermi.back(), riga, c.valore));
    EXPECT_EQ(Diversi(v.schermi.back(), v.schermi[1], CelleValore({riga})), 0);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scambi, ConfMenuMuto,
    testing::Values(
        CasoMuto{"option_selection", 6, {0, 80, kInvio}, SelezioneCella(0x85), Ripeti(SelezioneCella(0x85), 21), false,
                 false, "LINEAR 0-5 V"},
        CasoMuto{"option_write", 6, {0, 80, kInvio}, ScritturaCella(1),
                 Unisci({SelezioneCella(0x85), Ripeti(ScritturaCella(1), 21)}), false, false, "LINEAR 0-5 V"},
        CasoMuto{"erase_selection", 17, {kInvio}, SelezioneCella(0x9A), Ripeti(SelezioneCella(0x9A), 21), false, false,
                 ""},
        CasoMuto{"erase_write", 17, {kInvio}, ScritturaCella(5),
                 Unisci({SelezioneCella(0x9A), Ripeti(ScritturaCella(5), 21)}), false, true, nullptr},
        CasoMuto{"square_wave_selection", 10, {kInvio}, SelezioneCella(0x89), Ripeti(SelezioneCella(0x89), 21), false,
                 false, "SQUARE WAVE"},
        CasoMuto{"square_wave_write", 10, {kInvio}, ScritturaCella(2),
                 Unisci({SelezioneCella(0x89), Ripeti(ScritturaCella(2), 21)}), true, false, "SQUARE WAVE"},
        CasoMuto{"cut_off_selection", 18, {}, SelezioneCella(0x95), Ripeti(SelezioneCella(0x95), 21), false, false,
                 "ON"},
        CasoMuto{"cut_off_write", 18, {}, ScritturaCella(0),
                 Unisci({SelezioneCella(0x95), Ripeti(ScritturaCella(0), 21)}), false, false, "ON"}),
    test_support::CaseName());
// clang-format on

// Keys pressed with Enter: the exchange they interrupt fails at once, and the menu reads them.
TEST(ConfMenuGuasti, KeyDuringAnOptionWriteIsReadByTheMenu) {
  VisitaConf v;
  v.passo(Giu(6));
  v.passo({kInvio});
  v.passo({0, 80, kInvio, 0, 80});
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), SelezioneCella(0x85)}));
  EXPECT_EQ(v.memoria().read_cell(0x85).bytes[0], 0);
  EXPECT_EQ(zedra::attive[6], 0);
  ASSERT_EQ(v.schermi.size(), 4u);
  EXPECT_TRUE(Lista(v.schermi[3], 0, 7));
}

TEST(ConfMenuGuasti, KeyDuringTheEraseKeepsTheMenuOpenAndMovesIt) {
  VisitaConf v;
  zedra::pseudo_default = 1;
  v.passo(Giu(17));
  v.passo({kInvio});
  v.passo({kInvio, 0, 72});
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), SelezioneCella(0x9A)}));
  EXPECT_EQ(zedra::si_eeprom, 0);
  EXPECT_EQ(zedra::pseudo_default, 1);
  ASSERT_EQ(v.schermi.size(), 4u);
  EXPECT_TRUE(Lista(v.schermi[3], 4, 12));
}

// An erase confirmed on the second row and ended by a key was not made: the row keeps its
// empty text, and the window opens again with the cursor on its first row, as always: Down
// takes it to the second row, Up back to the first.
TEST(ConfMenuGuasti, AnEraseEndedByAKeyLeavesTheRowAndTheCursorAsBefore) {
  VisitaConf v;
  v.passo(Giu(17));
  v.passo({kInvio});
  v.passo(kGiu);
  v.passo({kInvio, 'x'});
  v.passo({kInvio});
  v.passo(kGiu);
  v.passo(kSu);
  v.passo({kEsc});
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), SelezioneCella(0x9A)}));
  EXPECT_EQ(zedra::si_eeprom, 0);
  EXPECT_EQ(zedra::attive[17], 0);
  ASSERT_EQ(v.schermi.size(), 9u);
  const std::vector<std::string> prima{"RUN DELETION", ""}, poi{"", "RUN DELETION"};
  EXPECT_TRUE(Finestra(v.schermi[3], "EEPROM DELETION", poi, 1));
  EXPECT_TRUE(Lista(v.schermi[4], 4, 13));
  EXPECT_TRUE(Finestra(v.schermi[5], "EEPROM DELETION", prima, 0)) << "opened again";
  EXPECT_TRUE(Finestra(v.schermi[6], "EEPROM DELETION", poi, 1)) << "after Down";
  EXPECT_TRUE(Finestra(v.schermi[7], "EEPROM DELETION", poi, 0)) << "after Up";
  EXPECT_EQ(Diversi(v.schermi[8], v.schermi[4]), 0);
}

// The key that ends the bracket's opening leaves the full-throttle position off, as the unit
// has it: no TPS entry follows, and the menu reads the keys typed on, its Enter opening the
// item again.
TEST(ConfMenuGuasti, KeyDuringTheFullThrottleBracketLeavesItOffForTheMenu) {
  VisitaConf v;
  v.passo(Giu(11));
  v.passo({kInvio});
  v.passo(Tasti("150\r2\r"));
  v.passo({kEsc});
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), Parentesi(true)}));
  EXPECT_EQ(v.memoria().read_address(0xD0), 220);
  EXPECT_EQ(v.memoria().read_cell(0x8F).bytes[0], 0);
  EXPECT_EQ(zedra::attive[11], 0);
  ASSERT_EQ(v.schermi.size(), 5u);
  EXPECT_TRUE(FinestraNumerica(v.schermi[3], "MAXIMUM SUNK POSITION", "ENTER A VALUE [20 - 240]"));
  EXPECT_TRUE(Lista(v.schermi[4], 0, 11));
}

// ---------------------------------------------------------------------------------------------
// A write that did not complete, on the simulated unit, is never shown as made: for each path
// that writes (an option, the ignition type with its speed bytes, a number at an address or in
// a cell, a number switched on, a switch, the square wave) and each way the write fails (refused
// until a key, the unit fallen silent into the time-out screen, every answer with a wrong
// checksum until a key), the list drawn afterwards is the list of the unit's own values, the
// tool's record and options are what the unit holds, and the unit's memory did not change.

// How the write fails, set just before the keys that make it.
struct ModoGuasto {
  const char* nome;
  bool fuori_tempo;        // the time-out screen comes, and waits for a key
  const char* ripristina;  // set back once the write has failed
};
const ModoGuasto kRifiutata{"refused_until_a_key", false, "refuse=0"};
const ModoGuasto kMuta{"unit_falls_silent", true, "silent=0"};
const ModoGuasto kSommaSbagliata{"bad_checksum_until_a_key", false, "badsum=0"};

struct PercorsoScrittura {
  const char* nome;
  std::vector<const char*> unita;                   // the unit as the menu finds it
  std::vector<Byte> passi;                          // from the opening; the last one makes the write
  int risposte;                                     // requests of the write the unit answers before falling silent
  std::vector<Byte> dopo;                           // keys of the waits after the failure, before the menu's
  int voce;                                         // the item edited, and its row's value afterwards
  std::vector<std::pair<int, const char*>> valori;  // the list's values other than kFabbrica
  // A write to an address with every acknowledgement spoilt is carried out by the unit, so the
  // unit's memory changes while the tool sees no acknowledgement: that way of failing does not
  // leave the two equal, and is not one of this path's cases.
  bool al_indirizzo = false;
};

// clang-format off
const PercorsoScrittura kPercorsi[] = {
    {"option", {}, {Giu(6), {kInvio}, {0, 80, kInvio}}, 0, {}, 6, {}},
    {"ignition_and_its_speed_bytes", {}, {{kInvio}, {0, 80, kInvio}}, 0, {}, 0, {}},
    {"number_at_an_address", {}, {Giu(9), {kInvio}, Tasti("60\r")}, 0, {}, 9, {}, true},
    {"number_in_a_cell", {}, {Giu(13), {kInvio}, Tasti("150\r")}, 0, {}, 13, {}},
    {"number_switched_on", {}, {Giu(11), {kInvio}, Tasti("150\r")}, 0, {}, 11, {}},
    {"default_switched_on", {}, {Giu(16), {kInvio}, Tasti("120\r")}, 0, {}, 16, {}},
    {"default_switched_off", {"cell:98=01", "addr:D1=64"}, {Unisci({Giu(16), {kInvio}})}, 0, {}, 16, {{16, "100"}}},
    // The selection is taken, its write is not.
    {"cut_off", {}, {Unisci({Giu(18), {kInvio}})}, 1, {}, 18, {}},
    // The bracket opens, the first of the wave's writes is lost.
    {"standard_wave", {}, {Giu(10), {kInvio}, {kInvio}, {kInvio}}, 1, {}, 10, {}},
    {"wave_time", {}, {Giu(10), {kInvio}, {kInvio}, Unisci({kGiu, {kInvio}}), Tasti("0.36\r")}, 0,
     {{kEsc}, {kEsc}, {kEsc}, {'k'}}, 10, {}, true},
    {"wave_disconnected_time", {}, {Giu(10), {kInvio}, {kInvio}, Unisci({kGiu, {kInvio}}), {kEsc}, {kEsc},
     Tasti("10\r")}, 0, {{kEsc}, {'k'}}, 10, {}},
};
// clang-format on

using CasoScritturaFallita = std::pair<const PercorsoScrittura*, const ModoGuasto*>;

std::vector<CasoScritturaFallita> CasiScritturaFallita() {
  std::vector<CasoScritturaFallita> casi;
  for (const PercorsoScrittura& p : kPercorsi)
    for (const ModoGuasto* m : {&kRifiutata, &kMuta, &kSommaSbagliata})
      if (!(p.al_indirizzo && m == &kSommaSbagliata)) casi.emplace_back(&p, m);
  return casi;
}

std::string Memoria(const unit::Memory& m) {
  std::ostringstream out;
  m.dump(out);
  return out.str();
}

// The tool's copies against the unit's memory: every record byte read from an address or a
// cell, and the options and switches.
testing::AssertionResult CopieDellUnita(const unit::Memory& m) {
  const std::pair<int, std::uint8_t> indirizzi[] = {{1, 0xA6},  {2, 0xA7},  {3, 0xA8},  {4, 0xDD},  {5, 0xD0},
                                                    {7, 0xCD},  {9, 0xCC},  {11, 0xD2}, {12, 0xD3}, {13, 0xA9},
                                                    {14, 0xAA}, {15, 0xAB}, {16, 0xAD}, {17, 0xAC}};
  for (const auto& [byte, a] : indirizzi)
    if (zedra::buffer[byte] != m.read_address(a))
      return testing::AssertionFailure() << "record byte " << byte << " is " << int{zedra::buffer[byte]}
                                         << ", the unit holds " << int{m.read_address(a)};
  const std::pair<int, std::uint8_t> celle[] = {{0, 0x80}, {1, 0x81},  {2, 0x82},  {6, 0x85},  {7, 0x86},
                                                {8, 0x87}, {10, 0x89}, {11, 0x8F}, {16, 0x98}, {18, 0x95}};
  for (const auto& [voce, c] : celle)
    if (zedra::attive[voce] != m.read_cell(c).bytes[0])
      return testing::AssertionFailure() << "item " << voce << " is " << int{zedra::attive[voce]} << ", the unit holds "
                                         << int{m.read_cell(c).bytes[0]};
  if (zedra::buffer[0] != m.read_cell(0x80).bytes[0]) return testing::AssertionFailure() << "the ignition type";
  return testing::AssertionSuccess();
}

class ConfScritturaFallita : public testing::TestWithParam<CasoScritturaFallita> {};

TEST_P(ConfScritturaFallita, ShowsWhatTheUnitHolds) {
  const PercorsoScrittura& p = *GetParam().first;
  const ModoGuasto& m = *GetParam().second;
  VisitaConf v(p.unita);
  const std::string prima = Memoria(v.memoria());
  for (std::size_t i = 0; i + 1 < p.passi.size(); ++i) v.passo(p.passi[i]);
  const std::string muta = "mute-after=" + std::to_string(p.risposte);
  v.passo([&] {
    unit::Unit& u = v.banco().unita();
    const std::string guasto = m.fuori_tempo       ? muta
                               : &m == &kRifiutata ? std::string("refuse=all")
                                                   : std::string("badsum=1000000");
    EXPECT_EQ(u.apply(guasto).error(), "");
    for (std::uint8_t t : p.passi.back()) v.banco().tastiera().press(t);
    // A refusal or a wrong checksum is repeated until a key is pressed.
    if (!m.fuori_tempo) v.banco().premi_fra(pc::Micros{2'000'000}, 'x');
  });
  std::vector<Byte> dopo = p.dopo;
  if (m.fuori_tempo) dopo.insert(dopo.begin(), Byte{'k'});
  dopo.push_back({kEsc});
  v.passo(dopo.front(), m.ripristina);
  for (std::size_t i = 1; i < dopo.size(); ++i) v.passo(dopo[i]);
  EXPECT_EQ(v.esegui(), 0);

  ASSERT_EQ(v.schermi.size(), p.passi.size() + dopo.size());
  if (m.fuori_tempo) {
    EXPECT_TRUE(TimeOutMostrato(v.schermi[p.passi.size()]));
  }
  Valori valori = kFabbrica;
  for (const auto& [voce, testo] : p.valori) valori[static_cast<std::size_t>(voce)] = testo;
  const int riga = RigaDopoGiu(p.voce);
  EXPECT_TRUE(Lista(v.schermi.back(), p.voce - riga, riga, valori));
  EXPECT_TRUE(CopieDellUnita(v.memoria()));
  EXPECT_EQ(Memoria(v.memoria()), prima);
}

INSTANTIATE_TEST_SUITE_P(Percorsi, ConfScritturaFallita, testing::ValuesIn(CasiScritturaFallita()),
                         [](const testing::TestParamInfo<CasoScritturaFallita>& info) {
                           return std::string(info.param.first->nome) + "_" + info.param.second->nome;
                         });

// A typed fraction on every numeric item: the point is taken without a tone, the fraction is
// dropped where the byte is formed, and the row shows the byte the unit was given.
struct CasoFrazione {
  const char* nome;
  int voce;
  Byte tasti;
  Byte scrittura;
  const char* valore;
};

class ConfFrazione : public testing::TestWithParam<CasoFrazione> {};

TEST_P(ConfFrazione, IsTruncatedWhereTheByteIsFormed) {
  const CasoFrazione& c = GetParam();
  VisitaConf v;
  v.passo(Giu(c.voce));
  v.passo({kInvio});
  v.passo(Unisci({c.tasti, {kInvio}}));
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), c.scrittura}));
  EXPECT_EQ(v.toni(), std::vector<unsigned>{});
  ASSERT_EQ(v.schermi.size(), 4u);
  EXPECT_TRUE(ValoreInRiga(v.schermi.back(), RigaDopoGiu(c.voce), c.valore));
}

INSTANTIATE_TEST_SUITE_P(
    Voci, ConfFrazione,
    testing::Values(CasoFrazione{"delay_7_5_s_in_5_s_units", 9, Tasti("7.5"), ScritturaIndirizzo(0xDD, 1), "5 S"},
                    CasoFrazione{"maximum_opening_100_5", 13, Tasti("100.5"), CellaScritta(0x92, 100), "100"},
                    CasoFrazione{"release_tps_2_5_v", 14, Tasti("2.5"), CellaScritta(0x93, 128), "2.5 V"},
                    CasoFrazione{"speed_1_point", 3, Tasti("1."), ScritturaIndirizzo(0xA6, 255), "0 RPM"},
                    CasoFrazione{"point_typed_again_after_backspace", 4, Tasti("00.\b.5"),
                                 ScritturaIndirizzo(0xA7, 125), "0.5 S"}),
    test_support::CaseName());

}  // namespace
}  // namespace prova
