// The car configuration menu on opening: the 27 reads in their order and where each byte goes,
// a unit that stops answering or a key pressed while the configuration is read, the change-over
// types offered to a unit without a hardware version, the value column of every kind of item
// and of bytes outside an item's options, and the list as it is drawn. Built once per language.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "LIBRARY/CONFINST.h"
#include "LIBRARY/ZEDRA.h"
#include "conf_banco.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"
#include "tests/support/case_name.h"

namespace prova {
namespace {

constexpr int kVoci = zedra::voci_conf;

// The screen texts of the items, and the value column of the two cars below.
struct Testi {
  const char* titoli[kVoci];
  const char* spento;  // an on/off item that is off
  const char* acceso;  // cut-off on
  const char* otto_cilindri;
  const char* valori_a[kVoci];  // what the value column shows for car A
  const char* testi_a[kVoci];   // menu_att after reading car A
  const char* valori_b[kVoci];
  const char* testi_b[kVoci];
};

#ifdef ZEDRA_LINGUA_IT
// clang-format off
const Testi kTesti{
    {"TIPO DI ACCENSIONE", "SEGNALE GIRI", "TIPO DI CAMBIO BENZINA-GAS", "NUMERO DI GIRI PER CAMBIO",
     "TEMPO DI SOVRAPPOSIZIONE", "TEMPO DI CICCHETTO", "TIPO DI TPS", "TIPO SENSORE INDICATORE", "TIPO DI SONDA LAMBDA",
     "RITARDO LETTURA SONDA", "TIPO DI EMULAZIONE", "POSIZIONE IN MASSIMA AFFONDATA", "TPS PER MASSIMA AFFONDATA",
     "MASSIMA APERTURA ATTUATORE", "TPS PER SGANCIO APERTURA ATTUATORE", "MINIMA APERTURA ATTUATORE",
     "POSIZIONE DI DEFAULT FISSA", "CANCELLAZIONE EEPROM", "CUT-OFF", "GIRI MINIMI PER CUT-OFF",
     "POSIZIONE ATTUATORE IN CUT-OFF"},
    "DISINSERITO",
    "INSERITO",
    "8 CILINDRI",
    {"MONOBOBINA", "SEGNALE DEBOLE", "ACCELERAZIONE", "1000 RPM", "0.5 S", " ------ ", "MONO BOSCH", "A.E.B.",
     "SONDA 0.8-1.6 V", "1275 S", "MASSA", "220", "2.5 V", "200", "5 V", "40", "DISINSERITO", "", "INSERITO",
     "1500 RPM", "43"},
    {"MONOBOBINA", "SEGNALE DEBOLE", "ACCELERAZIONE", "", "", "", "MONO BOSCH", "A.E.B.", "SONDA 0.8-1.6 V", "",
     "MASSA", "", "", "", "", "", "DISINSERITO", "", "INSERITO", "", ""},
    {"8 CILINDRI", "STANDARD", "PARTENZA A GAS", " ------ ", " ------ ", "5.1 S", "TPS ADAPTER", "0-90 OHM",
     "SONDA 0-1 V", "5 S", "ONDA QUADRA", "DISINSERITO", " ------ ", "190", "0.2 V", "0", "119", "", "DISINSERITO",
     " ------ ", " ------ "},
    {"8 CILINDRI", "STANDARD", "PARTENZA A GAS", "", "", "", "TPS ADAPTER", "0-90 OHM", "SONDA 0-1 V", "",
     "ONDA QUADRA", "DISINSERITO", " ------ ", "", "", "", "", "", "DISINSERITO", " ------ ", " ------ "}};
// clang-format on
#else
// clang-format off
const Testi kTesti{
    {"TYPE OF IGNITION", "RPM SIGNAL TYPE", "TYPE OF CHANGE PETROL-GAS", "RPM REFERENCE FOR CHANGE", "OVERLAP TIME",
     "AUTOMATIC PRIMER TIMING", "TYPE OF TPS", "INDICATOR SENSOR TYPE", "TYPE OF LAMBDA SENSOR",
     "SENSOR READING DELAY", "TYPE OF EMULATION", "MAXIMUM SUNK POSITION", "TPS FOR MAXIMUM SUNK",
     "MAXIMUM ACTUATOR OPENING", "TPS TO RELEASE ACTUATOR OPENING", "MINIMUM ACTUATOR OPENING",
     "FIXED DEFAULT POSITION", "EEPROM DELETION", "CUT-OFF", "MINIMUM RPM FOR CUT-OFF",
     "ACTUATOR POSITION IN CUT-OFF"},
    "OFF",
    "ON",
    "8 CYLINDERS",
    {"ONE COIL FOR CYLINDER", "WEAK SIGNAL", "ACCELERATION", "1000 RPM", "0.5 S", " ------ ", "MONO BOSCH", "A.E.B.",
     "SENSOR 0.8-1.6 V", "1275 S", "GROUND", "220", "2.5 V", "200", "5 V", "40", "OFF", "", "ON", "1500 RPM", "43"},
    {"ONE COIL FOR CYLINDER", "WEAK SIGNAL", "ACCELERATION", "", "", "", "MONO BOSCH", "A.E.B.", "SENSOR 0.8-1.6 V",
     "", "GROUND", "", "", "", "", "", "OFF", "", "ON", "", ""},
    {"8 CYLINDERS", "STANDARD", "STRTS ON GAS MODE", " ------ ", " ------ ", "5.1 S", "TPS ADAPTER", "0-90 OHM",
     "SENSOR 0-1 V", "5 S", "SQUARE WAVE", "OFF", " ------ ", "190", "0.2 V", "0", "119", "", "OFF", " ------ ",
     " ------ "},
    {"8 CYLINDERS", "STANDARD", "STRTS ON GAS MODE", "", "", "", "TPS ADAPTER", "0-90 OHM", "SENSOR 0-1 V", "",
     "SQUARE WAVE", "OFF", " ------ ", "", "", "", "", "", "OFF", " ------ ", " ------ "}};
// clang-format on
#endif

// Car A: every byte the opening reads set, none of them 0 but the fixed default position's
// switch (off: address 0xD1 is not read); the full-throttle position and cut-off on.
const std::vector<const char*> kVetturaA{
    "cell:80=05", "cell:81=01", "cell:82=01", "addr:A6=75", "addr:A7=7D", "addr:A8=FF", "cell:85=04",
    "cell:86=01", "cell:87=05", "addr:DD=FF", "cell:89=01", "cell:8F=01", "addr:D0=DC", "cell:91=80",
    "addr:CD=C8", "cell:93=FF", "addr:CC=28", "cell:98=00", "addr:D1=77", "cell:95=01", "addr:D2=4E",
    "addr:D3=2B", "addr:A9=13", "addr:AA=14", "addr:AB=15", "addr:AD=03", "addr:AC=07", "addr:BF=29"};
// Car B: eight cylinders starting on gas, the fixed default position on, full throttle and
// cut-off off.
const std::vector<const char*> kVetturaB{
    "cell:80=03", "cell:81=00", "cell:82=02", "addr:A6=75", "addr:A7=7D", "addr:A8=FF", "cell:85=05",
    "cell:86=02", "cell:87=00", "addr:DD=01", "cell:89=02", "cell:8F=00", "addr:D0=DC", "cell:91=80",
    "addr:CD=BE", "cell:93=0A", "addr:CC=00", "cell:98=01", "addr:D1=77", "cell:95=00", "addr:D2=4E",
    "addr:D3=2B", "addr:A9=31", "addr:AA=32", "addr:AB=00", "addr:AD=00", "addr:AC=00", "addr:BF=24"};

std::vector<const char*> Con(std::vector<const char*> base, const std::vector<const char*>& altre) {
  base.insert(base.end(), altre.begin(), altre.end());
  return base;
}

// Where each byte of the record and of attive comes from in the unit.
enum class Da { nulla, cella, indirizzo, uno };
struct Fonte {
  Da da;
  std::uint8_t dove;
};
constexpr Fonte kFontiBuffer[19] = {
    {Da::cella, 0x80},     {Da::indirizzo, 0xA6}, {Da::indirizzo, 0xA7}, {Da::indirizzo, 0xA8}, {Da::indirizzo, 0xDD},
    {Da::indirizzo, 0xD0}, {Da::cella, 0x91},     {Da::indirizzo, 0xCD}, {Da::cella, 0x93},     {Da::indirizzo, 0xCC},
    {Da::indirizzo, 0xD1}, {Da::indirizzo, 0xD2}, {Da::indirizzo, 0xD3}, {Da::indirizzo, 0xA9}, {Da::indirizzo, 0xAA},
    {Da::indirizzo, 0xAB}, {Da::indirizzo, 0xAD}, {Da::indirizzo, 0xAC}, {Da::indirizzo, 0xBF}};
constexpr Fonte kFontiAttive[kVoci] = {
    {Da::cella, 0x80}, {Da::cella, 0x81}, {Da::cella, 0x82}, {Da::nulla, 0}, {Da::nulla, 0},    {Da::nulla, 0},
    {Da::cella, 0x85}, {Da::cella, 0x86}, {Da::cella, 0x87}, {Da::nulla, 0}, {Da::cella, 0x89}, {Da::cella, 0x8F},
    {Da::cella, 0x8F}, {Da::nulla, 0},    {Da::uno, 0},      {Da::nulla, 0}, {Da::cella, 0x98}, {Da::nulla, 0},
    {Da::cella, 0x95}, {Da::cella, 0x95}, {Da::cella, 0x95}};

std::uint8_t Valore(const unit::Memory& m, Fonte f) {
  switch (f.da) {
    case Da::cella: return m.read_cell(f.dove).bytes[0];
    case Da::indirizzo: return m.read_address(f.dove);
    case Da::uno: return 1;
    default: return 0;
  }
}

// What the record and attive hold before the opening, so that a byte left alone shows.
constexpr std::uint8_t kPrima = 0xEE;
const char kMaiScritto[] = "?";

void RiempiStato() {
  for (std::uint8_t& b : zedra::buffer) b = kPrima;
  for (std::uint8_t& a : zedra::attive) a = kPrima;
  for (const char*& t : zedra::menu_att) t = kMaiScritto;
}

// The requests in a run of request bytes: selections and address reads are three bytes, cell
// reads two.
std::vector<Byte> Richieste(const Byte& b) {
  std::vector<Byte> r;
  for (std::size_t i = 0; i < b.size();) {
    const std::size_t n = b[i] == 0x04 ? 2 : 3;
    r.emplace_back(b.begin() + static_cast<long>(i), b.begin() + static_cast<long>(i + n));
    i += n;
  }
  return r;
}

// The first `risposte` requests of the opening, then the next one sent 21 times.
Byte FinoAlSilenzio(bool default_fissa_acceso, std::size_t risposte) {
  const std::vector<Byte> tutte = Richieste(LetturaConfigurazione(default_fissa_acceso));
  Byte b;
  for (std::size_t i = 0; i < risposte; ++i) b.insert(b.end(), tutte.at(i).begin(), tutte.at(i).end());
  for (int i = 0; i < 21; ++i) b.insert(b.end(), tutte.at(risposte).begin(), tutte.at(risposte).end());
  return b;
}

int Alto(int r) { return 92 + 25 * r; }
int Basso(int r) { return 106 + 25 * r; }
int RigaY(int r) { return 100 + 25 * r; }

// Pixels other than the blue background inside (x1, y1)-(x2, y2).
std::size_t Disegnati(const pc::Framebuffer& s, int x1, int y1, int x2, int y2) {
  std::size_t n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (s.get(x, y) != bgi::BLUE) ++n;
  return n;
}

// The value column of row r shows exactly `valore`, in cyan.
void ControllaValore(const pc::Framebuffer& s, int r, const char* valore) {
  const Punti ciano = PuntiDiColore(s, bgi::CYAN, 406, Alto(r), 614, Basso(r));
  EXPECT_EQ(ciano, Scritta(valore, 410, RigaY(r), bgi::LEFT_TEXT, 406, Alto(r), 614, Basso(r)))
      << "value of row " << r << ", expected \"" << valore << "\"";
  EXPECT_EQ(Disegnati(s, 406, Alto(r), 614, Basso(r)), ciano.size()) << "value cell of row " << r;
}

// Row r holds item `voce`: its title at x = 30, in yellow, or in light green on the cyan
// highlight box (26, 92 + 25r)-(394, 106 + 25r); its value in cyan.
void ControllaRiga(const pc::Framebuffer& s, int r, int voce, bool evidenziata, const char* valore) {
  SCOPED_TRACE("row " + std::to_string(r) + ", item " + std::to_string(voce));
  const Punti titolo = Scritta(kTesti.titoli[voce], 30, RigaY(r), bgi::LEFT_TEXT, 26, Alto(r), 394, Basso(r));
  ASSERT_FALSE(titolo.empty());
  if (evidenziata) {
    EXPECT_EQ(PuntiDiColore(s, bgi::LIGHTGREEN, 26, Alto(r), 394, Basso(r)), titolo);
    EXPECT_EQ(PuntiDiColore(s, bgi::CYAN, 26, Alto(r), 394, Basso(r)).size() + titolo.size(), 369u * 15u);
  } else {
    EXPECT_EQ(PuntiDiColore(s, bgi::YELLOW, 26, Alto(r), 394, Basso(r)), titolo);
    EXPECT_EQ(Disegnati(s, 26, Alto(r), 394, Basso(r)), titolo.size());
  }
  ControllaValore(s, r, valore);
}

// The 14 rows from item `prima` on (cyclically), row `evidenziata` highlighted, and nothing in
// the list area outside the title boxes and the value cells.
void ControllaLista(const pc::Framebuffer& s, int prima, int evidenziata, const char* const valori[kVoci]) {
  std::size_t nelle_righe = 0;
  for (int r = 0; r < zedra::righe_lista; ++r) {
    const int voce = (prima + r) % kVoci;
    ControllaRiga(s, r, voce, r == evidenziata, valori[voce]);
    nelle_righe += Disegnati(s, 26, Alto(r), 394, Basso(r)) + Disegnati(s, 406, Alto(r), 614, Basso(r));
  }
  EXPECT_EQ(Disegnati(s, 17, 86, 622, 439), nelle_righe);
}

// ---------------------------------------------------------------------------------------------
// Opening: the reads in their order, every byte where the unit keeps it, the texts of the
// value column chosen from the bytes read.

struct CasoApertura {
  const char* nome;
  std::vector<const char*> unita;
  bool default_fissa;  // cell 0x98 on: address 0xD1 read too
  const char* const* testi;
};

void PrintTo(const CasoApertura& c, std::ostream* os) { *os << c.nome; }

class LetturaApertura : public testing::TestWithParam<CasoApertura> {};

TEST_P(LetturaApertura, ReadsEveryStepInOrderIntoTheRecord) {
  const CasoApertura& c = GetParam();
  VisitaConf v(c.unita);
  RiempiStato();
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  EXPECT_EQ(v.inviati, LetturaConfigurazione(c.default_fissa));

  for (int b = 0; b < 19; ++b) {
    const bool letto = b != 10 || c.default_fissa;
    EXPECT_EQ(zedra::buffer[b], letto ? Valore(v.memoria(), kFontiBuffer[b]) : kPrima) << "buffer[" << b << "]";
  }
  for (int i = 0; i < kVoci; ++i) {
    EXPECT_EQ(zedra::attive[i], Valore(v.memoria(), kFontiAttive[i])) << "attive[" << i << "]";
    EXPECT_STREQ(zedra::menu_att[i], c.testi[i]) << "menu_att[" << i << "]";
  }
  EXPECT_EQ(zedra::attive[zedra::voce_tps_affondata], zedra::attive[zedra::voce_posizione_affondata]);
  EXPECT_EQ(zedra::attive[zedra::voce_giri_cut_off], zedra::attive[zedra::voce_cut_off]);
  EXPECT_EQ(zedra::attive[zedra::voce_posizione_cut_off], zedra::attive[zedra::voce_cut_off]);
  EXPECT_EQ(zedra::attive[zedra::voce_tps_sgancio], 1);
}

INSTANTIATE_TEST_SUITE_P(Vetture, LetturaApertura,
                         testing::Values(CasoApertura{"fixed_default_off", kVetturaA, false, kTesti.testi_a},
                                         CasoApertura{"fixed_default_on", kVetturaB, true, kTesti.testi_b}),
                         test_support::CaseName());

// The list as the opening draws it: items 0 to 13, item 0 highlighted in the top row.
TEST(LetturaLista, OpeningShowsTheFirstFourteenItemsWithTheFirstHighlighted) {
  VisitaConf v(kVetturaA);
  v.passo({kEsc});
  EXPECT_EQ(v.esegui(), 0);
  ASSERT_EQ(v.schermi.size(), 1u);
  ControllaLista(v.schermi[0], 0, 0, kTesti.valori_a);
}

// DisegnaItem on a cleared screen: the item in the given row, the 13 others after it (top 0) or
// before it (top not 0), following on from item 20 to item 0.
struct CasoLista {
  const char* nome;
  bool vettura_b;
  std::uint8_t indice, pos_inz, top;
  int prima;  // the item of the top row
};

void PrintTo(const CasoLista& c, std::ostream* os) { *os << c.nome; }

class LetturaDisegno : public testing::TestWithParam<CasoLista> {};

TEST_P(LetturaDisegno, DrawsTheFourteenRowsAroundTheItem) {
  const CasoLista& c = GetParam();
  ASSERT_EQ((c.prima + c.pos_inz) % kVoci, c.indice);
  VisitaConf v(c.vettura_b ? kVetturaB : kVetturaA);
  EXPECT_EQ(v.esegui([&] {
    if (zedra::LeggiTutteLeConfigurazioni() != 0) return 1;
    zedra::DisegnaItem(c.indice, c.pos_inz, c.top);
    return 0;
  }),
            0);
  ControllaLista(v.banco().video().graphics, c.prima, c.pos_inz, c.vettura_b ? kTesti.valori_b : kTesti.valori_a);
}

INSTANTIATE_TEST_SUITE_P(Righe, LetturaDisegno,
                         testing::Values(CasoLista{"first_item_in_the_top_row", true, 0, 0, 0, 0},
                                         CasoLista{"last_item_in_the_bottom_row", false, 20, 13, 1, 7},
                                         CasoLista{"bottom_row_preceded_across_item_0", true, 3, 13, 1, 11},
                                         CasoLista{"top_row_followed_across_item_20", true, 14, 0, 0, 14}),
                         test_support::CaseName());

// ---------------------------------------------------------------------------------------------
// A unit that falls silent while the configuration is read: the request of that step sent 21
// times and nothing after it, the time-out screen, result 1; what was read so far stays, the
// rest of the record is left alone and menu_att is not touched.

struct CasoSilenzio {
  const char* nome;
  std::vector<const char*> altre;  // on top of car A
  bool default_fissa;
  std::size_t risposte;  // requests answered before the unit falls silent
  std::vector<int> buffer_letti;
  std::vector<int> attive_lette;
};

void PrintTo(const CasoSilenzio& c, std::ostream* os) { *os << c.nome; }

class LetturaSilenzio : public testing::TestWithParam<CasoSilenzio> {};

TEST_P(LetturaSilenzio, StopsAtTheStepThatFailed) {
  const CasoSilenzio& c = GetParam();
  const std::string muta = "mute-after=" + std::to_string(c.risposte + 1);  // the probe counts too
  VisitaConf v(Con(Con(kVetturaA, c.altre), {muta.c_str()}));
  RiempiStato();
  v.passo({'k'});
  EXPECT_EQ(v.esegui(), 1);
  EXPECT_EQ(v.inviati, FinoAlSilenzio(c.default_fissa, c.risposte));

  ASSERT_EQ(v.schermi.size(), 1u);
  EXPECT_TRUE(TimeOutMostrato(v.schermi[0]));
  // Nothing drawn after the time-out screen: the list never appears.
  EXPECT_EQ(v.banco().video().graphics.pixels, v.schermi[0].pixels);

  for (int b = 0; b < 19; ++b) {
    const bool letto = std::find(c.buffer_letti.begin(), c.buffer_letti.end(), b) != c.buffer_letti.end();
    EXPECT_EQ(zedra::buffer[b], letto ? Valore(v.memoria(), kFontiBuffer[b]) : kPrima) << "buffer[" << b << "]";
  }
  for (int i = 0; i < kVoci; ++i) {
    const bool letta = std::find(c.attive_lette.begin(), c.attive_lette.end(), i) != c.attive_lette.end();
    EXPECT_EQ(zedra::attive[i], letta ? Valore(v.memoria(), kFontiAttive[i]) : 0) << "attive[" << i << "]";
    EXPECT_EQ(zedra::menu_att[i], kMaiScritto) << "menu_att[" << i << "]";
  }
}

INSTANTIATE_TEST_SUITE_P(Passi, LetturaSilenzio,
                         testing::Values(CasoSilenzio{"address_0xA6", {}, false, 6, {0}, {0, 1, 2}},
                                         CasoSilenzio{"selection_of_cell_0x85", {}, false, 9, {0, 1, 2, 3}, {0, 1, 2}},
                                         CasoSilenzio{"read_of_cell_0x85", {}, false, 10, {0, 1, 2, 3}, {0, 1, 2}},
                                         CasoSilenzio{"address_0xD1",
                                                      {"cell:98=01"},
                                                      true,
                                                      29,
                                                      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                      {0, 1, 2, 6, 7, 8, 10, 11, 12, 14, 16}},
                                         CasoSilenzio{"last_address_0xBF",
                                                      {},
                                                      false,
                                                      38,
                                                      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17},
                                                      {0, 1, 2, 6, 7, 8, 10, 11, 12, 14, 16, 18, 19, 20}},
                                         CasoSilenzio{"last_address_0xBF_after_0xD1",
                                                      {"cell:98=01"},
                                                      true,
                                                      39,
                                                      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
                                                      {0, 1, 2, 6, 7, 8, 10, 11, 12, 14, 16, 18, 19, 20}}),
                         test_support::CaseName());

// A key pressed while the configuration is read ends the reading at once: no time-out screen,
// result 1, and the key is still there for the caller.
TEST(LetturaTasto, KeyDuringTheReadingEndsItAndStaysUnread) {
  VisitaConf v(Con(kVetturaA, {"mute-after=8"}));  // silent from address 0xA7 on
  int tasto = -1;
  EXPECT_EQ(v.esegui([&] {
    v.banco().premi_fra(pc::Micros(1'000'000), 'x');
    const int esito = zedra::MenuDiConfigurazioneIstallatore();
    if (dos::kbhit()) tasto = dos::getch();
    return esito;
  }),
            1);
  EXPECT_EQ(tasto, 'x');
  EXPECT_EQ(v.banco().attese(), 0);

  const std::vector<Byte> richieste = Richieste(v.inviati);
  const std::vector<Byte> lettura = Richieste(LetturaConfigurazione(false));
  ASSERT_GT(richieste.size(), 7u);
  EXPECT_EQ(std::vector<Byte>(richieste.begin(), richieste.begin() + 7),
            std::vector<Byte>(lettura.begin(), lettura.begin() + 7));
  const std::vector<Byte> ripetute(richieste.begin() + 7, richieste.end());
  EXPECT_LT(ripetute.size(), 21u);
  EXPECT_EQ(ripetute, std::vector<Byte>(ripetute.size(), LetturaIndirizzo(0xA7)));

  // The menu's frame is still there: no time-out screen cleared it, and no list was drawn.
  const pc::Framebuffer& s = v.banco().video().graphics;
  EXPECT_EQ(s.get(15, 84), bgi::YELLOW);
  EXPECT_EQ(s.get(624, 441), bgi::YELLOW);
  EXPECT_TRUE(PuntiDiColore(s, bgi::RED).empty());
  EXPECT_TRUE(PuntiDiColore(s, bgi::CYAN).empty());
}

// The whole program: key "2" with a unit that stops answering brings the time-out screen twice
// (the transaction's and the main menu's), then the main menu as it was.
TEST(LetturaProgramma, SilentUnitShowsTheTimeOutScreenTwiceThenTheMainMenu) {
  Banco banco(0, Peer::simulata);
  std::vector<pc::Framebuffer> schermi;
  std::size_t prima = 0, dopo = 0;
  const auto schermo = [&] { schermi.push_back(banco.video().graphics); };
  banco.alla_prossima_attesa([&] {
    schermo();
    prima = banco.registro().inviati(1).size();
    EXPECT_EQ(banco.unita().apply("mute-after=5").error(), "");  // silent from the read of cell 0x82
    banco.tastiera().press('2');
  });
  banco.alla_prossima_attesa([&] {
    schermo();
    banco.tastiera().press('k');
  });
  banco.alla_prossima_attesa([&] {
    schermo();
    banco.tastiera().press('k');
  });
  banco.alla_prossima_attesa([&] {
    schermo();
    dopo = banco.registro().inviati(1).size();
    EXPECT_EQ(banco.unita().apply("silent=0").error(), "");
    banco.tastiera().press('q');
  });
  EXPECT_EQ(banco.esegui([] { return zedra::main(); }), 0);

  ASSERT_EQ(schermi.size(), 4u);
  EXPECT_TRUE(TimeOutMostrato(schermi[1]));
  EXPECT_TRUE(TimeOutMostrato(schermi[2]));
  EXPECT_EQ(schermi[3].pixels, schermi[0].pixels);
  const Byte tutti = banco.registro().inviati(1);
  const Byte menu(tutti.begin() + static_cast<long>(prima), tutti.begin() + static_cast<long>(dopo));
  EXPECT_EQ(menu, FinoAlSilenzio(false, 5));
}

// A key pressed while the menu reads: no time-out screen of the transaction; the main menu's
// time-out screen takes the key at once, and the main menu is back without a beep for it.
TEST(LetturaProgramma, KeyDuringTheReadingIsTakenByTheMainMenusTimeOutScreen) {
  Banco banco(0, Peer::simulata);
  std::vector<pc::Framebuffer> schermi;
  banco.alla_prossima_attesa([&] {
    schermi.push_back(banco.video().graphics);
    EXPECT_EQ(banco.unita().apply("mute-after=5").error(), "");
    banco.premi_fra(pc::Micros(1'000'000), 'x');
    banco.tastiera().press('2');
  });
  banco.alla_prossima_attesa([&] {
    schermi.push_back(banco.video().graphics);
    EXPECT_EQ(banco.unita().apply("silent=0").error(), "");
    banco.tastiera().press('q');
  });
  EXPECT_EQ(banco.esegui([] { return zedra::main(); }), 0);
  ASSERT_EQ(schermi.size(), 2u);
  EXPECT_EQ(schermi[1].pixels, schermi[0].pixels);
  EXPECT_TRUE(banco.altoparlante().log().empty());
}

// ---------------------------------------------------------------------------------------------
// A unit without a hardware version is offered two change-over types for the whole run, even
// when a later opening finds a version: Down past the second type does nothing and Enter
// writes type 1.

struct CasoVersione {
  const char* nome;
  std::uint32_t hw_prima, hw_dopo;
  std::uint8_t cambi_prima, cambi_dopo;
};

void PrintTo(const CasoVersione& c, std::ostream* os) { *os << c.nome; }

class LetturaVersione : public testing::TestWithParam<CasoVersione> {};

TEST_P(LetturaVersione, ChangeOverTypesOfferedForTheRun) {
  const CasoVersione& c = GetParam();
  VisitaConf v;
  EXPECT_EQ(zedra::elemti_cambio, 3);
  v.passo({kEsc});                // first opening
  v.passo(Unisci({kGiu, kGiu}));  // second opening: to item 2
  v.passo({kInvio});              // its option list, on type 0
  v.passo(Unisci({kGiu, kGiu}));  // as far down as it goes
  v.passo({kInvio});              // take it
  v.passo({kEsc});
  std::uint8_t cambi_prima = 0, cambi_dopo = 0;
  EXPECT_EQ(v.esegui(
                [&] {
                  zedra::MenuDiConfigurazioneIstallatore();
                  cambi_prima = zedra::elemti_cambio;
                  zedra::hw_ver = c.hw_dopo;
                  zedra::MenuDiConfigurazioneIstallatore();
                  cambi_dopo = zedra::elemti_cambio;
                  return 0;
                },
                c.hw_prima),
            0);
  EXPECT_EQ(cambi_prima, c.cambi_prima);
  EXPECT_EQ(cambi_dopo, c.cambi_dopo);
  EXPECT_EQ(v.inviati, Unisci({LetturaConfigurazione(false), LetturaConfigurazione(false),
                               CellaScritta(0x82, static_cast<std::uint8_t>(c.cambi_dopo - 1))}));
}

INSTANTIATE_TEST_SUITE_P(Versioni, LetturaVersione,
                         testing::Values(CasoVersione{"none_then_found", 0, 3, 2, 2},
                                         CasoVersione{"found_both_times", 3, 3, 3, 3},
                                         CasoVersione{"found_then_none", 3, 0, 3, 2}),
                         test_support::CaseName());

// ---------------------------------------------------------------------------------------------
// The value column of one item, drawn by ScriviRiga in cyan on a cleared screen from the
// record, attive and the item's text (by default its option text for attive, as after the
// reading); nothing else is drawn.

struct CasoValore {
  const char* nome;
  std::uint8_t voce, riga;
  std::vector<std::pair<int, std::uint8_t>> buffer, attive;
  const char* atteso;
  const char* testo = nullptr;  // menu_att of the item, when not its option text
};

void PrintTo(const CasoValore& c, std::ostream* os) { *os << c.nome; }

class LetturaValore : public testing::TestWithParam<CasoValore> {};

TEST_P(LetturaValore, ShowsTheRecordInTheUnitOfTheItem) {
  const CasoValore& c = GetParam();
  VisitaConf v;
  for (auto [i, b] : c.buffer) zedra::buffer[i] = b;
  for (auto [i, a] : c.attive) zedra::attive[i] = a;
  for (int i = 0; i < kVoci; ++i) zedra::menu_att[i] = zedra::opzioni[zedra::slot_opzioni * i + zedra::attive[i]];
  if (c.testo != nullptr) zedra::menu_att[c.voce] = c.testo;
  EXPECT_EQ(v.esegui([&] {
    bgi::setcolor(bgi::CYAN);
    zedra::ScriviRiga(c.voce, c.riga);
    return 0;
  }),
            0);
  const pc::Framebuffer& s = v.banco().video().graphics;
  EXPECT_EQ(PuntiDiColore(s, bgi::CYAN), Scritta(c.atteso, 410, RigaY(c.riga), bgi::LEFT_TEXT, 0, 0, 639, 479))
      << "expected \"" << c.atteso << "\"";
  EXPECT_EQ(Disegnati(s, 0, 0, 639, 479), PuntiDiColore(s, bgi::CYAN).size());
}

INSTANTIATE_TEST_SUITE_P(
    Voci, LetturaValore,
    testing::Values(
        // Overlap time, 4 ms a unit, 1 standing for 0; two significant digits.
        CasoValore{"overlap_1_is_zero", 4, 4, {{2, 1}}, {}, "0 S"}, CasoValore{"overlap_0", 4, 4, {{2, 0}}, {}, "0 S"},
        CasoValore{"overlap_125", 4, 13, {{2, 125}}, {}, "0.5 S"},
        CasoValore{"overlap_255_rounds_to_1", 4, 0, {{2, 255}}, {}, "1 S"},
        CasoValore{"overlap_37_rounds_to_0_15", 4, 4, {{2, 37}}, {}, "0.15 S"},
        CasoValore{"overlap_2", 4, 4, {{2, 2}}, {}, "0.008 S"},
        CasoValore{"overlap_when_starting_on_gas", 4, 4, {{2, 125}}, {{2, 2}}, " ------ "},
        // Primer time, 20 ms a unit, only when starting on gas.
        CasoValore{"primer_255_starting_on_gas", 5, 5, {{3, 255}}, {{2, 2}}, "5.1 S"},
        CasoValore{"primer_1_is_zero", 5, 5, {{3, 1}}, {{2, 2}}, "0 S"},
        CasoValore{"primer_in_acceleration", 5, 5, {{3, 255}}, {{2, 1}}, " ------ "},
        CasoValore{"primer_out_of_range_type", 5, 5, {{3, 255}}, {{2, 3}}, " ------ "},
        // Reading delay, 5 s a unit.
        CasoValore{"delay_255", 9, 9, {{4, 255}}, {}, "1275 S"}, CasoValore{"delay_0", 9, 9, {{4, 0}}, {}, "0 S"},
        // TPS volts, 5/256 V a unit; the full-throttle TPS only while item 12 is on.
        CasoValore{"full_throttle_tps_128", 12, 12, {{6, 128}}, {{11, 1}, {12, 1}}, "2.5 V"},
        CasoValore{"full_throttle_tps_255_rounds_to_5", 12, 12, {{6, 255}}, {{11, 1}, {12, 1}}, "5 V"},
        CasoValore{"full_throttle_tps_off", 12, 12, {{6, 128}}, {}, " ------ "},
        CasoValore{"release_tps_51", 14, 7, {{8, 51}}, {{14, 1}}, "1 V"},
        CasoValore{"release_tps_1", 14, 7, {{8, 1}}, {{14, 1}}, "0.02 V"},
        // Engine speed from the speed byte and the ignition type; only without start on gas.
        CasoValore{"speed_255_is_0", 3, 3, {{1, 255}}, {}, "0 RPM"},
        CasoValore{"speed_117_four_cylinders", 3, 3, {{0, 0}, {1, 117}}, {}, "1000 RPM"},
        CasoValore{"speed_117_five_cylinders", 3, 3, {{0, 1}, {1, 117}}, {}, "800 RPM"},
        CasoValore{"speed_117_eight_cylinders", 3, 3, {{0, 3}, {1, 117}}, {}, "500 RPM"},
        CasoValore{"speed_117_one_coil_a_cylinder", 3, 3, {{0, 5}, {1, 117}}, {}, "1000 RPM"},
        CasoValore{"speed_0_taken_as_4", 3, 3, {{1, 0}}, {}, "29300 RPM"},
        CasoValore{"speed_when_starting_on_gas", 3, 3, {{1, 117}}, {{2, 2}}, " ------ "},
        // Switchable numbers: the number alone while on, the off text alone while off.
        CasoValore{"full_throttle_position_on", 11, 11, {{5, 220}}, {{11, 1}}, "220"},
        CasoValore{"full_throttle_position_off", 11, 11, {{5, 220}}, {}, kTesti.spento},
        CasoValore{"full_throttle_position_on_shows_no_text", 11, 11, {{5, 220}}, {{11, 1}}, "220", kTesti.spento},
        CasoValore{"fixed_default_on", 16, 9, {{10, 120}}, {{16, 1}}, "120"},
        CasoValore{"fixed_default_off", 16, 9, {{10, 120}}, {}, kTesti.spento},
        CasoValore{"fixed_default_on_shows_no_text", 16, 9, {{10, 120}}, {{16, 1}}, "120", kTesti.spento},
        // Cut-off and its two numbers, which follow item 18's state.
        CasoValore{"cut_off_on", 18, 11, {}, {{18, 1}}, kTesti.acceso},
        CasoValore{"cut_off_off", 18, 11, {}, {}, kTesti.spento},
        CasoValore{"cut_off_speed_on", 19, 12, {{0, 0}, {11, 78}}, {{18, 1}, {19, 1}}, "1500 RPM"},
        CasoValore{"cut_off_speed_after_switching_on", 19, 12, {{0, 0}, {11, 78}}, {{18, 1}}, "1500 RPM", ""},
        CasoValore{"cut_off_speed_off", 19, 12, {{11, 78}}, {}, " ------ "},
        CasoValore{"cut_off_position_on", 20, 13, {{12, 43}}, {{18, 1}, {20, 1}}, "43"},
        CasoValore{"cut_off_position_off", 20, 13, {{12, 43}}, {}, " ------ "},
        // Plain numbers and option texts.
        CasoValore{"maximum_opening", 13, 6, {{7, 200}}, {}, "200"},
        CasoValore{"minimum_opening_0", 15, 8, {{9, 0}}, {}, "0"},
        CasoValore{"ignition_type", 0, 0, {}, {{0, 3}}, kTesti.otto_cilindri},
        CasoValore{"tps_type", 6, 6, {}, {{6, 2}}, "SWITCH  0-12 V"},
        CasoValore{"eeprom_deletion_shows_nothing", 17, 10, {}, {}, ""}),
    test_support::CaseName());

// ---------------------------------------------------------------------------------------------
// Bytes from the unit outside an item's options: the empty text, never the text of another
// item's slot; an on/off byte other than 0 and 1 counts as on, so the numbers are shown.

struct CasoFuori {
  const char* nome;
  const char* impostazione;                           // on top of car A
  std::vector<std::pair<int, const char*>> mostrati;  // item, value column
  std::vector<std::pair<int, std::uint8_t>> attive;
  bool default_fissa = false;
};

void PrintTo(const CasoFuori& c, std::ostream* os) { *os << c.nome; }

class LetturaFuoriScala : public testing::TestWithParam<CasoFuori> {};

TEST_P(LetturaFuoriScala, ShowsTheEmptyTextOrTheNumber) {
  const CasoFuori& c = GetParam();
  VisitaConf v(Con(kVetturaA, {c.impostazione}));
  pc::Framebuffer prime, ultime;
  EXPECT_EQ(v.esegui([&] {
    if (zedra::LeggiTutteLeConfigurazioni() != 0) return 1;
    zedra::DisegnaItem(0, 0, 0);
    prime = v.banco().video().graphics;
    bgi::cleardevice();
    zedra::DisegnaItem(20, 13, 1);
    ultime = v.banco().video().graphics;
    return 0;
  }),
            0);
  EXPECT_EQ(v.inviati, LetturaConfigurazione(c.default_fissa));
  for (auto [i, a] : c.attive) EXPECT_EQ(zedra::attive[i], a) << "attive[" << i << "]";
  for (auto [voce, testo] : c.mostrati) {
    SCOPED_TRACE("item " + std::to_string(voce));
    if (voce < zedra::righe_lista)
      ControllaValore(prime, voce, testo);
    else
      ControllaValore(ultime, voce - 7, testo);
    // Out of range or switched on, the item's own text is the empty one.
    EXPECT_STREQ(zedra::menu_att[voce], "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Unita, LetturaFuoriScala,
    testing::Values(
        CasoFuori{"ignition_9", "cell:80=09", {{0, ""}, {3, "1000 RPM"}}, {{0, 9}}},
        CasoFuori{"speed_signal_10", "cell:81=0A", {{1, ""}}, {{1, 10}}},
        CasoFuori{"change_over_3", "cell:82=03", {{2, ""}, {3, "1000 RPM"}, {4, "0.5 S"}, {5, " ------ "}}, {{2, 3}}},
        CasoFuori{"tps_type_7", "cell:85=07", {{6, ""}}, {{6, 7}}},
        CasoFuori{"tps_type_8", "cell:85=08", {{6, ""}}, {{6, 8}}},
        CasoFuori{"indicator_255", "cell:86=FF", {{7, ""}}, {{7, 255}}},
        CasoFuori{"emulation_8", "cell:89=08", {{10, ""}}, {{10, 8}}},
        CasoFuori{"full_throttle_2", "cell:8F=02", {{11, "220"}, {12, "2.5 V"}}, {{11, 2}, {12, 2}}},
        CasoFuori{"full_throttle_255", "cell:8F=FF", {{11, "220"}, {12, "2.5 V"}}, {{11, 255}, {12, 255}}},
        CasoFuori{"fixed_default_2", "cell:98=02", {{16, "119"}}, {{16, 2}}, true},
        CasoFuori{"cut_off_2", "cell:95=02", {{18, ""}, {19, "1500 RPM"}, {20, "43"}}, {{18, 2}, {19, 2}, {20, 2}}},
        CasoFuori{
            "cut_off_128", "cell:95=80", {{18, ""}, {19, "1500 RPM"}, {20, "43"}}, {{18, 128}, {19, 128}, {20, 128}}}),
    test_support::CaseName());

}  // namespace
}  // namespace prova
