// The square-wave emulation editor: the choice between the standard wave and building one,
// the standard wave's writes, the four fields each over a fresh picture with its prompt box,
// and the picture itself, pixel by pixel, for a choice of timings. Built
// once per language.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LIBRARY/CONFINST.h"
#include "conf_banco.h"
#include "pc/bgi/graphics.h"
#include "tests/support/case_name.h"

namespace prova {
namespace {

struct Campo {
  const char* titolo;
  const char* richiesta;
  int colore;  // of the title and its line
};

struct Testi {
  const char* finestra;
  const char* standard;
  const char* costruzione;
  const char* figura;
  const char* alto;
  const char* basso;
  const char* sconnessa;
  const char* impulsi;
  Campo campi[4];
};

#ifdef ZEDRA_LINGUA_IT
const Testi kTesti{"EMULAZIONE A ONDA QUADRA",
                   "STANDARD",
                   "COSTRUZIONE ONDA",
                   "ONDA QUADRA GENERATA",
                   "TEMPO DI ALTO [Sec] = ",
                   "TEMPO DI BASSO [Sec] = ",
                   "TEMPO DI SONDA SCONNESSA [Sec] = ",
                   "NUMERO IMPULSI PRIMA DI SONDA SCONNESSA = ",
                   {{"DURATA LIVELLO ALTO", "IMMETTERE UN VALORE [0 - 5.1 s]", bgi::LIGHTRED},
                    {"DURATA LIVELLO BASSO", "IMMETTERE UN VALORE [0 - 5.1 s]", bgi::GREEN},
                    {"DURATA SONDA SCONNESSA", "IMMETTERE UN VALORE [0 - 600 s]", bgi::BLUE},
                    {"NUMERO ONDE PRIMA DI SONDA SCONNESSA", "IMMETTERE UN VALORE [1 - 255]", bgi::CYAN}}};
#else
const Testi kTesti{"SQUARE WAVE EMULATION",
                   "STANDARD",
                   "WAVE CONSTRUCTION",
                   "GENERATED SQUARE WAVE",
                   "HIGH TIME [Sec] = ",
                   "LOW TIME [Sec] = ",
                   "DISCONNECTED SENSOR TIME [Sec] = ",
                   "IMPULSE NUMBER BEFORE DISCONNECTED SENSOR = ",
                   {{"HIGH LEVEL DURATION", "ENTER A VALUE [0 - 5.1 s]", bgi::LIGHTRED},
                    {"LOW LEVEL DURATION", "ENTER A VALUE [0 - 5.1 s]", bgi::GREEN},
                    {"DISCONNECTED SENSOR DURATION", "ENTER A VALUE [0 - 600 s]", bgi::BLUE},
                    {"WAVE NUMBER BEFORE DISCONNECTED SENSOR", "ENTER A VALUE [1 - 255]", bgi::CYAN}}};
#endif

// What the program under test returns once the routine came back by itself (a run that waited
// for a key no step gave returns -1 instead).
constexpr int kRitornato = 7;

// The wave bytes of the record, 13 to 17: high, low, disconnected remainder, disconnected
// units, waves.
using Onda = std::array<std::uint8_t, 5>;
// Timings worth drawing: 0.2 s high and low, a disconnected phase of 5.12 s
// after every 3 waves.
constexpr Onda kEsempio{10, 10, 0, 1, 3};
// The simulated unit's factory wave, unlike the standard one in every byte.
constexpr Onda kFabbrica{25, 25, 50, 2, 10};
constexpr Onda kStandard{18, 18, 0, 0, 0};

void ImpostaOnda(const Onda& o) { std::copy(o.begin(), o.end(), zedra::buffer + 13); }
Onda OndaAttuale() {
  Onda o;
  std::copy(zedra::buffer + 13, zedra::buffer + 18, o.begin());
  return o;
}
Onda OndaNellUnita(const unit::Memory& m) {
  return {m.read_address(0xA9), m.read_address(0xAA), m.read_address(0xAB), m.read_address(0xAD), m.read_address(0xAC)};
}

// The standard wave, request by request: one bracket around the five address writes.
const std::vector<Byte>& PassiStandard() {
  static const std::vector<Byte> passi = {Parentesi(true),
                                          ScritturaIndirizzo(0xA9, 18),
                                          ScritturaIndirizzo(0xAA, 18),
                                          ScritturaIndirizzo(0xAB, 0),
                                          ScritturaIndirizzo(0xAD, 0),
                                          ScritturaIndirizzo(0xAC, 0),
                                          Parentesi(false)};
  return passi;
}

Byte InviiStandard() {
  Byte b;
  for (const Byte& p : PassiStandard()) b.insert(b.end(), p.begin(), p.end());
  return b;
}

std::function<int()> Costruzione() {
  return [] {
    zedra::CostruzioneOnda();
    return kRitornato;
  };
}

Punti Ordinati(Punti p) {
  std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  p.erase(std::unique(p.begin(), p.end()), p.end());
  return p;
}

// --- The choice ---------------------------------------------------------------------------------

// The highlighted row of the choice window (rows 0 and 1, boxes (173, 207 + 25k)-(441, 221 +
// 25k)): the one whose box is cyan around its blue text, the other being light grey; -1 when
// the window does not show exactly that.
int RigaScelta(const pc::Framebuffer& s) {
  const char* testi[] = {kTesti.standard, kTesti.costruzione};
  int evidenziata = -1, grigie = 0;
  for (int k = 0; k < 2; ++k) {
    const int y1 = 207 + 25 * k, y2 = 221 + 25 * k;
    const Punti blu = PuntiDiColore(s, bgi::BLUE, 173, y1, 441, y2);
    if (blu != Scritta(testi[k], 177, 215 + 25 * k, bgi::LEFT_TEXT, 173, y1, 441, y2)) return -1;
    const std::size_t resto = 269u * 15u - blu.size();
    if (PuntiDiColore(s, bgi::CYAN, 173, y1, 441, y2).size() == resto) {
      evidenziata = evidenziata == -1 ? k : -2;
    } else if (PuntiDiColore(s, bgi::LIGHTGRAY, 173, y1, 441, y2).size() == resto) {
      ++grigie;
    }
  }
  return evidenziata >= 0 && grigie == 1 ? evidenziata : -1;
}

enum class Scelta { niente, standard };

struct CasoScelta {
  const char* nome;
  std::vector<Byte> passi;
  std::vector<int> righe;  // the highlighted row at each wait
  Scelta esito;
};

class SceltaOnda : public testing::TestWithParam<CasoScelta> {};

TEST_P(SceltaOnda, MovesTheHighlightAndSendsOnlyTheChosenWave) {
  const CasoScelta& c = GetParam();
  VisitaConf v;
  ImpostaOnda(kFabbrica);
  for (const Byte& p : c.passi) v.passo(p);
  EXPECT_EQ(v.esegui(Costruzione()), kRitornato);
  ASSERT_EQ(v.schermi.size(), c.righe.size());
  for (std::size_t i = 0; i < c.righe.size(); ++i) EXPECT_EQ(RigaScelta(v.schermi[i]), c.righe[i]) << "wait " << i + 1;
  // The window's title, in blue over its line.
  EXPECT_EQ(PuntiDiColore(v.schermi[0], bgi::BLUE, 124, 188, 516, 200),
            Scritta(kTesti.finestra, 320, 195, bgi::CENTER_TEXT, 124, 188, 516, 200));
  EXPECT_EQ(v.toni(), std::vector<unsigned>{});
  const bool standard = c.esito == Scelta::standard;
  EXPECT_EQ(v.inviati, standard ? InviiStandard() : Byte{});
  EXPECT_EQ(OndaAttuale(), standard ? kStandard : kFabbrica);
  EXPECT_EQ(OndaNellUnita(v.memoria()), standard ? kStandard : kFabbrica);
}

INSTANTIATE_TEST_SUITE_P(
    Tasti, SceltaOnda,
    testing::Values(CasoScelta{"enter_at_once", {{kInvio}}, {0}, Scelta::standard},
                    CasoScelta{"esc", {{kEsc}}, {0}, Scelta::niente},
                    CasoScelta{"down_then_up_then_enter", {kGiu, kSu, {kInvio}}, {0, 1, 0}, Scelta::standard},
                    CasoScelta{"up_on_the_first_row", {kSu, {kInvio}}, {0, 0}, Scelta::standard},
                    CasoScelta{"down_past_the_second_row", {kGiu, kGiu, {kEsc}}, {0, 1, 1}, Scelta::niente},
                    CasoScelta{"second_codes_alone", {{'P'}, {'H'}, {kEsc}}, {0, 1, 0}, Scelta::niente},
                    CasoScelta{"other_keys_ignored", {{'x'}, {0, 77}, {' '}, {kEsc}}, {0, 0, 0, 0}, Scelta::niente}),
    test_support::CaseName());

// The standard wave with a unit that never answers one of its requests: the request is tried
// 21 times, the time-out screen waits for a key, the routine ends there. The bytes whose write
// the unit acknowledged are set, the one of the failed write is not; the bracket stays open.
class StandardGuasto : public testing::TestWithParam<int> {};

TEST_P(StandardGuasto, EndsAtTheFailedRequest) {
  const int k = GetParam();
  const std::vector<Byte>& passi = PassiStandard();
  VisitaConf v({}, Peer::scritta);
  v.banco().centralina().avvio_sano(ZEDRA_CLIENTE, 3);
  Byte inviati;
  for (int i = 0; i < k; ++i) {
    v.banco().centralina().sempre(passi[static_cast<std::size_t>(i)], {0x82, 0x82});
    inviati = Unisci({inviati, passi[static_cast<std::size_t>(i)]});
  }
  inviati = Unisci({inviati, Ripeti(passi[static_cast<std::size_t>(k)], 21)});
  ImpostaOnda(kFabbrica);
  Onda attesa = kFabbrica;
  for (int i = 0; i < std::min(k - 1, 5); ++i)
    attesa[static_cast<std::size_t>(i)] = kStandard[static_cast<std::size_t>(i)];
  v.passo({kInvio});
  v.passo({'k'});
  EXPECT_EQ(v.esegui(Costruzione()), kRitornato);
  EXPECT_EQ(v.inviati, inviati);
  EXPECT_EQ(OndaAttuale(), attesa);
  ASSERT_EQ(v.schermi.size(), 2u);
  EXPECT_TRUE(TimeOutMostrato(v.schermi[1]));
}

const char* const kNomiPassi[] = {"bracket_open", "high_time",  "low_time",     "remainder",
                                  "units",        "wave_count", "bracket_close"};

INSTANTIATE_TEST_SUITE_P(Richieste, StandardGuasto, testing::Range(0, 7),
                         [](const auto& info) { return std::string(kNomiPassi[info.param]); });

// --- Building the wave ------------------------------------------------------------------------------

// The label lines of the picture at x = 50: the two times, and with a disconnected phase its
// time and the wave count (nullptr: not shown).
struct Etichette {
  const char* alto;
  const char* basso;
  const char* sconnessa;
  const char* impulsi;
};

std::vector<std::pair<std::string, int>> RigheEtichette(const Etichette& e) {
  std::vector<std::pair<std::string, int>> r = {{std::string(kTesti.alto) + e.alto, 160},
                                                {std::string(kTesti.basso) + e.basso, 180}};
  if (e.sconnessa != nullptr) r.emplace_back(std::string(kTesti.sconnessa) + e.sconnessa, 200);
  if (e.impulsi != nullptr) r.emplace_back(std::string(kTesti.impulsi) + e.impulsi, 220);
  return r;
}

// The white pixels of the label lines, inside (10, 150)-(629, 230).
Punti PuntiEtichette(const Etichette& e) {
  Punti p;
  for (const auto& [testo, y] : RigheEtichette(e)) {
    const Punti t = Scritta(testo.c_str(), 50, y, bgi::LEFT_TEXT, 10, 150, 629, 230);
    p.insert(p.end(), t.begin(), t.end());
  }
  return Ordinati(p);
}

// The prompt box of a field over the picture: the dark grey box (200, 270)-(475, 320), the
// title centred at (337, 280) in its colour over a line from 220 to 455 at y = 286, the prompt
// in white at (337, 300), the empty light-grey field (307, 312)-(367, 326).
void ControllaRiquadro(const pc::Framebuffer& s, const Campo& c, const std::string& dove) {
  const int x1 = 10, y1 = 262, x2 = 629, y2 = 330;
  Punti titolo = Scritta(c.titolo, 337, 280, bgi::CENTER_TEXT, x1, y1, x2, y2);
  for (int x = 220; x <= 455; ++x) titolo.emplace_back(x, 286);
  titolo = Ordinati(titolo);
  EXPECT_EQ(PuntiDiColore(s, c.colore, x1, y1, x2, y2), titolo) << dove << ": title and its line";
  const Punti richiesta = Scritta(c.richiesta, 337, 300, bgi::CENTER_TEXT, x1, y1, x2, y2);
  EXPECT_EQ(PuntiDiColore(s, bgi::WHITE, x1, y1, x2, y2), richiesta) << dove << ": prompt";
  EXPECT_EQ(PuntiDiColore(s, bgi::LIGHTGRAY, x1, y1, x2, y2).size(), 61u * 15u) << dove << ": field";
  EXPECT_EQ(PuntiDiColore(s, bgi::LIGHTGRAY, 307, 312, 367, 326).size(), 61u * 15u) << dove << ": field";
  // The rest of the box and around it: the dark grey of the box and of the picture.
  const std::size_t altri = PuntiDiColore(s, bgi::DARKGRAY, x1, y1, x2, y2).size();
  EXPECT_EQ(altri + titolo.size() + richiesta.size() + 61u * 15u, std::size_t(x2 - x1 + 1) * (y2 - y1 + 1)) << dove;
}

// Found at the wait: the box of field `campo` (0 to 3) over a picture with these labels.
struct Attesa {
  int campo;  // -1: the final picture, no box
  Etichette etichette;
};

void ControllaAttesa(const pc::Framebuffer& s, const Attesa& a, std::size_t n) {
  const std::string dove = "wait " + std::to_string(n + 1);
  EXPECT_EQ(PuntiDiColore(s, bgi::WHITE, 10, 150, 629, 230), PuntiEtichette(a.etichette)) << dove << ": labels";
  if (a.campo >= 0) {
    ControllaRiquadro(s, kTesti.campi[a.campo], dove);
  } else {
    EXPECT_EQ(PuntiDiColore(s, bgi::DARKGRAY, 200, 262, 475, 330).size(), 276u * 69u) << dove << ": no box";
  }
}

const Etichette kEtichetteEsempio{"0.2", "0.2", "5.12", "3"};

TEST(CostruzioneOnda, AsksTheFourFieldsEachOverTheWaveAsItStands) {
  VisitaConf v;
  ImpostaOnda(kEsempio);
  v.passo(kGiu);
  v.passo({kInvio});
  v.passo({'0'});
  v.passo(Tasti(".5\r"));    // high 0.5 s: 25
  v.passo(Tasti("0.3\r"));   // low 0.3 s: 15
  v.passo(Tasti("6.12\r"));  // disconnected 6.12 s: remainder 50, 2 units
  v.passo(Tasti("4\r"));     // 4 waves
  v.passo({'k'});
  EXPECT_EQ(v.esegui(Costruzione()), kRitornato);
  EXPECT_EQ(v.inviati, Unisci({ScritturaIndirizzo(0xA9, 25), ScritturaIndirizzo(0xAA, 15), Parentesi(true),
                               ScritturaIndirizzo(0xAB, 50), ScritturaIndirizzo(0xAD, 2), Parentesi(false),
                               ScritturaIndirizzo(0xAC, 4)}));
  const Onda costruita{25, 15, 50, 2, 4};
  EXPECT_EQ(OndaAttuale(), costruita);
  EXPECT_EQ(OndaNellUnita(v.memoria()), costruita);

  ASSERT_EQ(v.schermi.size(), 8u);
  EXPECT_EQ(RigaScelta(v.schermi[1]), 1);
  const std::vector<std::pair<std::size_t, Attesa>> attese = {
      {2, {0, kEtichetteEsempio}},
      {4, {1, {"0.5", "0.2", "5.12", "3"}}},
      {5, {2, {"0.5", "0.3", "5.12", "3"}}},
      {6, {3, {"0.5", "0.3", "6.12", "3"}}},
      {7, {-1, {"0.5", "0.3", "6.12", "4"}}},
  };
  for (const auto& [n, a] : attese) ControllaAttesa(v.schermi[n], a, n);
  // The digit typed in white on the field's light grey.
  EXPECT_EQ(PuntiDiColore(v.schermi[3], bgi::WHITE, 307, 312, 367, 326),
            Scritta("0", 313, 320, bgi::LEFT_TEXT, 307, 312, 367, 326));
  EXPECT_EQ(PuntiDiColore(v.schermi[3], bgi::LIGHTGRAY, 307, 312, 367, 326).size(),
            61u * 15u - Scritta("0", 313, 320, bgi::LEFT_TEXT, 307, 312, 367, 326).size());
}

TEST(CostruzioneOnda, EscInEveryFieldKeepsTheWaveAndSendsNothing) {
  VisitaConf v;
  ImpostaOnda(kEsempio);
  v.passo(kGiu);
  v.passo({kInvio});
  for (int i = 0; i < 4; ++i) v.passo({kEsc});
  v.passo({'k'});
  EXPECT_EQ(v.esegui(Costruzione()), kRitornato);
  EXPECT_EQ(v.inviati, Byte{});
  EXPECT_EQ(OndaAttuale(), kEsempio);
  ASSERT_EQ(v.schermi.size(), 7u);
  for (std::size_t n = 2; n < 6; ++n) ControllaAttesa(v.schermi[n], {static_cast<int>(n) - 2, kEtichetteEsempio}, n);
  ControllaAttesa(v.schermi[6], {-1, kEtichetteEsempio}, 6);
}

// Field 4 and the final picture come only when, after field 3, the record holds a
// disconnected phase (byte 15 or 16 not 0), whether field 3 changed it or not.
struct CasoQuarto {
  const char* nome;
  std::uint8_t resto, unita;
  Byte tasti_campo_3;
  bool chiesto;
  Byte inviati;
};

class QuartoCampo : public testing::TestWithParam<CasoQuarto> {};

TEST_P(QuartoCampo, IsAskedOnlyWithADisconnectedPhase) {
  const CasoQuarto& c = GetParam();
  VisitaConf v;
  ImpostaOnda({10, 10, c.resto, c.unita, 3});
  v.passo(kGiu);
  v.passo({kInvio});
  v.passo({kEsc});
  v.passo({kEsc});
  v.passo(c.tasti_campo_3);
  if (c.chiesto) {
    v.passo({kEsc});
    v.passo({'k'});
  }
  EXPECT_EQ(v.esegui(Costruzione()), kRitornato);
  EXPECT_EQ(v.inviati, c.inviati);
  ASSERT_EQ(v.schermi.size(), c.chiesto ? 7u : 5u);
  if (c.chiesto) {
    ControllaRiquadro(v.schermi[5], kTesti.campi[3], "field 4");
    EXPECT_EQ(PuntiDiColore(v.schermi[6], bgi::DARKGRAY, 200, 262, 475, 330).size(), 276u * 69u) << "final picture";
  }
}

Byte Sconnessa(std::uint8_t resto, std::uint8_t unita) {
  return Unisci({Parentesi(true), ScritturaIndirizzo(0xAB, resto), ScritturaIndirizzo(0xAD, unita), Parentesi(false)});
}

INSTANTIATE_TEST_SUITE_P(Campo3, QuartoCampo,
                         testing::Values(CasoQuarto{"time_entered_as_0", 0, 1, Tasti("0\r"), false, Sconnessa(0, 0)},
                                         CasoQuarto{"time_entered", 0, 0, Tasti("6.12\r"), true, Sconnessa(50, 2)},
                                         CasoQuarto{"remainder_only_entered", 0, 0, Tasti("0.5\r"), true,
                                                    Sconnessa(25, 1)},
                                         CasoQuarto{"esc_keeps_a_phase", 0, 1, {kEsc}, true, {}},
                                         CasoQuarto{"esc_keeps_a_remainder_only", 50, 0, {kEsc}, true, {}},
                                         CasoQuarto{"esc_keeps_no_phase", 0, 0, {kEsc}, false, {}}),
                         test_support::CaseName());

// --- The picture -----------------------------------------------------------------------------------

// The picture as it must be, pixel by pixel: the screen dark grey, the two light
// grey frames, the green title over its line; then the labels and the wave of each case.
class Figura {
 public:
  Figura() {
    for (auto& p : f_.pixels) p = bgi::DARKGRAY;
    rettangolo(4, 4, 636, 476, bgi::LIGHTGRAY);
    rettangolo(2, 2, 638, 478, bgi::LIGHTGRAY);
    testo(kTesti.figura, 320, 30, bgi::CENTER_TEXT, bgi::GREEN);
    orizzontale(240, 400, 38, bgi::GREEN);
  }
  void orizzontale(int x1, int x2, int y, int colore) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) f_.set(x, y, static_cast<std::uint8_t>(colore));
  }
  void verticale(int x, int y1, int y2, int colore) {
    for (int y = y1; y <= y2; ++y) f_.set(x, y, static_cast<std::uint8_t>(colore));
  }
  void rettangolo(int x1, int y1, int x2, int y2, int colore) {
    orizzontale(x1, x2, y1, colore);
    orizzontale(x1, x2, y2, colore);
    verticale(x1, y1, y2, colore);
    verticale(x2, y1, y2, colore);
  }
  void testo(const char* s, int x, int y, int h, int colore) {
    for (const auto& [px, py] : Scritta(s, x, y, h, 0, 0, pc::kScreenWidth - 1, pc::kScreenHeight - 1))
      f_.set(px, py, static_cast<std::uint8_t>(colore));
  }
  void etichette(const Etichette& e) {
    for (const auto& [s, y] : RigheEtichette(e)) testo(s.c_str(), 50, y, bgi::LEFT_TEXT, bgi::WHITE);
  }
  // The wave: the high level at y = 70, the low one at y = 120, an edge between them.
  void alto(int x1, int x2) { orizzontale(x1, x2, 70, bgi::WHITE); }
  void basso(int x1, int x2) { orizzontale(x1, x2, 120, bgi::WHITE); }
  void fronte(int x) { verticale(x, 70, 120, bgi::WHITE); }
  // The low lead-in of a continuous wave and its first rising edge.
  void avvio() {
    basso(20, 30);
    fronte(30);
  }
  void tri_state(int x) { testo("TRI-STATE", x, 95, bgi::CENTER_TEXT, bgi::LIGHTRED); }
  // A block of n whole periods beside a gap, without the edge at its far end: leftwards from
  // r with the high level first, or rightwards with the low level first.
  void blocco_sinistro(int r, int h, int l, int n) {
    for (int p = 0; p < n; ++p) {
      const int a = r - p * (h + l);
      alto(a - h, a);
      fronte(a - h);
      basso(a - h - l, a - h);
      if (p + 1 < n) fronte(a - h - l);
    }
  }
  void blocco_destro(int r, int h, int l, int n) {
    for (int p = 0; p < n; ++p) {
      const int a = r + p * (h + l);
      basso(a, a + l);
      fronte(a + l);
      alto(a + l, a + h + l);
      if (p + 1 < n) fronte(a + h + l);
    }
  }

  const pc::Framebuffer& immagine() const { return f_; }

 private:
  pc::Framebuffer f_;
};

// The pixels where two pictures differ, the first few of them written out.
std::string Differenze(const pc::Framebuffer& atteso, const pc::Framebuffer& visto) {
  std::ostringstream out;
  int n = 0;
  for (int y = 0; y < pc::kScreenHeight; ++y)
    for (int x = 0; x < pc::kScreenWidth; ++x)
      if (atteso.get(x, y) != visto.get(x, y) && ++n <= 12)
        out << " (" << x << ", " << y << ") colour " << int{visto.get(x, y)} << " not " << int{atteso.get(x, y)} << ";";
  if (n == 0) return "";
  return std::to_string(n) + " pixels differ:" + out.str();
}

// The picture of `onda` drawn on its own: the call returns and sends nothing.
pc::Framebuffer Disegnata(const Onda& onda) {
  VisitaConf v;
  ImpostaOnda(onda);
  EXPECT_EQ(v.esegui([] {
    zedra::FinestraOndaQuadra();
    return kRitornato;
  }),
            kRitornato);
  EXPECT_TRUE(v.inviati.empty());
  return v.banco().video().graphics;
}

struct CasoFigura {
  const char* nome;
  Onda onda;
  Etichette etichette;
  std::function<void(Figura&)> disegno;  // the wave, worked out by hand from the picture's geometry
};

class FiguraOnda : public testing::TestWithParam<CasoFigura> {};

TEST_P(FiguraOnda, DrawsTheWaveToScaleWithItsTimings) {
  const CasoFigura& c = GetParam();
  const pc::Framebuffer visto = Disegnata(c.onda);
  Figura atteso;
  atteso.etichette(c.etichette);
  c.disegno(atteso);
  EXPECT_EQ(Differenze(atteso.immagine(), visto), "");
  // Nothing white right of x = 620 nor left of the lead-in.
  EXPECT_EQ(PuntiDiColore(visto, bgi::WHITE, 621, 0, 639, 479), Punti{});
  EXPECT_EQ(PuntiDiColore(visto, bgi::WHITE, 0, 0, 19, 479), Punti{});
}

INSTANTIATE_TEST_SUITE_P(Esempi, FiguraOnda,
                         testing::Values(
                             // 36 pixels a period from x = 30: 16 whole periods to x = 606, the 17th high level cut
                             // at 620, no edge there.
                             CasoFigura{"continuous_18_18_cut_at_620",
                                        {18, 18, 0, 0, 0},
                                        {"0.36", "0.36", nullptr, nullptr},
                                        [](Figura& f) {
                                          f.avvio();
                                          for (int s = 30; s < 606; s += 36) {
                                            f.alto(s, s + 18);
                                            f.fronte(s + 18);
                                            f.basso(s + 18, s + 36);
                                            f.fronte(s + 36);
                                          }
                                          f.alto(606, 620);
                                        }},
                             // Gaps of 100 pixels at 270-370 and, 3 periods on each side, at 110-210 and 430-530;
                             // each block ends without its last edge.
                             CasoFigura{"interrupted_10_10_three_waves", kEsempio, kEtichetteEsempio,
                                        [](Figura& f) {
                                          for (int x : {320, 160, 480}) f.tri_state(x);
                                          // Left: from 270 down to 210, then from 110 down to 50, high level first.
                                          for (int r : {270, 110}) {
                                            f.alto(r - 10, r);
                                            f.fronte(r - 10);
                                            f.basso(r - 20, r - 10);
                                            f.fronte(r - 20);
                                            f.alto(r - 30, r - 20);
                                            f.fronte(r - 30);
                                            f.basso(r - 40, r - 30);
                                            f.fronte(r - 40);
                                            f.alto(r - 50, r - 40);
                                            f.fronte(r - 50);
                                            f.basso(r - 60, r - 50);
                                          }
                                          // Right: from 370 up to 430, then from 530 up to 590, low level first.
                                          for (int r : {370, 530}) {
                                            f.basso(r, r + 10);
                                            f.fronte(r + 10);
                                            f.alto(r + 10, r + 20);
                                            f.fronte(r + 20);
                                            f.basso(r + 20, r + 30);
                                            f.fronte(r + 30);
                                            f.alto(r + 30, r + 40);
                                            f.fronte(r + 40);
                                            f.basso(r + 40, r + 50);
                                            f.fronte(r + 50);
                                            f.alto(r + 50, r + 60);
                                          }
                                        }},
                             // 2 pixels a period: 295 periods from 30, the last edge at 620.
                             CasoFigura{"continuous_1_1_fills_to_620",
                                        {1, 1, 0, 0, 0},
                                        {"0.02", "0.02", nullptr, nullptr},
                                        [](Figura& f) {
                                          f.avvio();
                                          for (int s = 30; s <= 618; s += 2) {
                                            f.alto(s, s + 1);
                                            f.fronte(s + 1);
                                            f.basso(s + 1, s + 2);
                                            f.fronte(s + 2);
                                          }
                                        }},
                             // A count of 0 is written as 0 and drawn as blocks of 255 periods: both sides run to
                             // the edges of the line with no further gap.
                             CasoFigura{"zero_waves_drawn_as_255",
                                        {10, 10, 0, 1, 0},
                                        {"0.2", "0.2", "5.12", "0"},
                                        [](Figura& f) {
                                          f.tri_state(320);
                                          for (int a = 270; a >= 50; a -= 20) {  // 12 periods down to x = 30
                                            f.alto(a - 10, a);
                                            f.fronte(a - 10);
                                            f.basso(a - 20, a - 10);
                                            f.fronte(a - 20);
                                          }
                                          for (int a = 370; a <= 590; a += 20) {  // 12 periods up to x = 610
                                            f.basso(a, a + 10);
                                            f.fronte(a + 10);
                                            f.alto(a + 10, a + 20);
                                            f.fronte(a + 20);
                                          }
                                          f.basso(610, 620);  // the 13th low level, its edge at 620
                                          f.fronte(620);
                                        }},
                             // 30 pixels a period, blocks of 150: the left one ends at 120 and the right one at
                             // 520, exactly 100 pixels short of the end, where the right side is done: no further
                             // gap or label on either side.
                             CasoFigura{"interrupted_15_15_right_block_ends_at_520",
                                        {15, 15, 0, 1, 5},
                                        {"0.3", "0.3", "5.12", "5"},
                                        [](Figura& f) {
                                          f.tri_state(320);
                                          f.blocco_sinistro(270, 15, 15, 5);
                                          f.blocco_destro(370, 15, 15, 5);
                                        }},
                             // 28 pixels a period, blocks of 140: the left one ends at 130, where the left side is
                             // done; the right one at 510, followed by a gap to 610 labelled at 560 and the low
                             // level of the next block cut at 620.
                             CasoFigura{"interrupted_14_14_left_block_ends_at_130",
                                        {14, 14, 0, 1, 5},
                                        {"0.28", "0.28", "5.12", "5"},
                                        [](Figura& f) {
                                          f.tri_state(320);
                                          f.tri_state(560);
                                          f.blocco_sinistro(270, 14, 14, 5);
                                          f.blocco_destro(370, 14, 14, 5);
                                          f.basso(610, 620);
                                        }},
                             // One period of 139 pixels a block: the left one ends at 131, one pixel short of the
                             // stop, so a gap is labelled at 81 and the next block's high level runs from 31 to 30;
                             // right of the gap at 509-609 the next low level is cut at 620.
                             CasoFigura{"interrupted_70_69_left_block_ends_at_131",
                                        {70, 69, 0, 1, 1},
                                        {"1.4", "1.4", "5.12", "1"},
                                        [](Figura& f) {
                                          for (int x : {320, 81, 559}) f.tri_state(x);
                                          f.blocco_sinistro(270, 70, 69, 1);
                                          f.alto(30, 31);
                                          f.blocco_destro(370, 70, 69, 1);
                                          f.basso(609, 620);
                                        }},
                             // 149 pixels: the right block ends at 519, one pixel short of the stop: a gap labelled
                             // at 569, the next low level from 619 to 620; the left block ends at 121.
                             CasoFigura{"interrupted_75_74_right_block_ends_at_519",
                                        {75, 74, 0, 1, 1},
                                        {"1.5", "1.5", "5.12", "1"},
                                        [](Figura& f) {
                                          for (int x : {320, 569}) f.tri_state(x);
                                          f.blocco_sinistro(270, 75, 74, 1);
                                          f.blocco_destro(370, 75, 74, 1);
                                          f.basso(619, 620);
                                        }},
                             // No time at all: the labels and the lead-in, no period.
                             CasoFigura{"continuous_without_time_draws_no_period",
                                        {0, 0, 0, 0, 0},
                                        {"0", "0", nullptr, nullptr},
                                        [](Figura& f) { f.avvio(); }}),
                         test_support::CaseName());

// The label lines alone: times with at most 2 significant digits, the disconnected time with
// at most 4, trailing zeros dropped.
struct CasoEtichette {
  const char* nome;
  Onda onda;
  Etichette etichette;
};

class EtichetteOnda : public testing::TestWithParam<CasoEtichette> {};

TEST_P(EtichetteOnda, WriteTheTimingsWithTheirDigits) {
  const CasoEtichette& c = GetParam();
  EXPECT_EQ(PuntiDiColore(Disegnata(c.onda), bgi::WHITE, 10, 150, 629, 230), PuntiEtichette(c.etichette));
}

INSTANTIATE_TEST_SUITE_P(
    Cifre, EtichetteOnda,
    testing::Values(CasoEtichette{"longest_times", {255, 1, 0, 0, 0}, {"5.1", "0.02", nullptr, nullptr}},
                    CasoEtichette{"rounded_to_two_digits", {123, 18, 0, 0, 0}, {"2.5", "0.36", nullptr, nullptr}},
                    CasoEtichette{"disconnected_with_a_remainder", {25, 25, 50, 2, 10}, {"0.5", "0.5", "6.12", "10"}},
                    CasoEtichette{"disconnected_four_digits", {25, 25, 1, 3, 255}, {"0.5", "0.5", "10.26", "255"}},
                    CasoEtichette{"disconnected_longest_rounded", {25, 25, 0, 117, 1}, {"0.5", "0.5", "599", "1"}},
                    CasoEtichette{"disconnected_remainder_only", {25, 25, 255, 1, 1}, {"0.5", "0.5", "5.1", "1"}}),
    test_support::CaseName());

}  // namespace
}  // namespace prova
