// The parameter display against the simulated unit (fixed live blocks) and the scripted unit:
// the reads on entry, the fields and gauges a block draws, what a change of the block redraws,
// keys, and a unit that stops answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/VIEWPAR.h"
#include "banco.h"
#include "linea.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"
#include "tests/support/case_name.h"
#include "unit/protocol.h"

namespace prova {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kEsc = 27;
constexpr int kRighe[7] = {70, 100, 130, 160, 190, 220, 250};  // fields 0, 2, 3, 5, 6, 7, 8

int RigaAttuatore(int v) { return 283 - 2 * v / 3; }
// A pixel inside TPS bar i, away from its outline.
std::pair<int, int> DentroBarra(int i) { return {347 + 10 * i, 439}; }

// A run of the display on the simulated unit: `dopo` actions at machine times (ms), each
// getting the screen of that moment.
struct Momento {
  int ms;
  std::function<void(Banco&)> azione;
};

class Visualizzazione {
 public:
  explicit Visualizzazione(const std::vector<std::string>& impostazioni) : banco(0, Peer::simulata) {
    for (const std::string& i : impostazioni) {
      EXPECT_EQ(banco.unita().apply(i).error(), "") << i;
    }
  }
  // At `ms` of machine time: keep the screen, apply the unit settings, press the keys.
  void a(int ms, std::vector<std::string> unita, Byte tasti) {
    banco.eventi().schedule(pc::Micros(ms * 1000), [this, unita, tasti] {
      schermi.push_back(banco.video().graphics);
      for (const std::string& u : unita) {
        EXPECT_EQ(banco.unita().apply(u).error(), "") << u;
      }
      for (std::uint8_t t : tasti) banco.tastiera().press(t);
    });
  }
  void esegui() {
    std::size_t dopo_sonda = 0;
    EXPECT_EQ(banco.esegui([&] {
      ApriLinea();
      AvviaGrafica();
      bgi::setbkcolor(bgi::BLUE);
      dopo_sonda = banco.registro().inviati(1).size();
      zedra::VisualizzazioneParametri();
      tasto_rimasto = dos::kbhit();
      return 0;
    }),
              0);
    const Byte tutti = banco.registro().inviati(1);
    inviati.assign(tutti.begin() + static_cast<long>(dopo_sonda), tutti.end());
  }

  Banco banco;
  std::vector<pc::Framebuffer> schermi;
  Byte inviati;
  int tasto_rimasto = -1;
};

// The yellow value of field row y as the 8x8 font writes `testo` at (208, y).
bool Campo(const pc::Framebuffer& s, int y, const std::string& testo) {
  const Punti visti = PuntiDiColore(s, bgi::YELLOW, 208, y, 246 + 16, y + 8);
  const Punti attesi =
      PuntiDiColore(TestoDisegnato(testo.c_str(), 208, y, bgi::DEFAULT_FONT, 1, bgi::LEFT_TEXT, bgi::TOP_TEXT),
                    bgi::WHITE, 208, y, 246 + 16, y + 8);
  return visti == attesi;
}

// Entry: three cell reads, three address reads, the status address, then the offset and the
// three thresholds (kept in bar units), then the live-data requests.
struct CasoEntrata {
  const char* nome;
  std::vector<std::string> unita;
  std::uint8_t soglie[4];
};

class EntrataParametri : public testing::TestWithParam<CasoEntrata> {};

TEST_P(EntrataParametri, ReadsTheConfigurationAndThresholdsInOrder) {
  const CasoEntrata& c = GetParam();
  std::vector<std::string> unita = c.unita;
  unita.push_back("live=0,0,0,0,1,255,255,0,0");  // zone 1: no threshold learning
  Visualizzazione v(unita);
  v.a(1000, {}, {kEsc});
  v.esegui();
  const Byte entrata{6,    0x80, 0x86, 4,    4,    6,    0x87, 0x8D, 4,    4,    6,    0x85, 0x8B,
                     4,    4,    7,    0xCD, 0xD4, 7,    0xCC, 0xD3, 7,    0xBD, 0xC4, 7,    0x7A,
                     0x81, 7,    0xBE, 0xC5, 7,    0xBF, 0xC6, 7,    0xC0, 0xC7, 7,    0xC1, 0xC8};
  ASSERT_GT(v.inviati.size(), entrata.size());
  EXPECT_EQ(Byte(v.inviati.begin(), v.inviati.begin() + static_cast<long>(entrata.size())), entrata);
  const Byte vivi(v.inviati.begin() + static_cast<long>(entrata.size()), v.inviati.end());
  EXPECT_GT(vivi.size(), 2u);
  for (std::size_t i = 0; i < vivi.size(); ++i) EXPECT_EQ(vivi[i], 0x0B) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(zedra::buffer_dati[12 + i], c.soglie[i]) << "threshold " << i;
  EXPECT_EQ(v.tasto_rimasto, 0);  // ESC was read
}

// Factory: offset 10 raw; thresholds 36, 100, 180 are 3, 9 and 17 bars. With the single-point
// TPS the grey threshold is the offset at 0xBD (20: 1 bar), and the others count from it.
INSTANTIATE_TEST_SUITE_P(Tipi, EntrataParametri,
                         testing::Values(CasoEntrata{"linear", {}, {10, 3, 9, 17}},
                                         CasoEntrata{"mono", {"cell:85=04"}, {10, 1, 11, 19}}),
                         test_support::CaseName());

// The seven fields for one block: volts to two significant digits, speeds rounded to the
// hundred, positions as they are; the lambda type 3 or 4 prints 255 - count, TPS types 1 and 3
// the complemented minimum.
struct CasoCampi {
  const char* nome;
  std::vector<std::string> unita;
  std::string campi[7];
};

class CampiParametri : public testing::TestWithParam<CasoCampi> {};

TEST_P(CampiParametri, ShowTheBlockConverted) {
  const CasoCampi& c = GetParam();
  Visualizzazione v(c.unita);
  v.a(1000, {}, {kEsc});
  v.esegui();
  ASSERT_EQ(v.schermi.size(), 1u);
  for (int f = 0; f < 7; ++f) EXPECT_TRUE(Campo(v.schermi[0], kRighe[f], c.campi[f])) << "field row " << kRighe[f];
}

INSTANTIATE_TEST_SUITE_P(Blocchi, CampiParametri,
                         testing::Values(CasoCampi{"plain",
                                                   {"live=128,0,128,51,1,100,58,0,255"},
                                                   {"2.5", "2.5", "1", "1200", "2000", "0", "255"}},
                                         CasoCampi{"lambda_type_3_tps_type_1",
                                                   {"cell:87=03", "cell:85=01", "live=51,0,128,51,1,255,4,77,3"},
                                                   {"4", "2.5", "4", "0", "29300", "77", "3"}},
                                         CasoCampi{"lambda_type_4",
                                                   {"cell:87=04", "live=0,0,0,0,1,0,0,0,0"},
                                                   {"5", "0", "0", "29300", "29300", "0", "0"}},
                                         CasoCampi{"eight_cylinders",
                                                   {"cell:80=03", "live=0,0,255,0,1,100,50,128,9"},
                                                   {"0", "5", "0", "600", "1200", "128", "9"}}),
                         test_support::CaseName());

// The gauges for one block: the needle's tip, the lit lamp, the lit TPS bars and their
// colours, the actuator split line, the limit marks and (only with the unit's default flag)
// the default mark.
struct CasoQuadranti {
  const char* nome;
  std::vector<std::string> unita;
  std::pair<int, int> punta;  // needle tip
  int lampada, colore_lampada;
  std::vector<int> barre;  // colours of bars 0..24 (inside)
  int attuatore;
  bool marca_default;
};

std::vector<int> Barre(std::initializer_list<std::pair<int, int>> tratti) {
  std::vector<int> b;
  for (const auto& [n, colore] : tratti) b.insert(b.end(), static_cast<std::size_t>(n), colore);
  return b;
}

class QuadrantiParametri : public testing::TestWithParam<CasoQuadranti> {};

TEST_P(QuadrantiParametri, DrawTheBlock) {
  const CasoQuadranti& c = GetParam();
  Visualizzazione v(c.unita);
  v.a(1000, {}, {kEsc});
  v.esegui();
  ASSERT_EQ(v.schermi.size(), 1u);
  const pc::Framebuffer& s = v.schermi[0];
  EXPECT_EQ(s.get(c.punta.first, c.punta.second), bgi::RED);
  EXPECT_EQ(s.get(150, 377), bgi::RED);  // the hub
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(s.get(560, 276 - 20 * k), k == c.lampada ? c.colore_lampada : bgi::BLUE) << "lamp " << k;
  ASSERT_EQ(c.barre.size(), 25u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(s.get(DentroBarra(i).first, DentroBarra(i).second), c.barre[i]) << "bar " << i;
  const int y = RigaAttuatore(c.attuatore);
  for (int x = 402; x <= 422; ++x) EXPECT_EQ(s.get(x, y), bgi::WHITE) << x;
  if (y < 282) {
    EXPECT_EQ(s.get(412, y + 1), bgi::LIGHTBLUE);
    EXPECT_EQ(s.get(412, 283), bgi::LIGHTBLUE);
  }
  if (y > 88) {
    // The interleave pattern: half the row just above the line light red, none light blue.
    const std::size_t rossi = PuntiDiColore(s, bgi::LIGHTRED, 403, y - 1, 421, y - 1).size();
    EXPECT_TRUE(rossi == 9u || rossi == 10u) << rossi;
    EXPECT_TRUE(PuntiDiColore(s, bgi::LIGHTBLUE, 403, y - 1, 421, y - 1).empty());
  }
  // Factory limits 200 and 40.
  for (int lim : {200, 40}) {
    EXPECT_EQ(s.get(394, RigaAttuatore(lim)), bgi::YELLOW) << lim;
    EXPECT_EQ(s.get(430, RigaAttuatore(lim)), bgi::YELLOW) << lim;
  }
  EXPECT_EQ(s.get(394, RigaAttuatore(72)) == bgi::LIGHTRED, c.marca_default);
  EXPECT_EQ(s.get(430, RigaAttuatore(72)) == bgi::LIGHTRED, c.marca_default);
}

constexpr int G = bgi::LIGHTGRAY, V = bgi::GREEN, Y = bgi::YELLOW, R = bgi::RED, B = bgi::BLUE;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Blocchi, QuadrantiParametri,
    testing::Values(
        // 0 rpm at the lower left; lamp 6 of 0.64 V; TPS 2.5 V: bars 1-12 lit in the threshold
        // colours (grey to 3, green to 9, yellow below 17), the top one in the green of zone 1.
        CasoQuadranti{"factory_thresholds",
                      {"live=33,2,128,0,1,255,0,0,72"},
                      {129, 399}, 6, R,
                      Barre({{1, B}, {3, G}, {6, V}, {2, Y}, {1, V}, {12, B}}),
                      0, false},
        // 1000 rpm at the left, the top lamp for lamp index 10 (1.02 V), zone 3 turns the top bar red,
        // the default mark with the unit's flag.
        CasoQuadranti{"default_flag_zone_3",
                      {"addr:7A=08", "live=52,1,64,0,3,120,0,255,72"},
                      {120, 377}, 9, Y,
                      Barre({{1, B}, {3, G}, {2, V}, {1, R}, {18, B}}),
                      255, true},
        // 6000 rpm and above at the lower right; lambda type 5 lights lamp 0 below 0.8 V;
        // the switch TPS: every lit bar one colour (yellow from half scale), but the top one red
        // in zone 3.
        CasoQuadranti{"switch_tps_lambda_type_5",
                      {"cell:87=05", "cell:85=02", "live=40,0,200,0,3,4,0,128,72"},
                      {172, 399}, 0, V,
                      Barre({{1, B}, {18, Y}, {1, R}, {5, B}}),
                      128, false},
        // The TPS adapter: all 25 bars in the zone colour.
        CasoQuadranti{"tps_adapter", {"cell:85=05", "live=0,0,0,0,2,39,0,10,72"}, {150, 348}, 0, V,
                      Barre({{25, Y}}), 10, false},
        // Lambda types 1 to 4 light one lamp every 0.5 V: 2.5 V is lamp 5. TPS type 1 reads
        // inverted: 200 is 55 for the bars, 1.07 V, bar 5.
        CasoQuadranti{"lambda_type_1_inverted_tps",
                      {"cell:87=01", "cell:85=01", "live=128,0,200,0,1,255,0,0,72"},
                      {129, 399}, 5, V,
                      Barre({{1, B}, {3, G}, {2, V}, {19, B}}),
                      0, false},
        CasoQuadranti{"lambda_type_4_inverted_switch_tps",
                      {"cell:87=04", "cell:85=03", "live=77,1,200,0,1,255,0,0,72"},
                      {129, 399}, 3, Y,
                      Barre({{1, B}, {5, G}, {19, B}}),
                      0, false},
        // Idle (zone 0) learns the grey threshold from the lowest reading: the minimum 0 and the
        // offset 10 are bar 0, so no bar is grey below the top one, in the grey of zone 0.
        CasoQuadranti{"idle_learns_the_grey_threshold",
                      {"live=33,2,128,0,0,255,0,0,72"},
                      {129, 399}, 6, R,
                      Barre({{1, B}, {9, V}, {2, Y}, {1, G}, {12, B}}),
                      0, false},
        // Cruise (zone 2) learns the yellow threshold from the highest bar: 4.49 V is bar 22, so
        // bars 17 to 21 are yellow, not red.
        CasoQuadranti{"cruise_learns_the_yellow_threshold",
                      {"live=33,2,230,0,2,255,0,0,72"},
                      {129, 399}, 6, R,
                      Barre({{1, B}, {3, G}, {6, V}, {13, Y}, {2, B}}),
                      0, false}),
    test_support::CaseName());
// clang-format on

// A change of the block redraws what moved: a falling TPS graph darkens the bars above the
// new top, the old lamp and needle go, the actuator line moves and the old default mark is
// erased. The unit's default flag is asked again when the default position changes, so a flag
// raised while the display runs brings the mark. A block whose checksum is wrong is not shown.
struct CasoCambio {
  const char* nome;
  std::vector<std::string> prima, al_cambio;
  bool marca_prima;  // the default mark at 72 before the change
};

class CambioParametri : public testing::TestWithParam<CasoCambio> {};

TEST_P(CambioParametri, RedrawsWhatMoved) {
  const CasoCambio& c = GetParam();
  Visualizzazione v(c.prima);
  v.a(1000, c.al_cambio, {});
  v.a(2000, {"badsum=1000000", "live=100,0,0,0,1,60,0,50,50"}, {});
  v.a(3000, {}, {kEsc});
  v.esegui();
  ASSERT_EQ(v.schermi.size(), 3u);
  EXPECT_EQ(v.schermi[0].get(394, RigaAttuatore(72)) == bgi::LIGHTRED, c.marca_prima);
  const pc::Framebuffer& s = v.schermi[1];
  for (int i = 4; i <= 12; ++i) {
    EXPECT_EQ(s.get(DentroBarra(i).first, DentroBarra(i).second), bgi::BLUE) << "bar " << i;
    EXPECT_EQ(s.get(345 + 10 * i, 440), bgi::LIGHTBLUE) << "outline of bar " << i;
  }
  EXPECT_EQ(s.get(DentroBarra(3).first, DentroBarra(3).second), bgi::LIGHTGRAY);
  EXPECT_EQ(s.get(560, 276 - 20 * 6), bgi::BLUE);  // 0.64 V went
  EXPECT_EQ(s.get(560, 276 - 20 * 9), bgi::RED);   // 3.9 V: past the top; the colour code did not change
  EXPECT_NE(s.get(129, 399), bgi::RED);            // the needle left 0 rpm
  EXPECT_EQ(s.get(150, 348), bgi::RED);            // 3000 rpm
  for (int x = 402; x <= 422; ++x) EXPECT_EQ(s.get(x, RigaAttuatore(150)), bgi::WHITE) << x;
  for (int x = 403; x <= 421; ++x) EXPECT_NE(s.get(x, RigaAttuatore(0)), bgi::WHITE) << x;
  EXPECT_EQ(s.get(394, RigaAttuatore(150)), bgi::LIGHTRED);
  EXPECT_EQ(s.get(394, RigaAttuatore(72)), bgi::BLUE);
  EXPECT_TRUE(Campo(s, 70, "3.9"));
  EXPECT_TRUE(Campo(s, 250, "150"));
  // The blocks with a wrong checksum left the screen as it was.
  EXPECT_TRUE(v.schermi[2].pixels == s.pixels);
}

INSTANTIATE_TEST_SUITE_P(Blocchi, CambioParametri,
                         testing::Values(CasoCambio{"flag_from_the_start",
                                                    {"addr:7A=08", "live=33,2,128,0,1,255,0,0,72"},
                                                    {"live=200,2,40,0,1,39,0,150,150"},
                                                    true},
                                         CasoCambio{"flag_raised_while_shown",
                                                    {"live=33,2,128,0,1,255,0,0,72"},
                                                    {"addr:7A=08", "live=200,2,40,0,1,39,0,150,150"},
                                                    false}),
                         test_support::CaseName());

// Keys in the live loop: any key but ESC is read and ignored (an extended key's two codes
// too); ESC returns.
TEST(TastiParametri, OnlyEscLeaves) {
  Visualizzazione v({"live=33,2,128,0,1,255,0,0,72"});
  v.a(1000, {}, {'x', 0, 72});
  v.a(2000, {}, {kEsc});
  v.esegui();
  ASSERT_EQ(v.schermi.size(), 2u);
  EXPECT_TRUE(Campo(v.schermi[1], 70, "0.64"));  // still on the display after the other keys
  EXPECT_EQ(v.tasto_rimasto, 0);                 // every code was read
}

// A unit that answers nothing after the probe: the time-out screen once per entry exchange
// (three selections, three cell reads, four address reads), then the link-failure message,
// then the display returns.
TEST(UnitaMutaParametri, TimeOutScreensThenTheLinkFailureMessage) {
  Banco banco(0, Peer::simulata);
  ASSERT_EQ(banco.unita().apply("mute-after=1").error(), "");
  std::vector<pc::Framebuffer> schermi;
  for (int i = 0; i < 11; ++i)
    banco.alla_prossima_attesa([&] {
      schermi.push_back(banco.video().graphics);
      banco.tastiera().press('k');
    });
  bool tornato = false;
  EXPECT_EQ(banco.esegui([&] {
    ApriLinea();
    AvviaGrafica();
    bgi::setbkcolor(bgi::BLUE);
    zedra::VisualizzazioneParametri();
    tornato = true;
    return 0;
  }),
            0);
  EXPECT_TRUE(tornato);
  ASSERT_EQ(schermi.size(), 11u);
  for (const pc::Framebuffer& s : schermi) {
    EXPECT_EQ(s.get(138, 215), bgi::RED);
    EXPECT_EQ(s.get(502, 294), bgi::RED);
  }
  const Punti rossi = PuntiDiColore(schermi.back(), bgi::RED, 139, 216, 501, 293);
  const Punti attesi =
      PuntiDiColore(TestoDisegnato("TIME_OUT ERROR", 319, 239, bgi::TRIPLEX_FONT, 0, bgi::CENTER_TEXT, bgi::TOP_TEXT),
                    bgi::WHITE, 139, 216, 501, 293);
  EXPECT_EQ(rossi, attesi);
}

// Threshold reads refused for ever: the display stays in that phase, asking the offset again,
// until a key, which it leaves for the caller.
TEST(SoglieParametri, RefusedUntilAKey) {
  Banco banco;
  CentralinaScritta& c = banco.centralina();
  c.avvio_sano(ZEDRA_CLIENTE, 3);
  for (std::uint8_t cella : {0x80, 0x87, 0x85})
    c.sempre({6, cella, static_cast<std::uint8_t>(6 + cella)}, {0x82, 0x82});
  c.sempre({4, 4}, {0x82, 0, 0x82});
  for (std::uint8_t a : {0xCD, 0xCC, 0xBD, 0x7A}) c.sempre({7, a, static_cast<std::uint8_t>(7 + a)}, {0x82, 0, 0x82});
  c.sempre({7, 0xBE, 0xC5}, {0x7C, 0x7C});
  banco.eventi().schedule(pc::Micros(2'000'000), [&] { banco.tastiera().press('k'); });
  int rimasto = -1;
  EXPECT_EQ(banco.esegui([&] {
    ApriLinea();
    AvviaGrafica();
    zedra::VisualizzazioneParametri();
    rimasto = dos::getch();
    return 0;
  }),
            0);
  EXPECT_EQ(rimasto, 'k');
  const auto richieste = RichiesteDopoSonda(c);
  ASSERT_GT(richieste.size(), 20u);
  EXPECT_EQ(c.quante({7, 0xBF, 0xC6}), 0);
  EXPECT_EQ(c.quante({0x0B, 0x0B}), 0);
  EXPECT_GT(c.quante({7, 0xBE, 0xC5}), 20);
}

// The live-data requests whose answer did not come whole (11 bytes) before the next request. A
// request's two bytes go out back to back; the next request comes after its answer, or after a
// pause when no answer came.
int RisposteMancate(const Registro& registro) {
  int mancate = 0;
  int ricevuti = -1;  // bytes of the answer to the last live-data request; -1 before the first
  bool dopo_risposta = true;
  pc::Micros ultimo_inviato{0};
  for (const Registro::Evento& e : registro.eventi) {
    if (e.com != 1) continue;
    if (e.verso == pc::LineMonitor::Direction::rx) {
      dopo_risposta = true;
      if (ricevuti >= 0) ++ricevuti;
      continue;
    }
    const bool nuova = dopo_risposta || e.at - ultimo_inviato > 5ms;
    ultimo_inviato = e.at;
    dopo_risposta = false;
    if (!nuova || e.byte != 0x0B) continue;
    if (ricevuti >= 0 && ricevuti < 11) ++mancate;
    ricevuti = 0;
  }
  if (ricevuti >= 0 && ricevuti < 11) ++mancate;
  return mancate;
}

// The live loop ends with the time-out screen at the 20th wait that ran out of the visit,
// however many blocks came whole in between: the unit falls silent, or loses the last byte of
// one block every 200 ms (a key at 9 s would end a loop that did not stop).
struct CasoMuto {
  const char* nome;
  std::vector<std::pair<int, std::string>> guasti;  // at ms of machine time, a unit setting
};

class CicloMutoParametri : public testing::TestWithParam<CasoMuto> {};

TEST_P(CicloMutoParametri, LiveLoopEndsWithTheTimeOutScreenAtTheTwentiethWait) {
  Visualizzazione v({"live=33,2,128,0,1,255,0,0,72"});
  for (const auto& [ms, impostazione] : GetParam().guasti) v.a(ms, {impostazione}, {});
  v.a(9000, {}, {kEsc});
  pc::Framebuffer schermo{};
  v.banco.alla_prossima_attesa([&] {
    schermo = v.banco.video().graphics;
    v.banco.tastiera().press('k');
  });
  v.esegui();
  EXPECT_EQ(v.banco.attese(), 1);
  EXPECT_EQ(schermo.get(138, 215), bgi::RED);
  EXPECT_EQ(RisposteMancate(v.banco.registro()), 20);
}

std::vector<std::pair<int, std::string>> BlocchiPersi(int n) {
  std::vector<std::pair<int, std::string>> g;
  for (int k = 0; k < n; ++k) g.emplace_back(1000 + 200 * k, "drop=1");
  return g;
}

INSTANTIATE_TEST_SUITE_P(Guasti, CicloMutoParametri,
                         testing::Values(CasoMuto{"silent_unit", {{1000, "silent=1"}}},
                                         CasoMuto{"blocks_cut_among_whole_ones", BlocchiPersi(25)}),
                         test_support::CaseName());

// The live-data requests of a run: when each started, how long the line had been idle before
// it (since the last byte either way), and how many answer bytes came after it.
struct RichiestaViva {
  pc::Micros at;
  pc::Micros quiete;
  int risposta;
};

std::vector<RichiestaViva> RichiesteVive(const Registro& registro) {
  std::vector<RichiestaViva> richieste;
  bool dopo_risposta = true;
  pc::Micros ultimo_inviato{0}, ultimo{0};
  for (const Registro::Evento& e : registro.eventi) {
    if (e.com != 1) continue;
    if (e.verso == pc::LineMonitor::Direction::rx) {
      dopo_risposta = true;
      if (!richieste.empty()) ++richieste.back().risposta;
    } else {
      const bool nuova = dopo_risposta || e.at - ultimo_inviato > 5ms;
      ultimo_inviato = e.at;
      dopo_risposta = false;
      if (nuova && e.byte == 0x0B) richieste.push_back({e.at, e.at - ultimo, 0});
    }
    ultimo = e.at;
  }
  return richieste;
}

// The longest time from one live-data request to the next, from request `da` on.
pc::Micros CicloPiuLungo(const std::vector<RichiestaViva>& r, std::size_t da) {
  pc::Micros piu_lungo{0};
  for (std::size_t k = da + 1; k < r.size(); ++k) piu_lungo = std::max(piu_lungo, r[k].at - r[k - 1].at);
  return piu_lungo;
}

// One wait of the live loop runs out at 1 s: the request after it goes out on a quiet line, a
// few byte times long (longer than the unit's own limit of idle line inside a frame) when part
// of the answer came, 100 ms when nothing came. Once the line is quiet again the requests follow
// each other as in a run without faults.
struct CasoRipresa {
  const char* nome;
  std::vector<std::string> guasto;   // at 1 s
  std::vector<std::string> rimedio;  // at 1.06 s
  bool parte_venuta;                 // part of the answer came before the wait ran out
};

class RipresaParametri : public testing::TestWithParam<CasoRipresa> {};

TEST_P(RipresaParametri, QuietLineThenTheUsualPace) {
  const std::string blocco = "live=33,2,128,0,1,255,0,0,72";
  Visualizzazione senza({blocco});
  senza.a(3000, {}, {kEsc});
  senza.esegui();
  const auto usuali = RichiesteVive(senza.banco.registro());
  ASSERT_GT(usuali.size(), 50u);
  const pc::Micros ciclo = CicloPiuLungo(usuali, 1);

  Visualizzazione v({blocco});
  v.a(1000, GetParam().guasto, {});
  v.a(1060, GetParam().rimedio, {});
  v.a(3000, {}, {kEsc});
  v.esegui();
  const auto r = RichiesteVive(v.banco.registro());
  std::size_t mancata = 0;
  while (mancata < r.size() && r[mancata].risposta == 11) ++mancata;
  ASSERT_LT(mancata + 10, r.size());
  std::size_t ripresa = mancata + 1;  // the first request answered whole after the fault
  while (ripresa < r.size() && r[ripresa].risposta != 11) ++ripresa;
  ASSERT_LT(ripresa + 5, r.size());
  const pc::Micros quiete = r[mancata + 1].quiete;
  if (GetParam().parte_venuta) {
    EXPECT_GT(quiete, unit::kMaxIdleInFrame);
    EXPECT_LT(quiete, 100ms);
  } else {
    EXPECT_GE(r[ripresa].quiete, 100ms);
  }
  EXPECT_LE(CicloPiuLungo(r, ripresa), ciclo);
  // Every block after it came whole, but the one the Esc broke off.
  for (std::size_t k = ripresa; k + 1 < r.size(); ++k) EXPECT_EQ(r[k].risposta, 11) << k;
}

INSTANTIATE_TEST_SUITE_P(Guasti, RipresaParametri,
                         testing::Values(CasoRipresa{"last_byte_lost", {"drop=1"}, {}, true},
                                         CasoRipresa{"nothing_came", {"silent=1"}, {"silent=0"}, false}),
                         test_support::CaseName());

// The quiet line after an answer that was still coming when its wait ran out: the answer's
// last bytes arrive after the wait, and the next request goes out once the line has been quiet
// for a few byte times, counted from the last of them. That quiet is longer than the unit's
// own limit of idle line inside a frame, which is five byte times at 4800 baud (10.4 ms), so
// the unit has dropped whatever it was receiving before the request comes; it is far shorter
// than the 100 ms after a wait with nothing received.
TEST(RipresaParametri, LateAnswerEndsAQuietLineLongerThanTheUnitsIdleLimit) {
  Visualizzazione v({"live=33,2,128,0,1,255,0,0,72"});
  v.a(1000, {"delay=20"}, {});
  v.a(1100, {"delay=0"}, {});
  v.a(2000, {}, {kEsc});
  v.esegui();
  pc::Micros ultimo_ricevuto{0};
  std::vector<pc::Micros> quiete;  // from the last byte received to the start of the next request
  bool dopo_risposta = false;
  for (const Registro::Evento& e : v.banco.registro().eventi) {
    if (e.com != 1) continue;
    if (e.verso == pc::LineMonitor::Direction::rx) {
      ultimo_ricevuto = e.at;
      dopo_risposta = true;
    } else if (dopo_risposta) {
      dopo_risposta = false;
      if (e.at > pc::Micros{1'000'000} && e.at < pc::Micros{1'300'000})
        quiete.push_back(e.at - unit::kByteTime - ultimo_ricevuto);
    }
  }
  // The requests that follow whole answers go out at once; those that follow a late answer wait.
  std::vector<pc::Micros> attese;
  for (pc::Micros q : quiete)
    if (q > 1ms) attese.push_back(q);
  ASSERT_FALSE(attese.empty());
  for (pc::Micros q : attese) {
    EXPECT_GT(q, unit::kMaxIdleInFrame);
    EXPECT_LT(q, 100ms);
  }
}

// A unit that never stops sending once the live loop runs: every wait for the block runs out
// with part of it there, and the line never falls quiet; each quiet line ends at its limit of
// 1 s, and the twentieth wait ends the loop with the time-out screen.
TEST(BrusioParametri, QuietLineEndsAtOneSecond) {
  Visualizzazione v({"live=33,2,128,0,1,255,0,0,72"});
  v.a(1000, {"babble-after=0"}, {});
  pc::Framebuffer schermo{};
  pc::Micros schermo_a{0};
  v.banco.alla_prossima_attesa([&] {
    schermo = v.banco.video().graphics;
    schermo_a = v.banco.adesso();
    v.banco.tastiera().press('k');
  });
  v.esegui();
  EXPECT_EQ(schermo.get(138, 215), bgi::RED);
  const auto r = RichiesteVive(v.banco.registro());
  std::size_t da = 0;
  while (da < r.size() && r[da].at < pc::Millis(1000)) ++da;
  ASSERT_EQ(r.size() - da, 20u);  // the request the babble starts on, and nineteen more
  for (std::size_t k = da + 1; k < r.size(); ++k) {
    EXPECT_GE(r[k].at - r[k - 1].at, 1000ms) << k;
    EXPECT_LT(r[k].at - r[k - 1].at, 1100ms) << k;
  }
  EXPECT_LT(schermo_a - r.back().at, 100ms);
}

}  // namespace
}  // namespace prova
