// The numeric entry of the car configuration, run on its own in the menu's entry field against
// the simulated unit (or the scripted one where a request must fail): what each code stores in
// the record, what it writes to the unit and in which frames, the typing rules with their
// tones, the characters on screen, and what a failed request leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LIBRARY/CONFINST.h"
#include "LIBRARY/VIEWPAR.h"
#include "conf_banco.h"
#include "pc/bgi/graphics.h"
#include "pc/machine.h"
#include "tests/support/case_name.h"

namespace prova {
namespace {

// What the program under test returns once ImmissioneValore came back by itself (a run that
// waited for a key no step gave returns -1 instead).
constexpr int kRitornato = 7;

// The record as every test starts it: each byte 90, but the ignition type (4 cylinders) and
// the actuator limits the clamps look at (maximum opening 200, minimum 40). Any byte an entry
// stores, or stores by mistake, shows against it.
constexpr std::uint8_t kBase = 90;
constexpr std::uint8_t kMassima = 200, kMinima = 40;
using Record = std::array<std::uint8_t, 25>;
using Coppia = std::pair<int, std::uint8_t>;  // record byte, value

// The unit's memory at the places an entry writes is set to this first, so a write shows.
constexpr std::uint8_t kSegnaposto = 0x5A;

Byte TraParentesi(const Byte& scritture) { return Unisci({Parentesi(true), scritture, Parentesi(false)}); }

// The record, the switches and the value texts as after reading a unit with items 11, 16 and
// 18 off; `prima` changes single bytes, `affondata` switches item 11 (and so 12) on.
Record PreparaRecord(const std::vector<Coppia>& prima, bool affondata = false) {
  std::fill(std::begin(zedra::buffer), std::end(zedra::buffer), kBase);
  zedra::buffer[0] = 0;
  zedra::buffer[7] = kMassima;
  zedra::buffer[9] = kMinima;
  for (const auto& [i, b] : prima) zedra::buffer[i] = b;
  std::fill(std::begin(zedra::attive), std::end(zedra::attive), 0);
  zedra::attive[11] = zedra::attive[12] = affondata ? 1 : 0;
  for (int i = 0; i < zedra::voci_conf; ++i)
    zedra::menu_att[i] = zedra::opzioni[zedra::slot_opzioni * i + zedra::attive[i]];
  zedra::pseudo_default = 0;
  Record r;
  std::copy(std::begin(zedra::buffer), std::end(zedra::buffer), r.begin());
  return r;
}

Record RecordAttuale() {
  Record r;
  std::copy(std::begin(zedra::buffer), std::end(zedra::buffer), r.begin());
  return r;
}

// The entry as the configuration menu runs it: the cyan field (173, 232)-(441, 246), blue
// text, left-aligned and vertically centred.
std::function<int()> CampoMenu(std::uint8_t codice) {
  return [codice] {
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
    bgi::bar(173, 232, 441, 246);
    bgi::setcolor(bgi::BLUE);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
    zedra::ImmissioneValore(codice, 177, 240, 264);
    return kRitornato;
  };
}

// Where the unit keeps a value: a parameter cell (as read back through the link) or an address.
struct Memoria {
  bool cella;
  std::uint8_t dove;
  std::uint8_t valore;
};

Memoria Cella(std::uint8_t c, std::uint8_t v) { return {true, c, v}; }
Memoria Indirizzo(std::uint8_t a, std::uint8_t v) { return {false, a, v}; }

std::uint8_t Letto(const unit::Memory& m, const Memoria& dove) {
  return dove.cella ? m.read_cell(dove.dove).bytes[0] : m.read_address(dove.dove);
}

// The settings that put the placeholder at every place of `unita`.
std::vector<std::string> Segnaposti(const std::vector<Memoria>& unita) {
  std::vector<std::string> s;
  for (const Memoria& m : unita) {
    char riga[24];
    std::snprintf(riga, sizeof riga, "%s:%02X=%02X", m.cella ? "cell" : "addr", m.dove, kSegnaposto);
    s.emplace_back(riga);
  }
  return s;
}

std::vector<const char*> Puntatori(const std::vector<std::string>& s) {
  std::vector<const char*> p;
  for (const std::string& x : s) p.push_back(x.c_str());
  return p;
}

// --- Conversions, clamps and frames, code by code ------------------------------------------------

struct CasoValore {
  const char* nome;
  std::uint8_t codice;
  const char* testo;  // typed, then Enter
  std::vector<Coppia> prima;
  std::vector<Coppia> dopo;    // the record bytes the entry stores
  std::vector<Memoria> unita;  // where the unit then holds them
  Byte inviati;
  bool affondata = false;  // item 11 on (item 12 exists only then)
};

class ValoreConvertito : public testing::TestWithParam<CasoValore> {};

TEST_P(ValoreConvertito, StoresTheClampedByteAndWritesItToTheUnit) {
  const CasoValore& c = GetParam();
  const std::vector<std::string> impostazioni = Segnaposti(c.unita);
  VisitaConf v(Puntatori(impostazioni));
  Record atteso = PreparaRecord(c.prima, c.affondata);
  for (const auto& [i, b] : c.dopo) atteso[static_cast<std::size_t>(i)] = b;
  v.passo(Unisci({Tasti(c.testo), {kInvio}}));
  EXPECT_EQ(v.esegui(CampoMenu(c.codice)), kRitornato);
  EXPECT_EQ(v.inviati, c.inviati);
  EXPECT_EQ(RecordAttuale(), atteso);
  for (const Memoria& m : c.unita)
    EXPECT_EQ(Letto(v.memoria(), m), m.valore) << (m.cella ? "cell " : "address ") << std::hex << int{m.dove};
  EXPECT_EQ(v.toni(), std::vector<unsigned>{});
  EXPECT_EQ(v.schermi.size(), 1u);
}

Byte Scrive(std::uint8_t indirizzo, std::uint8_t valore) { return ScritturaIndirizzo(indirizzo, valore); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Codici, ValoreConvertito,
    testing::Values(
        // Change-over speed: the unit's speed byte, K / rpm x 3.9, falling as the speed rises.
        CasoValore{"speed_0_rpm_is_255", 3, "0", {}, {{1, 255}}, {Indirizzo(0xA6, 255)}, Scrive(0xA6, 255)},
        CasoValore{"speed_1000_rpm", 3, "1000", {}, {{1, 117}}, {Indirizzo(0xA6, 117)}, Scrive(0xA6, 117)},
        CasoValore{"speed_3000_rpm", 3, "3000", {}, {{1, 39}}, {Indirizzo(0xA6, 39)}, Scrive(0xA6, 39)},
        CasoValore{"speed_400_rpm_caps_at_255", 3, "400", {}, {{1, 255}}, {Indirizzo(0xA6, 255)}, Scrive(0xA6, 255)},
        CasoValore{"speed_458_rpm_still_255", 3, "458", {}, {{1, 255}}, {Indirizzo(0xA6, 255)}, Scrive(0xA6, 255)},
        CasoValore{"speed_459_rpm_first_below_255", 3, "459", {}, {{1, 254}}, {Indirizzo(0xA6, 254)},
                   Scrive(0xA6, 254)},
        // 30000 / 1625 x 3.9 is 71.99999999999999 in double precision: 72 only once rounded
        // to single precision before the truncation.
        CasoValore{"speed_1625_rpm_rounded_in_single_precision", 3, "1625", {}, {{1, 72}}, {Indirizzo(0xA6, 72)},
                   Scrive(0xA6, 72)},
        CasoValore{"speed_1000_rpm_5_cylinders", 3, "1000", {{0, 1}}, {{1, 93}}, {Indirizzo(0xA6, 93)},
                   Scrive(0xA6, 93)},
        CasoValore{"speed_1000_rpm_6_cylinders", 3, "1000", {{0, 2}}, {{1, 78}}, {Indirizzo(0xA6, 78)},
                   Scrive(0xA6, 78)},
        CasoValore{"speed_1000_rpm_8_cylinders", 3, "1000", {{0, 3}}, {{1, 58}}, {Indirizzo(0xA6, 58)},
                   Scrive(0xA6, 58)},
        CasoValore{"speed_1000_rpm_coilpack", 3, "1000", {{0, 4}}, {{1, 117}}, {Indirizzo(0xA6, 117)},
                   Scrive(0xA6, 117)},
        CasoValore{"cut_off_speed_0_rpm_is_255", 19, "0", {}, {{11, 255}}, {Indirizzo(0xD2, 255)},
                   Scrive(0xD2, 255)},
        CasoValore{"cut_off_speed_1500_rpm", 19, "1500", {}, {{11, 78}}, {Indirizzo(0xD2, 78)}, Scrive(0xD2, 78)},
        // Overlap time, 4 ms a unit; 0 s is stored as 1.
        CasoValore{"overlap_0_s_is_1", 4, "0", {}, {{2, 1}}, {Indirizzo(0xA7, 1)}, Scrive(0xA7, 1)},
        CasoValore{"overlap_2_s_caps_at_255", 4, "2", {}, {{2, 255}}, {Indirizzo(0xA7, 255)}, Scrive(0xA7, 255)},
        CasoValore{"overlap_half_second", 4, "0.5", {}, {{2, 125}}, {Indirizzo(0xA7, 125)}, Scrive(0xA7, 125)},
        CasoValore{"overlap_tenth_of_a_second", 4, "0.1", {}, {{2, 25}}, {Indirizzo(0xA7, 25)}, Scrive(0xA7, 25)},
        // Primer time, 20 ms a unit, with no special case for 0.
        CasoValore{"primer_0_s_is_0", 5, "0", {}, {{3, 0}}, {Indirizzo(0xA8, 0)}, Scrive(0xA8, 0)},
        CasoValore{"primer_1_s", 5, "1", {}, {{3, 50}}, {Indirizzo(0xA8, 50)}, Scrive(0xA8, 50)},
        CasoValore{"primer_5_1_s_is_the_top", 5, "5.1", {}, {{3, 255}}, {Indirizzo(0xA8, 255)}, Scrive(0xA8, 255)},
        CasoValore{"primer_9_s_caps_at_255", 5, "9", {}, {{3, 255}}, {Indirizzo(0xA8, 255)}, Scrive(0xA8, 255)},
        CasoValore{"primer_4_02_s_rounded_in_single_precision", 5, "4.02", {}, {{3, 201}}, {Indirizzo(0xA8, 201)},
                   Scrive(0xA8, 201)},
        // Sensor reading delay, 5 s a unit; 0 s is stored as 1, but 3 s truncates to 0.
        CasoValore{"delay_3_s_truncates_to_0", 9, "3", {}, {{4, 0}}, {Indirizzo(0xDD, 0)}, Scrive(0xDD, 0)},
        CasoValore{"delay_0_s_is_1", 9, "0", {}, {{4, 1}}, {Indirizzo(0xDD, 1)}, Scrive(0xDD, 1)},
        CasoValore{"delay_30_s", 9, "30", {}, {{4, 6}}, {Indirizzo(0xDD, 6)}, Scrive(0xDD, 6)},
        CasoValore{"delay_1275_s_is_the_top", 9, "1275", {}, {{4, 255}}, {Indirizzo(0xDD, 255)}, Scrive(0xDD, 255)},
        CasoValore{"delay_1280_s_caps_at_255", 9, "1280", {}, {{4, 255}}, {Indirizzo(0xDD, 255)},
                   Scrive(0xDD, 255)},
        // Full-throttle position: at most 240, at least the minimum opening; switched on in
        // the same bracket.
        CasoValore{"position_above_240", 11, "250", {}, {{5, 240}}, {Indirizzo(0xD0, 240), Cella(0x8F, 1)},
                   TraParentesi(Unisci({Scrive(0xD0, 240), CellaScritta(0x8F, 1)}))},
        CasoValore{"position_below_the_minimum_opening", 11, "10", {}, {{5, kMinima}},
                   {Indirizzo(0xD0, kMinima), Cella(0x8F, 1)},
                   TraParentesi(Unisci({Scrive(0xD0, kMinima), CellaScritta(0x8F, 1)}))},
        CasoValore{"position_in_range", 11, "100", {}, {{5, 100}}, {Indirizzo(0xD0, 100), Cella(0x8F, 1)},
                   TraParentesi(Unisci({Scrive(0xD0, 100), CellaScritta(0x8F, 1)}))},
        // TPS voltages, 5/256 V a unit.
        CasoValore{"full_throttle_tps_2_5_v", 12, "2.5", {}, {{6, 128}}, {Cella(0x91, 128)}, CellaScritta(0x91, 128),
                   true},
        CasoValore{"full_throttle_tps_5_v_caps_at_255", 12, "5", {}, {{6, 255}}, {Cella(0x91, 255)},
                   CellaScritta(0x91, 255), true},
        CasoValore{"full_throttle_tps_while_the_position_is_off", 12, "2.5", {}, {}, {Cella(0x91, kSegnaposto)}, {}},
        CasoValore{"release_tps_2_5_v", 14, "2.5", {}, {{8, 128}}, {Cella(0x93, 128)}, CellaScritta(0x93, 128)},
        CasoValore{"release_tps_5_v_caps_at_255", 14, "5", {}, {{8, 255}}, {Cella(0x93, 255)},
                   CellaScritta(0x93, 255)},
        CasoValore{"release_tps_1_v", 14, "1", {}, {{8, 51}}, {Cella(0x93, 51)}, CellaScritta(0x93, 51)},
        // Maximum opening: at most 240, at least the minimum opening; written through its cell,
        // kept by the unit at the address it is read from.
        CasoValore{"maximum_opening_250_is_240", 13, "250", {}, {{7, 240}}, {Cella(0x92, 240), Indirizzo(0xCD, 240)},
                   CellaScritta(0x92, 240)},
        CasoValore{"maximum_opening_241_is_240", 13, "241", {}, {{7, 240}}, {Cella(0x92, 240)},
                   CellaScritta(0x92, 240)},
        CasoValore{"maximum_opening_in_range", 13, "150", {}, {{7, 150}}, {Cella(0x92, 150)}, CellaScritta(0x92, 150)},
        CasoValore{"maximum_opening_below_the_minimum", 13, "50", {{9, 60}}, {{7, 60}}, {Cella(0x92, 60)},
                   CellaScritta(0x92, 60)},
        CasoValore{"maximum_opening_at_the_minimum", 13, "60", {{9, 60}}, {{7, 60}}, {Cella(0x92, 60)},
                   CellaScritta(0x92, 60)},
        // Minimum opening: at most the maximum opening.
        CasoValore{"minimum_opening_above_the_maximum", 15, "210", {{7, 150}}, {{9, 150}},
                   {Cella(0x94, 150), Indirizzo(0xCC, 150)}, CellaScritta(0x94, 150)},
        CasoValore{"minimum_opening_in_range", 15, "100", {}, {{9, 100}}, {Cella(0x94, 100)}, CellaScritta(0x94, 100)},
        CasoValore{"minimum_opening_0", 15, "0", {}, {{9, 0}}, {Cella(0x94, 0)}, CellaScritta(0x94, 0)},
        // Fixed default position: between the two openings; switched on in the same bracket.
        CasoValore{"default_above_the_maximum", 16, "250", {}, {{10, kMassima}},
                   {Indirizzo(0xD1, kMassima), Cella(0x98, 1)},
                   TraParentesi(Unisci({Scrive(0xD1, kMassima), CellaScritta(0x98, 1)}))},
        CasoValore{"default_below_the_minimum", 16, "10", {}, {{10, kMinima}},
                   {Indirizzo(0xD1, kMinima), Cella(0x98, 1)},
                   TraParentesi(Unisci({Scrive(0xD1, kMinima), CellaScritta(0x98, 1)}))},
        CasoValore{"default_in_range", 16, "120", {}, {{10, 120}}, {Indirizzo(0xD1, 120), Cella(0x98, 1)},
                   TraParentesi(Unisci({Scrive(0xD1, 120), CellaScritta(0x98, 1)}))},
        // Cut-off position: at most the maximum opening.
        CasoValore{"cut_off_position_above_the_maximum", 20, "250", {}, {{12, kMassima}},
                   {Indirizzo(0xD3, kMassima)}, Scrive(0xD3, kMassima)},
        CasoValore{"cut_off_position_in_range", 20, "60", {}, {{12, 60}}, {Indirizzo(0xD3, 60)}, Scrive(0xD3, 60)},
        // Square-wave times, 20 ms a unit, 1 to 255.
        CasoValore{"high_time_0_s_is_1", 30, "0", {}, {{13, 1}}, {Indirizzo(0xA9, 1)}, Scrive(0xA9, 1)},
        CasoValore{"high_time_0_01_s_is_1", 30, "0.01", {}, {{13, 1}}, {Indirizzo(0xA9, 1)}, Scrive(0xA9, 1)},
        CasoValore{"high_time_0_36_s", 30, "0.36", {}, {{13, 18}}, {Indirizzo(0xA9, 18)}, Scrive(0xA9, 18)},
        CasoValore{"high_time_9_s_caps_at_255", 30, "9", {}, {{13, 255}}, {Indirizzo(0xA9, 255)}, Scrive(0xA9, 255)},
        CasoValore{"high_time_4_02_s_rounded_in_single_precision", 30, "4.02", {}, {{13, 201}},
                   {Indirizzo(0xA9, 201)}, Scrive(0xA9, 201)},
        CasoValore{"low_time_0_s_is_1", 31, "0", {}, {{14, 1}}, {Indirizzo(0xAA, 1)}, Scrive(0xAA, 1)},
        CasoValore{"low_time_0_36_s", 31, "0.36", {}, {{14, 18}}, {Indirizzo(0xAA, 18)}, Scrive(0xAA, 18)},
        CasoValore{"low_time_9_s_caps_at_255", 31, "9", {}, {{14, 255}}, {Indirizzo(0xAA, 255)}, Scrive(0xAA, 255)},
        // Disconnected-sensor time: started 5.12 s units (byte 16) and a remainder in 20 ms
        // steps (byte 15), the remainder written first, both in one bracket.
        CasoValore{"disconnected_600_s_is_the_longest", 33, "600", {}, {{15, 0}, {16, 117}},
                   {Indirizzo(0xAB, 0), Indirizzo(0xAD, 117)},
                   TraParentesi(Unisci({Scrive(0xAB, 0), Scrive(0xAD, 117)}))},
        CasoValore{"disconnected_5_12_s_one_whole_unit", 33, "5.12", {}, {{15, 0}, {16, 1}},
                   {Indirizzo(0xAB, 0), Indirizzo(0xAD, 1)}, TraParentesi(Unisci({Scrive(0xAB, 0), Scrive(0xAD, 1)}))},
        CasoValore{"disconnected_6_12_s", 33, "6.12", {}, {{15, 50}, {16, 2}}, {Indirizzo(0xAB, 50), Indirizzo(0xAD, 2)},
                   TraParentesi(Unisci({Scrive(0xAB, 50), Scrive(0xAD, 2)}))},
        CasoValore{"disconnected_half_second", 33, "0.5", {}, {{15, 25}, {16, 1}},
                   {Indirizzo(0xAB, 25), Indirizzo(0xAD, 1)}, TraParentesi(Unisci({Scrive(0xAB, 25), Scrive(0xAD, 1)}))},
        CasoValore{"disconnected_0_s_is_no_phase", 33, "0", {}, {{15, 0}, {16, 0}},
                   {Indirizzo(0xAB, 0), Indirizzo(0xAD, 0)}, TraParentesi(Unisci({Scrive(0xAB, 0), Scrive(0xAD, 0)}))},
        // Number of waves: 1 to 255.
        CasoValore{"waves_0_is_1", 34, "0", {}, {{17, 1}}, {Indirizzo(0xAC, 1)}, Scrive(0xAC, 1)},
        CasoValore{"waves_3", 34, "3", {}, {{17, 3}}, {Indirizzo(0xAC, 3)}, Scrive(0xAC, 3)},
        CasoValore{"waves_300_caps_at_255", 34, "300", {}, {{17, 255}}, {Indirizzo(0xAC, 255)}, Scrive(0xAC, 255)},
        // Every code takes a decimal point, silently, and the fraction goes where the byte is
        // formed: never as more digits of the number.
        CasoValore{"speed_fraction_truncated_in_the_byte", 3, "1000.9", {}, {{1, 116}}, {Indirizzo(0xA6, 116)},
                   Scrive(0xA6, 116)},
        CasoValore{"speed_1_point", 3, "1.", {}, {{1, 255}}, {Indirizzo(0xA6, 255)}, Scrive(0xA6, 255)},
        CasoValore{"cut_off_speed_fraction", 19, "1500.5", {}, {{11, 77}}, {Indirizzo(0xD2, 77)}, Scrive(0xD2, 77)},
        CasoValore{"delay_7_5_s_is_5_s", 9, "7.5", {}, {{4, 1}}, {Indirizzo(0xDD, 1)}, Scrive(0xDD, 1)},
        CasoValore{"delay_0_5_s_truncates_to_0", 9, "0.5", {}, {{4, 0}}, {Indirizzo(0xDD, 0)}, Scrive(0xDD, 0)},
        CasoValore{"position_fraction", 11, "150.7", {}, {{5, 150}}, {Indirizzo(0xD0, 150), Cella(0x8F, 1)},
                   TraParentesi(Unisci({Scrive(0xD0, 150), CellaScritta(0x8F, 1)}))},
        CasoValore{"maximum_opening_100_5_is_100", 13, "100.5", {}, {{7, 100}}, {Cella(0x92, 100)},
                   CellaScritta(0x92, 100)},
        CasoValore{"minimum_opening_fraction", 15, "30.5", {}, {{9, 30}}, {Cella(0x94, 30)}, CellaScritta(0x94, 30)},
        CasoValore{"default_fraction", 16, "120.5", {}, {{10, 120}}, {Indirizzo(0xD1, 120), Cella(0x98, 1)},
                   TraParentesi(Unisci({Scrive(0xD1, 120), CellaScritta(0x98, 1)}))},
        CasoValore{"cut_off_position_fraction", 20, "40.5", {}, {{12, 40}}, {Indirizzo(0xD3, 40)}, Scrive(0xD3, 40)},
        CasoValore{"waves_3_9_is_3", 34, "3.9", {}, {{17, 3}}, {Indirizzo(0xAC, 3)}, Scrive(0xAC, 3)},
        // A code that names no value is taken and does nothing.
        CasoValore{"code_32_does_nothing", 32, "5", {}, {}, {}, {}},
        CasoValore{"code_21_does_nothing", 21, "5", {}, {}, {}, {}}),
    test_support::CaseName());
// clang-format on

// --- Switching items 11 and 16 on --------------------------------------------------------------

struct CasoAccensione {
  const char* nome;
  std::uint8_t codice;
  std::vector<const char*> unita;
  std::vector<Byte> passi;  // the keys of each wait
  std::uint8_t attive_11, attive_12, attive_16, pseudo_default;
  const char* testo_11;  // menu_att of items 11, 12 and 16 afterwards
  const char* testo_12;
  const char* testo_16;
};

class ValoreAccensione : public testing::TestWithParam<CasoAccensione> {};

TEST_P(ValoreAccensione, SwitchesTheItemOnOnceTheUnitTookIt) {
  const CasoAccensione& c = GetParam();
  VisitaConf v(c.unita);
  PreparaRecord({});
  for (const Byte& p : c.passi) v.passo(p);
  EXPECT_EQ(v.esegui(CampoMenu(c.codice)), kRitornato);
  EXPECT_EQ(v.schermi.size(), c.passi.size());
  EXPECT_EQ(zedra::attive[11], c.attive_11);
  EXPECT_EQ(zedra::attive[12], c.attive_12);
  EXPECT_EQ(zedra::attive[16], c.attive_16);
  EXPECT_EQ(zedra::pseudo_default, c.pseudo_default);
  EXPECT_STREQ(zedra::menu_att[11], c.testo_11);
  EXPECT_STREQ(zedra::menu_att[12], c.testo_12);
  EXPECT_STREQ(zedra::menu_att[16], c.testo_16);
}

INSTANTIATE_TEST_SUITE_P(
    Voci, ValoreAccensione,
    testing::Values(
        CasoAccensione{"position", 11, {}, {Tasti("100\r")}, 1, 1, 0, 0, "", "", "OFF"},
        // Only the probe is answered: the bracket times out, the item stays off as the unit has it.
        CasoAccensione{"position_unit_silent",
                       11,
                       {"mute-after=1"},
                       {Tasti("100\r"), {'k'}},
                       0,
                       0,
                       0,
                       0,
                       "OFF",
                       " ------ ",
                       "OFF"},
        CasoAccensione{"position_left_with_esc", 11, {}, {Tasti("100\x1b")}, 0, 0, 0, 0, "OFF", " ------ ", "OFF"},
        CasoAccensione{"default", 16, {}, {Tasti("120\r")}, 0, 0, 1, 1, "OFF", " ------ ", ""},
        CasoAccensione{
            "default_unit_silent", 16, {"mute-after=1"}, {Tasti("120\r"), {'k'}}, 0, 0, 0, 0, "OFF", " ------ ", "OFF"},
        CasoAccensione{"default_left_with_esc", 16, {}, {Tasti("120\x1b")}, 0, 0, 0, 0, "OFF", " ------ ", "OFF"}),
    test_support::CaseName());

// --- Typing rules ------------------------------------------------------------------------------

struct CasoDigitazione {
  const char* nome;
  std::uint8_t codice;
  Byte tasti;
  Byte inviati;
  std::vector<unsigned> toni;
  Coppia record;  // the one byte the code stores, as it ends up
};

class Digitazione : public testing::TestWithParam<CasoDigitazione> {};

TEST_P(Digitazione, TakesOnlyWhatTheRulesAllow) {
  const CasoDigitazione& c = GetParam();
  VisitaConf v;
  PreparaRecord({});
  v.passo(c.tasti);
  EXPECT_EQ(v.esegui(CampoMenu(c.codice)), kRitornato);
  EXPECT_EQ(v.inviati, c.inviati);
  EXPECT_EQ(v.toni(), c.toni);
  EXPECT_EQ(zedra::buffer[c.record.first], c.record.second);
}

INSTANTIATE_TEST_SUITE_P(
    Regole, Digitazione,
    testing::Values(
        // The seventh character is refused: "000001" is what was taken.
        CasoDigitazione{"seventh_character_refused", 34, Tasti("0000012\r"), Scrive(0xAC, 1), {200}, {17, 1}},
        // The point counts as one of the six.
        CasoDigitazione{
            "seventh_character_refused_after_a_point", 5, Tasti("1.23456\r"), Scrive(0xA8, 61), {200}, {3, 61}},
        CasoDigitazione{"second_point_refused", 4, Tasti("0.1.2\r"), Scrive(0xA7, 30), {200}, {2, 30}},
        CasoDigitazione{"leading_point_refused", 4, Tasti(".5\r"), Scrive(0xA7, 255), {200}, {2, 255}},
        // Back to one character, the point may be typed again: "1.2".
        CasoDigitazione{"point_again_after_two_backspaces", 5, Tasti("1.5\b\b.2\r"), Scrive(0xA8, 60), {}, {3, 60}},
        // One Backspace takes the 5 away, the point stays and a second one is refused.
        CasoDigitazione{"point_kept_after_one_backspace", 5, Tasti("1.5\b.2\r"), Scrive(0xA8, 60), {200}, {3, 60}},
        // The point taken away with two characters left may be typed again: "00.5", not "005".
        CasoDigitazione{
            "point_again_once_erased_with_two_characters_left", 30, Tasti("00.\b.5\r"), Scrive(0xA9, 25), {}, {13, 25}},
        // The overlap time the same way: "00.5" is 0.5 s, the byte 125; were the point refused,
        // "005" would be stored as 255.
        CasoDigitazione{"overlap_point_again_once_erased_with_two_characters_left",
                        4,
                        Tasti("00.\b.5\r"),
                        Scrive(0xA7, 125),
                        {},
                        {2, 125}},
        // Nor does a second point slip in once the first is back: "12.5" with the point retyped.
        CasoDigitazione{"second_point_refused_after_the_point_was_retyped",
                        4,
                        Tasti("12.\b..5\r"),
                        Scrive(0xA7, 255),
                        {200},
                        {2, 255}},
        CasoDigitazione{"backspace_then_another_digit", 34, Tasti("19\b2\r"), Scrive(0xAC, 12), {}, {17, 12}},
        CasoDigitazione{
            "other_keys_sound_their_code", 34, Tasti("a -,5\r"), Scrive(0xAC, 5), {204, 74, 100, 98}, {17, 5}},
        CasoDigitazione{"backspace_on_an_empty_field", 34, Tasti("\b7\r"), Scrive(0xAC, 7), {26}, {17, 7}},
        CasoDigitazione{"backspace_past_the_first_character", 34, Tasti("1\b\b4\r"), Scrive(0xAC, 4), {26}, {17, 4}},
        // An arrow key: its 0 and its scan code are two keys, each with its tone.
        CasoDigitazione{"extended_key", 34, Unisci({{0, 75}, Tasti("7\r")}), Scrive(0xAC, 7), {10, 160}, {17, 7}},
        CasoDigitazione{"everything_erased_then_enter", 34, Tasti("12\b\b\r"), {}, {}, {17, kBase}},
        CasoDigitazione{"enter_on_an_empty_field", 34, Tasti("\r"), {}, {}, {17, kBase}},
        CasoDigitazione{"esc_after_digits", 34, Tasti("12\x1b"), {}, {}, {17, kBase}},
        CasoDigitazione{"esc_after_a_fraction", 4, Tasti("0.5\x1b"), {}, {}, {2, kBase}}),
    test_support::CaseName());

// --- The field on screen -------------------------------------------------------------------------

// A field as its caller prepares it: filled from x - 4 to x + l and from y - 8 to y + 6, the
// text colour set. Light-red marks around the places Backspace erases show its exact box.
struct CasoCampo {
  const char* nome;
  std::uint8_t codice;
  int x, y, l;
  int riempimento, colore;
};

struct Segno {
  int x, y;
  int cancellato_da;  // the Backspace (1st, 2nd) that paints it with the fill; 0 never
};

class CampoDisegnato : public testing::TestWithParam<CasoCampo> {};

TEST_P(CampoDisegnato, DrawsTheCharactersAndErasesWithTheFill) {
  const CasoCampo& c = GetParam();
  const int x = c.x, y = c.y, l = c.l;
  // After "12." the first Backspace erases from x + 16, the second from x + 8, each box to
  // (x + l, y + 6).
  const std::vector<Segno> segni = {{x + 16, y - 8, 1}, {x + l, y + 6, 1}, {x + 15, y - 8, 2}, {x + 8, y + 6, 2},
                                    {x + 7, y - 8, 0},  {x + l + 1, y, 0}, {x + 16, y + 7, 0}, {x + 16, y - 9, 0}};
  VisitaConf v;
  PreparaRecord({});
  for (std::uint8_t t : Tasti("12.\b\b\x1b")) v.passo(Byte{t});
  EXPECT_EQ(v.esegui([&] {
    bgi::setfillstyle(bgi::SOLID_FILL, c.riempimento);
    bgi::bar(x - 4, y - 8, x + l, y + 6);
    for (const Segno& s : segni) pc::Machine::current().video().graphics.set(s.x, s.y, bgi::LIGHTRED);
    bgi::setcolor(c.colore);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
    zedra::ImmissioneValore(c.codice, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                            static_cast<std::uint16_t>(l));
    return kRitornato;
  }),
            kRitornato);
  EXPECT_TRUE(v.inviati.empty());
  ASSERT_EQ(v.schermi.size(), 6u);

  const char* mostrato[] = {"", "1", "12", "12.", "12", "1"};
  const int cancellazioni[] = {0, 0, 0, 0, 1, 2};                // Backspaces pressed before each wait
  const int x1 = x - 4, y1 = y - 9, x2 = x + l + 1, y2 = y + 7;  // the field and its marks
  for (std::size_t w = 0; w < v.schermi.size(); ++w) {
    const pc::Framebuffer& s = v.schermi[w];
    const Punti testo = Scritta(mostrato[w], x, y, bgi::LEFT_TEXT, x1, y1, x2, y2);
    int sbagliati = 0;
    for (int py = y1; py <= y2; ++py)
      for (int px = x1; px <= x2; ++px) {
        const bool nel_campo = px <= x + l && py >= y - 8 && py <= y + 6;
        int atteso = nel_campo ? c.riempimento : bgi::BLUE;
        for (const Segno& g : segni)
          if (g.x == px && g.y == py)
            atteso = g.cancellato_da != 0 && cancellazioni[w] >= g.cancellato_da ? c.riempimento : bgi::LIGHTRED;
        if (std::find(testo.begin(), testo.end(), std::make_pair(px, py)) != testo.end()) atteso = c.colore;
        if (s.get(px, py) != atteso && ++sbagliati <= 5)
          ADD_FAILURE() << "wait " << w + 1 << " (" << px << ", " << py << "): colour " << int{s.get(px, py)}
                        << ", expected " << atteso;
      }
    EXPECT_EQ(sbagliati, 0) << "wait " << w + 1 << " showing \"" << mostrato[w] << "\"";
    // Nothing outside the field and its marks changes.
    int fuori = 0;
    for (int py = 0; py < pc::kScreenHeight; ++py)
      for (int px = 0; px < pc::kScreenWidth; ++px)
        if ((px < x1 || px > x2 || py < y1 || py > y2) && s.get(px, py) != v.schermi[0].get(px, py)) ++fuori;
    EXPECT_EQ(fuori, 0) << "wait " << w + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Campi, CampoDisegnato,
                         testing::Values(CasoCampo{"menu_field", 4, 177, 240, 264, bgi::CYAN, bgi::BLUE},
                                         CasoCampo{"wave_field", 30, 313, 320, 54, bgi::LIGHTGRAY, bgi::WHITE}),
                         test_support::CaseName());

// --- A request that fails --------------------------------------------------------------------------

// The scripted unit acknowledges every request of the entry but one, which it never answers:
// that request is tried 21 times, the time-out screen waits for a key, and nothing of the
// entry is sent after it, except the bracket close that follows the switch-on command of
// items 11 and 16 whatever its result. The record keeps only the bytes whose own write the
// unit acknowledged, and items 11 and 16 are on only once their switch was acknowledged.
struct CasoGuasto {
  const char* nome;
  std::uint8_t codice;
  const char* testo;
  std::vector<Byte> prima;  // acknowledged before the failing request
  Byte muta;                // never answered
  std::vector<Byte> dopo;   // acknowledged after it
  std::vector<Coppia> dopo_record;
  std::uint8_t acceso = 0;  // attive of item 11 or 16 afterwards
};

class ValoreGuasto : public testing::TestWithParam<CasoGuasto> {};

TEST_P(ValoreGuasto, StopsAtTheFailedRequestAndKeepsOnlyWhatTheUnitTook) {
  const CasoGuasto& c = GetParam();
  VisitaConf v({}, Peer::scritta);
  v.banco().centralina().avvio_sano(ZEDRA_CLIENTE, 3);
  Byte inviati;
  for (const Byte& r : c.prima) {
    v.banco().centralina().sempre(r, {0x82, 0x82});
    inviati = Unisci({inviati, r});
  }
  inviati = Unisci({inviati, Ripeti(c.muta, 21)});
  for (const Byte& r : c.dopo) {
    v.banco().centralina().sempre(r, {0x82, 0x82});
    inviati = Unisci({inviati, r});
  }
  Record atteso = PreparaRecord({});
  for (const auto& [i, b] : c.dopo_record) atteso[static_cast<std::size_t>(i)] = b;
  v.passo(Unisci({Tasti(c.testo), {kInvio}}));
  v.passo({'k'});
  EXPECT_EQ(v.esegui(CampoMenu(c.codice)), kRitornato);
  EXPECT_EQ(v.inviati, inviati);
  EXPECT_EQ(RecordAttuale(), atteso);
  EXPECT_EQ(zedra::attive[11], c.codice == 11 ? c.acceso : 0);
  EXPECT_EQ(zedra::attive[12], c.codice == 11 ? c.acceso : 0);
  EXPECT_EQ(zedra::attive[16], c.codice == 16 ? c.acceso : 0);
  EXPECT_EQ(zedra::pseudo_default, c.codice == 16 ? c.acceso : 0);
  ASSERT_EQ(v.schermi.size(), 2u);
  EXPECT_TRUE(TimeOutMostrato(v.schermi[1]));
}

INSTANTIATE_TEST_SUITE_P(
    Richieste, ValoreGuasto,
    testing::Values(
        CasoGuasto{"address_write", 4, "2", {}, Scrive(0xA7, 255), {}, {}},
        CasoGuasto{"cell_selection", 13, "250", {}, SelezioneCella(0x92), {}, {}},
        CasoGuasto{"cell_value", 13, "250", {SelezioneCella(0x92)}, ScritturaCella(240), {}, {}},
        CasoGuasto{"disconnected_bracket_open", 33, "6.12", {}, Parentesi(true), {}, {}},
        CasoGuasto{"disconnected_remainder", 33, "6.12", {Parentesi(true)}, Scrive(0xAB, 50), {}, {}},
        // The remainder was taken: the unit holds it, and so does the record.
        CasoGuasto{
            "disconnected_units", 33, "6.12", {Parentesi(true), Scrive(0xAB, 50)}, Scrive(0xAD, 2), {}, {{15, 50}}},
        CasoGuasto{"disconnected_bracket_close",
                   33,
                   "6.12",
                   {Parentesi(true), Scrive(0xAB, 50), Scrive(0xAD, 2)},
                   Parentesi(false),
                   {},
                   {{15, 50}, {16, 2}}},
        CasoGuasto{"position_bracket_open", 11, "100", {}, Parentesi(true), {}, {}},
        CasoGuasto{"position_address", 11, "100", {Parentesi(true)}, Scrive(0xD0, 100), {}, {}},
        CasoGuasto{"position_selection",
                   11,
                   "100",
                   {Parentesi(true), Scrive(0xD0, 100)},
                   SelezioneCella(0x8F),
                   {},
                   {{5, 100}}},
        CasoGuasto{"position_switch_on_still_closed",
                   11,
                   "100",
                   {Parentesi(true), Scrive(0xD0, 100), SelezioneCella(0x8F)},
                   ScritturaCella(1),
                   {Parentesi(false)},
                   {{5, 100}}},
        // The switch was taken and only the close failed: the item is on.
        CasoGuasto{"position_bracket_close",
                   11,
                   "100",
                   {Parentesi(true), Scrive(0xD0, 100), SelezioneCella(0x8F), ScritturaCella(1)},
                   Parentesi(false),
                   {},
                   {{5, 100}},
                   1},
        CasoGuasto{"default_bracket_open", 16, "120", {}, Parentesi(true), {}, {}},
        CasoGuasto{"default_address", 16, "120", {Parentesi(true)}, Scrive(0xD1, 120), {}, {}},
        CasoGuasto{"default_selection",
                   16,
                   "120",
                   {Parentesi(true), Scrive(0xD1, 120)},
                   SelezioneCella(0x98),
                   {},
                   {{10, 120}}},
        CasoGuasto{"default_switch_on_still_closed",
                   16,
                   "120",
                   {Parentesi(true), Scrive(0xD1, 120), SelezioneCella(0x98)},
                   ScritturaCella(1),
                   {Parentesi(false)},
                   {{10, 120}}},
        CasoGuasto{"default_bracket_close",
                   16,
                   "120",
                   {Parentesi(true), Scrive(0xD1, 120), SelezioneCella(0x98), ScritturaCella(1)},
                   Parentesi(false),
                   {},
                   {{10, 120}},
                   1}),
    test_support::CaseName());

// A key pressed after Enter ends the first request at its first wait: nothing more is sent,
// no time-out screen, the record stays as the unit holds it, and the key is left for whoever
// reads the keyboard next.
TEST(ValoreTasto, KeyPressedDuringTheWritesEndsThemAndStaysUnread) {
  VisitaConf v;
  const Record atteso = PreparaRecord({});
  v.passo(Tasti("6.12\rx"));
  EXPECT_EQ(v.esegui(CampoMenu(33)), kRitornato);
  EXPECT_EQ(v.inviati, Parentesi(true));
  EXPECT_EQ(RecordAttuale(), atteso);
  EXPECT_EQ(v.schermi.size(), 1u);
  ASSERT_EQ(v.banco().tastiera().size(), 1u);
  EXPECT_EQ(v.banco().tastiera().take(), 'x');
}

}  // namespace
}  // namespace prova
