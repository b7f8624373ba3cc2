// The car configuration menu end to end: key 2 from the main menu against the built-in
// simulated unit, an option, two numbers and a built square wave confirmed, ESC, Q; checked on
// the unit's memory at the end, the transcript, and the screen shots of the list, an option
// window, a numeric window and the wave pictures, in both language builds.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

constexpr int kBlu = 1, kVerde = 2, kCiano = 3, kGrigio = 7, kGrigioScuro = 8, kVerdeChiaro = 10, kRossoChiaro = 12,
              kGiallo = 14, kBianco = 15;
constexpr std::array<int, 4> kNessuno{-1, -1, -1, -1};

// The unit starts with the emulation on "disconnected sensor", so that choosing the square
// wave is a change the unit's memory shows.
std::vector<std::string> Opzioni(const HeadlessRun& e) {
  return {"--com1=sim", "--com2=none", "--unit=cell:89=00", "--unit-dump=" + e.path("dump.txt"),
          "--drive=C=" + e.drive_c()};
}

std::string Giu(int n) {
  std::string s = "key";
  for (int i = 0; i < n; ++i) s += " Down";
  return s;
}

std::string Script(const std::vector<std::string>& righe) {
  std::string s;
  for (const std::string& r : righe) s += r + "\n";
  return s;
}

// The menu opened and left again, nothing changed.
std::string SoloApertura() { return Script({"idle", "key 2", "idle", "key Esc", "idle", "key q"}); }

// Every key that starts an exchange ends its group, and the next keys wait for the idle that
// follows, so no key is pressed while the tool talks to the unit (a key pressed then would end
// the exchange).
std::string Modifiche(const HeadlessRun& e) {
  return Script({"idle", "key 2", "idle",
                 // TYPE OF TPS: from "LINEAR 0-5 V" four rows down to "MONO BOSCH".
                 Giu(6) + " Enter", "idle", "shot " + e.path("opzioni.png"), Giu(4) + " Enter", "idle",
                 // SENSOR READING DELAY: 47 s.
                 Giu(3) + " Enter", "idle", "type 47", "idle", "shot " + e.path("numero.png"), "key Enter", "idle",
                 // TYPE OF EMULATION: "SQUARE WAVE", then the wave built field by field.
                 Giu(1) + " Enter", "idle", Giu(2) + " Enter", "idle", Giu(1) + " Enter", "idle", "type 0.2",
                 "key Enter", "idle", "type 0.2", "key Enter", "idle", "type 5.12", "key Enter", "idle", "type 3",
                 "key Enter", "idle", "shot " + e.path("onda.png"), "key Enter", "idle",
                 // MAXIMUM ACTUATOR OPENING: 250, above the limit.
                 Giu(3) + " Enter", "idle", "type 250", "key Enter", "idle", "key Esc", "idle", "key q"});
}

// "cell 85" -> "00", "addr A6" -> "3A": the unit dump as a map.
std::map<std::string, std::string> Memoria(const std::string& dump) {
  std::map<std::string, std::string> m;
  std::istringstream in(dump);
  std::string tipo, dove, valore;
  while (in >> tipo >> dove) {
    std::getline(in, valore);
    m[tipo + " " + dove] = valore.substr(valore.find_first_not_of(' '));
  }
  return m;
}

// The entries whose value differs between the two dumps, with the value of the second.
std::map<std::string, std::string> Cambiate(const std::map<std::string, std::string>& prima,
                                            const std::map<std::string, std::string>& dopo) {
  std::map<std::string, std::string> d;
  for (const auto& [dove, valore] : dopo) {
    const auto p = prima.find(dove);
    if (p == prima.end() || p->second != valore) d[dove] = valore;
  }
  return d;
}

// The frames of the confirmed changes, in the order sent, each acknowledged.
const std::vector<std::string> kScritture{
    "COM1 TX 06 85 8B",    "COM1 RX 82 82",                                          // TYPE OF TPS: option 4
    "COM1 TX 05 04 00 09", "COM1 RX 82 82", "COM1 TX 08 DD 09 EE", "COM1 RX 82 82",  // 47 s / 5 s = 9.4: 9
    "COM1 TX 06 89 8F",    "COM1 RX 82 82",                                          // TYPE OF EMULATION: square wave
    "COM1 TX 05 02 00 07", "COM1 RX 82 82", "COM1 TX 08 A9 0A BB", "COM1 RX 82 82",  // high 0.2 s: 10 units of 20 ms
    "COM1 TX 08 AA 0A BC", "COM1 RX 82 82",                                          // low the same
    "COM1 TX 0C 01 0D",    "COM1 RX 82 82",  // 5.12 s: one unit of 5.12 s, remainder 0
    "COM1 TX 08 AB 00 B3", "COM1 RX 82 82", "COM1 TX 08 AD 01 B6", "COM1 RX 82 82",
    "COM1 TX 0C 00 0C",    "COM1 RX 82 82", "COM1 TX 08 AC 03 B7", "COM1 RX 82 82",  // 3 waves
    "COM1 TX 06 92 98",    "COM1 RX 82 82",                                          // maximum opening 250: 240
    "COM1 TX 05 F0 00 F5", "COM1 RX 82 82",
};

TEST(ConfigurazioneE2e, WritesTheConfirmedChangesAndNothingElse) {
  HeadlessRun base, modifiche;
  ASSERT_EQ(base.run(CONFIGURATOR_EN, Opzioni(base), SoloApertura()), 0) << base.file("stderr.txt");
  ASSERT_EQ(modifiche.run(CONFIGURATOR_EN, Opzioni(modifiche), Modifiche(modifiche)), 0)
      << modifiche.file("stderr.txt");

  const auto prima = Memoria(base.file("dump.txt"));
  const auto dopo = Memoria(modifiche.file("dump.txt"));
  ASSERT_FALSE(prima.empty());
  EXPECT_EQ(prima.size(), dopo.size());
  // The maximum opening is written through cell 92 and kept at address CD, which the cell
  // reads back.
  const std::map<std::string, std::string> attese{
      {"cell 85", "04"}, {"addr DD", "09"}, {"cell 89", "02"}, {"addr A9", "0A"}, {"addr AA", "0A"},
      {"addr AB", "00"}, {"addr AD", "01"}, {"addr AC", "03"}, {"cell 92", "F0"}, {"addr CD", "F0"}};
  EXPECT_EQ(Cambiate(prima, dopo), attese);

  // The same exchanges as the plain visit, with the writes between the opening's reads and the
  // disconnection.
  using Righe = std::vector<std::string>;
  const Righe t0 = base.transcript();
  const Righe t = modifiche.transcript();
  ASSERT_GE(t0.size(), 2u);
  ASSERT_EQ(t0[t0.size() - 2], "COM1 TX 09 09");
  const auto apertura = static_cast<long>(t0.size()) - 2;  // the start-up and the opening's reads
  ASSERT_GE(static_cast<long>(t.size()), apertura + 2);
  EXPECT_EQ(Righe(t.begin(), t.begin() + apertura), Righe(t0.begin(), t0.begin() + apertura));
  EXPECT_EQ(Righe(t.begin() + apertura, t.end() - 2), kScritture);
  EXPECT_EQ(Righe(t.end() - 2, t.end()), Righe(t0.end() - 2, t0.end()));
}

TEST(ConfigurazioneE2e, LanguageBuildsSendTheSameFrames) {
  HeadlessRun en, it;
  ASSERT_EQ(en.run(CONFIGURATOR_EN, Opzioni(en), Modifiche(en)), 0) << en.file("stderr.txt");
  ASSERT_EQ(it.run(CONFIGURATOR_IT, Opzioni(it), Modifiche(it)), 0) << it.file("stderr.txt");
  EXPECT_EQ(en.transcript(), it.transcript());
  EXPECT_EQ(en.file("dump.txt"), it.file("dump.txt"));
  EXPECT_NE(en.file("opzioni.png"), it.file("opzioni.png"));
}

// A unit holding options the tool does not offer: change-over type 2 without a hardware
// version, TPS type 7 in an empty slot, indicator type 9 beyond the item's slots. Enter on
// each list without moving sends nothing, and the unit keeps what it holds.
TEST(ConfigurazioneE2e, UnmovedEnterKeepsTheUnitsOptionWithoutText) {
  auto opzioni = [](const HeadlessRun& e) {
    return std::vector<std::string>{"--com1=sim",
                                    "--com2=none",
                                    "--unit=hw=0",
                                    "--unit=cell:82=02",
                                    "--unit=cell:85=07",
                                    "--unit=cell:86=09",
                                    "--unit-dump=" + e.path("dump.txt"),
                                    "--drive=C=" + e.drive_c()};
  };
  HeadlessRun base, invio;
  ASSERT_EQ(base.run(CONFIGURATOR_EN, opzioni(base), SoloApertura()), 0) << base.file("stderr.txt");
  ASSERT_EQ(invio.run(CONFIGURATOR_EN, opzioni(invio),
                      Script({"idle", "key 2", "idle", Giu(2) + " Enter", "idle", "key Enter", "idle",
                              Giu(4) + " Enter", "idle", "key Enter", "idle", Giu(1) + " Enter", "idle", "key Enter",
                              "idle", "key Esc", "idle", "key q"})),
            0)
      << invio.file("stderr.txt");

  const auto prima = Memoria(base.file("dump.txt"));
  ASSERT_EQ(prima.at("cell 82"), "02");
  ASSERT_EQ(prima.at("cell 85"), "07");
  ASSERT_EQ(prima.at("cell 86"), "09");
  EXPECT_EQ(Cambiate(prima, Memoria(invio.file("dump.txt"))), (std::map<std::string, std::string>{}));

  // Nothing written: the exchanges are those of the plain visit.
  EXPECT_EQ(invio.transcript(), base.transcript());
}

// A write the unit refuses until a key is pressed: the request is repeated for the five seconds
// before the key, and the list afterwards is the list before, showing the TPS type the unit
// kept, not the one chosen.
TEST(ConfigurazioneE2e, AWriteRefusedUntilAKeyLeavesTheListAsTheUnitHasIt) {
  HeadlessRun e;
  std::vector<std::string> opzioni = Opzioni(e);
  opzioni.push_back("--unit=hw=0");
  ASSERT_EQ(e.run(CONFIGURATOR_EN, opzioni,
                  Script({"idle", "key 2", "idle", Giu(6), "idle", "shot " + e.path("prima.png"), "key Enter", "idle",
                          "unit refuse=all", "key Down Enter", "wait 5000", "key x", "idle",
                          "shot " + e.path("dopo.png"), "unit refuse=0", "key Esc", "idle", "key q"})),
            0)
      << e.file("stderr.txt");
  EXPECT_EQ(Memoria(e.file("dump.txt")).at("cell 85"), "00");
  int selezioni = 0;
  for (const std::string& riga : e.transcript()) {
    if (riga == "COM1 TX 06 85 8B") ++selezioni;
    EXPECT_NE(riga.rfind("COM1 TX 05 ", 0), 0u) << "a cell written: " << riga;
  }
  EXPECT_GT(selezioni, 100);
  ASSERT_FALSE(e.file("prima.png").empty());
  EXPECT_TRUE(e.file("dopo.png") == e.file("prima.png")) << "the list changed";
}

// --- The screens -------------------------------------------------------------------------------

// bounding_box of the pixels of `colore` inside (x1, y1)-(x2, y2) only.
std::array<int, 4> RiquadroIn(const Shot& s, int colore, int x1, int y1, int x2, int y2) {
  Shot parte = s;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (x < x1 || x > x2 || y < y1 || y > y2) parte.colours[static_cast<std::size_t>(y * s.width + x)] = -1;
  return bounding_box(parte, colore);
}

// A left-aligned text of the 8x8 font drawn from x: its pixels start in its first character
// cell and end in the cell of its last character.
testing::AssertionResult Testo(const std::array<int, 4>& r, int x, const char* testo) {
  const int n = static_cast<int>(std::strlen(testo));
  if (r[0] >= x && r[0] < x + 8 && r[2] >= x + 8 * (n - 1) && r[2] < x + 8 * n) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << testo << "\" from x " << x << ": pixels from " << r[0] << " to "
                                     << r[2];
}

// A text centred on x: as wide as its characters, its middle within a few pixels of x.
testing::AssertionResult Centrato(const std::array<int, 4>& r, int x, const char* testo) {
  const int n = static_cast<int>(std::strlen(testo));
  const int larghezza = r[2] - r[0] + 1;
  if (r[0] >= 0 && larghezza > 8 * (n - 1) && larghezza <= 8 * n && std::abs((r[0] + r[2]) / 2 - x) <= 4)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << testo << "\" about x " << x << ": pixels from " << r[0] << " to "
                                     << r[2];
}

struct Punto {
  int x, y, colore;
};

void Punti(const Shot& s, const std::vector<Punto>& punti) {
  for (const Punto& p : punti) EXPECT_EQ(s.at(p.x, p.y), p.colore) << "(" << p.x << ", " << p.y << ")";
}

struct CasoLingua {
  const char* nome;
  const char* programma;
  const char* voce_7;      // the item in the top row of the list at its end
  const char* voce_20;     // the last item
  const char* titolo_tps;  // item 6
  const char* titolo_ritardo;
  const char* richiesta_ritardo;
  const char *alto, *basso, *sconnessa, *impulsi;  // the labels of the built wave
  const char* alto_continua;                       // the high-time label of the continuous wave
};

void PrintTo(const CasoLingua& c, std::ostream* os) { *os << c.nome; }

class SchermateConf : public testing::TestWithParam<CasoLingua> {};

// The list at its end: item 20 highlighted in the bottom row, item 7 in the top row, each with
// its value (the level sensor's first type, the cut-off position 40).
TEST_P(SchermateConf, ListScrolledToItsEnd) {
  const CasoLingua& c = GetParam();
  HeadlessRun e;
  ASSERT_EQ(e.run(c.programma, Opzioni(e),
                  Script({"idle", "key 2", "idle", Giu(20), "idle", "shot " + e.path("fine.png"), "key Esc", "idle",
                          "key q"})),
            0)
      << e.file("stderr.txt");
  const Shot s = read_png(e.path("fine.png"));
  Punti(s, {{26, 417, kCiano}, {394, 431, kCiano}, {26, 92, kBlu}, {394, 106, kBlu}});
  EXPECT_TRUE(Testo(RiquadroIn(s, kVerdeChiaro, 26, 417, 394, 431), 30, c.voce_20));
  EXPECT_TRUE(Testo(RiquadroIn(s, kGiallo, 26, 92, 394, 106), 30, c.voce_7));
  EXPECT_TRUE(Testo(RiquadroIn(s, kCiano, 406, 92, 614, 106), 410, "ZANTO MERIX"));
  EXPECT_TRUE(Testo(RiquadroIn(s, kCiano, 406, 417, 614, 431), 410, "40"));
}

// The window of TYPE OF TPS: grey in its double yellow frame, the title and its line in blue,
// six options with the first, the unit's, highlighted.
TEST_P(SchermateConf, OptionWindow) {
  const CasoLingua& c = GetParam();
  HeadlessRun e;
  ASSERT_EQ(e.run(c.programma, Opzioni(e), Modifiche(e)), 0) << e.file("stderr.txt");
  const Shot s = read_png(e.path("opzioni.png"));
  Punti(s, {{120, 300, kGiallo},
            {121, 300, kGrigio},
            {122, 300, kGiallo},
            {123, 300, kGrigio},
            {520, 300, kGiallo},
            {519, 300, kGrigio},
            {518, 300, kGiallo},
            {300, 185, kGiallo},
            {300, 410, kGiallo},
            {140, 201, kBlu},
            {500, 201, kBlu},
            {139, 201, kGrigio},
            {501, 201, kGrigio},
            {173, 207, kCiano},
            {441, 221, kCiano},
            {173, 232, kGrigio},
            {441, 246, kGrigio}});
  EXPECT_TRUE(Centrato(RiquadroIn(s, kBlu, 123, 188, 517, 199), 320, c.titolo_tps));
  const auto testi = RiquadroIn(s, kBlu, 173, 207, 441, 407);
  EXPECT_GE(testi[1], 207);
  EXPECT_LE(testi[1], 215);  // the first option's row
  EXPECT_GE(testi[3], 336);
  EXPECT_LE(testi[3], 344);  // the sixth option's row, the last
  EXPECT_TRUE(Testo(RiquadroIn(s, kBlu, 173, 282, 441, 296), 177, "SWITCH  12-0 V"));
}

// The window of SENSOR READING DELAY with 47 typed: the prompt, the cyan field and the two
// digits in blue from its left.
TEST_P(SchermateConf, NumericWindow) {
  const CasoLingua& c = GetParam();
  HeadlessRun e;
  ASSERT_EQ(e.run(c.programma, Opzioni(e), Modifiche(e)), 0) << e.file("stderr.txt");
  const Shot s = read_png(e.path("numero.png"));
  Punti(s, {{120, 300, kGiallo},
            {121, 300, kGrigio},
            {173, 232, kCiano},
            {441, 246, kCiano},
            {172, 240, kGrigio},
            {442, 240, kGrigio}});
  EXPECT_TRUE(Centrato(RiquadroIn(s, kBlu, 123, 188, 517, 199), 320, c.titolo_ritardo));
  EXPECT_TRUE(Testo(RiquadroIn(s, kBlu, 123, 207, 517, 222), 177, c.richiesta_ritardo));
  EXPECT_TRUE(Testo(RiquadroIn(s, kBlu, 173, 232, 441, 246), 177, "47"));
}

// H = L = 10 (0.2 s), one unit of 5.12 s disconnected, 3 waves: three periods each side of
// the gap from 270 to 370, a further gap labelled at 160 and at 480, the second blocks ending
// at 50 and at 590.
TEST_P(SchermateConf, BuiltWaveWithADisconnectedPhase) {
  const CasoLingua& c = GetParam();
  HeadlessRun e;
  ASSERT_EQ(e.run(c.programma, Opzioni(e), Modifiche(e)), 0) << e.file("stderr.txt");
  const Shot s = read_png(e.path("onda.png"));
  Punti(s, {{2, 240, kGrigio},        {3, 240, kGrigioScuro},   {4, 240, kGrigio},        {320, 38, kVerde},
            {265, 70, kBianco},       {255, 120, kBianco},      {260, 95, kBianco},       {210, 120, kBianco},
            {270, 95, kGrigioScuro},  {320, 70, kGrigioScuro},  {320, 120, kGrigioScuro}, {205, 70, kGrigioScuro},
            {205, 120, kGrigioScuro}, {105, 70, kBianco},       {55, 120, kBianco},       {45, 70, kGrigioScuro},
            {45, 120, kGrigioScuro},  {375, 120, kBianco},      {380, 95, kBianco},       {425, 70, kBianco},
            {435, 70, kGrigioScuro},  {435, 120, kGrigioScuro}, {535, 120, kBianco},      {585, 70, kBianco},
            {595, 70, kGrigioScuro},  {595, 120, kGrigioScuro}});
  EXPECT_TRUE(Centrato(RiquadroIn(s, kRossoChiaro, 271, 80, 369, 110), 320, "TRI-STATE"));
  EXPECT_TRUE(Centrato(RiquadroIn(s, kRossoChiaro, 111, 80, 209, 110), 160, "TRI-STATE"));
  EXPECT_TRUE(Centrato(RiquadroIn(s, kRossoChiaro, 431, 80, 529, 110), 480, "TRI-STATE"));
  EXPECT_EQ(RiquadroIn(s, kRossoChiaro, 5, 60, 109, 130), kNessuno);
  EXPECT_EQ(RiquadroIn(s, kRossoChiaro, 531, 60, 635, 130), kNessuno);
  EXPECT_TRUE(Testo(RiquadroIn(s, kBianco, 40, 153, 635, 167), 50, c.alto));
  EXPECT_TRUE(Testo(RiquadroIn(s, kBianco, 40, 173, 635, 187), 50, c.basso));
  EXPECT_TRUE(Testo(RiquadroIn(s, kBianco, 40, 193, 635, 207), 50, c.sconnessa));
  EXPECT_TRUE(Testo(RiquadroIn(s, kBianco, 40, 213, 635, 227), 50, c.impulsi));
}

// A wave built with H = L = 18 (0.36 s) and no disconnected time, shown again when the editor
// is opened the next time: the low lead-in from 20, periods of 36 pixels from 30, the 17th cut
// at 620 on its high level; no gap, no disconnected-time labels.
TEST_P(SchermateConf, ContinuousWave) {
  const CasoLingua& c = GetParam();
  HeadlessRun e;
  const std::string costruzione = Giu(1) + " Enter";
  ASSERT_EQ(
      e.run(c.programma, Opzioni(e),
            Script({"idle", "key 2", "idle", Giu(10) + " Enter", "idle", Giu(2) + " Enter", "idle", costruzione, "idle",
                    "type 0.36", "key Enter", "idle", "type 0.36", "key Enter", "idle", "type 0", "key Enter", "idle",
                    // Square wave again (the cursor stands on it), the editor's first field.
                    "key Enter", "idle", "key Enter", "idle", costruzione, "idle", "shot " + e.path("continua.png"),
                    "key Esc", "idle", "key Esc", "idle", "key Esc", "idle", "key Esc", "idle", "key q"})),
      0)
      << e.file("stderr.txt");
  const Shot s = read_png(e.path("continua.png"));
  Punti(s, {{19, 120, kGrigioScuro},
            {25, 120, kBianco},
            {30, 95, kBianco},
            {40, 70, kBianco},
            {48, 95, kBianco},
            {57, 120, kBianco},
            {66, 95, kBianco},
            {606, 95, kBianco},
            {597, 120, kBianco},
            {615, 70, kBianco},
            {620, 70, kBianco},
            {621, 70, kGrigioScuro},
            {615, 120, kGrigioScuro},
            {620, 95, kGrigioScuro}});
  EXPECT_EQ(RiquadroIn(s, kRossoChiaro, 5, 60, 635, 130), kNessuno);
  EXPECT_TRUE(Testo(RiquadroIn(s, kBianco, 40, 153, 635, 167), 50, c.alto_continua));
  EXPECT_EQ(RiquadroIn(s, kBianco, 40, 193, 635, 227), kNessuno);
}

INSTANTIATE_TEST_SUITE_P(
    Lingue, SchermateConf,
    testing::Values(CasoLingua{"en", CONFIGURATOR_EN, "INDICATOR SENSOR TYPE", "ACTUATOR POSITION IN CUT-OFF",
                               "TYPE OF TPS", "SENSOR READING DELAY", "ENTER A VALUE [5 - 1275 s]",
                               "HIGH TIME [Sec] = 0.2", "LOW TIME [Sec] = 0.2", "DISCONNECTED SENSOR TIME [Sec] = 5.12",
                               "IMPULSE NUMBER BEFORE DISCONNECTED SENSOR = 3", "HIGH TIME [Sec] = 0.36"},
                    CasoLingua{"it", CONFIGURATOR_IT, "TIPO SENSORE INDICATORE", "POSIZIONE ATTUATORE IN CUT-OFF",
                               "TIPO DI TPS", "RITARDO LETTURA SONDA", "IMMETTERE UN VALORE [5 - 1275 s]",
                               "TEMPO DI ALTO [Sec] = 0.2", "TEMPO DI BASSO [Sec] = 0.2",
                               "TEMPO DI SONDA SCONNESSA [Sec] = 5.12", "NUMERO IMPULSI PRIMA DI SONDA SCONNESSA = 3",
                               "TEMPO DI ALTO [Sec] = 0.36"}),
    test_support::CaseName());

}  // namespace
}  // namespace e2e
