// Every coding of the decoder checked against the tool's own screens: for every configuration
// item and every byte from 0 to 255, the value the decoder gives that byte is the text the
// configurator draws for it, once case and spacing are set aside ("0.5 S" is "0.5 s"). The tool
// formats and draws in one step, so the texts it hands the BGI are caught on their way: this
// test is linked with the BGI text call wrapped (--wrap), and the wrapper keeps every text.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "LIBRARY/CONFINST.h"
#include "conf_banco.h"
#include "trace/catalogue.h"
#include "trace/quantities.h"
#include "unit/memory.h"

namespace {

std::vector<std::string> g_drawn;
// Whether the texts go on to the screen: only on a machine with graphics started, as the
// wave's picture runs; the menu's value column is caught without one.
bool g_on_screen = false;

}  // namespace

// The linker sends the tool's calls of bgi::outtextxy here, and these on to the BGI.
extern "C" void __real__ZN3bgi9outtextxyEiiPKc(int x, int y, const char* text);
extern "C" void __wrap__ZN3bgi9outtextxyEiiPKc(int x, int y, const char* text) {
  g_drawn.emplace_back(text);
  if (g_on_screen) __real__ZN3bgi9outtextxyEiiPKc(x, y, text);
}

namespace {

using unit::Memory;

// Lower case, runs of blanks as one, none at the ends.
std::string Normal(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The value column of item `item` as the menu draws it after loading, with `attive` and
// `buffer` as the unit gave them; the texts drawn, joined.
std::string Column(std::uint8_t item) {
  for (std::uint8_t i = 0; i < zedra::voci_conf; ++i) zedra::menu_att[i] = zedra::TestoOpzione(i, zedra::attive[i]);
  g_drawn.clear();
  zedra::ScriviRiga(item, 0);
  std::string s;
  for (const std::string& d : g_drawn) s += d;
  return Normal(s);
}

struct Source {
  bool cell;
  std::uint8_t where;
};

std::string Decoded(Source s, std::uint8_t byte, const trace::Knowledge& known) {
  return Normal(s.cell ? trace::cell_screen_value(s.where, std::span<const std::uint8_t>(&byte, 1), known)
                       : trace::address_screen_value(s.where, byte, known));
}

// An item whose value is one byte: where the tool reads it, where it keeps it, and how the
// menu must stand for the item to show it.
struct Item {
  const char* name;
  std::uint8_t item;
  Source source;
  std::uint8_t* kept;  // buffer[...] or attive[...]
  std::function<void()> shown = [] {};
};

TEST(ScreenMatch, EveryItemAndEveryByteAsTheConfigurationMenuShowsIt) {
  using namespace zedra;
  auto on = [](std::uint8_t item) { return [item] { attive[item] = 1; }; };
  const std::vector<Item> items{
      {"ignition", voce_accensione, {true, Memory::kIgnition}, &attive[voce_accensione]},
      {"speed signal", voce_segnale_giri, {true, Memory::kSpeedSignal}, &attive[voce_segnale_giri]},
      {"change-over", voce_cambio, {true, Memory::kChangeOver}, &attive[voce_cambio]},
      {"overlap time", voce_sovrapposizione, {false, Memory::kOverlapTime}, &buffer[2]},
      {"primer time",
       voce_cicchetto,
       {false, Memory::kPrimerTime},
       &buffer[3],
       [] { attive[voce_cambio] = cambio_partenza_gas; }},
      {"TPS type", voce_tps, {true, Memory::kTpsType}, &attive[voce_tps]},
      {"level sensor", voce_indicatore, {true, Memory::kLevelSensor}, &attive[voce_indicatore]},
      {"lambda sensor", voce_sonda, {true, Memory::kLambdaType}, &attive[voce_sonda]},
      {"reading delay", voce_ritardo_sonda, {false, Memory::kReadingDelay}, &buffer[4]},
      {"emulation", voce_emulazione, {true, Memory::kEmulation}, &attive[voce_emulazione]},
      {"full-throttle position",
       voce_posizione_affondata,
       {false, Memory::kFullThrottlePosition},
       &buffer[5],
       on(voce_posizione_affondata)},
      {"full-throttle TPS", voce_tps_affondata, {true, Memory::kFullThrottleTps}, &buffer[6], on(voce_tps_affondata)},
      {"maximum opening", voce_massima_apertura, {false, Memory::kMaxOpening}, &buffer[7]},
      {"release TPS", voce_tps_sgancio, {true, Memory::kReleaseTps}, &buffer[8]},
      {"minimum opening", voce_minima_apertura, {false, Memory::kMinOpening}, &buffer[9]},
      {"fixed default position",
       voce_default_fissa,
       {false, Memory::kFixedDefaultPosition},
       &buffer[10],
       on(voce_default_fissa)},
      {"cut-off", voce_cut_off, {true, Memory::kCutOffOn}, &attive[voce_cut_off]},
      {"cut-off position",
       voce_posizione_cut_off,
       {false, Memory::kCutOffPosition},
       &buffer[12],
       [] { attive[voce_cut_off] = attive[voce_posizione_cut_off] = 1; }},
  };
  for (const Item& it : items)
    for (int b = 0; b < 256; ++b) {
      StatoInizialeConfinst();
      it.shown();
      *it.kept = static_cast<std::uint8_t>(b);
      const std::string screen = Column(it.item), decoded = Decoded(it.source, *it.kept, {});
      // An option the item does not have, a switch byte neither 0 nor 1: the menu shows
      // nothing, the decoder says which it is.
      if (decoded.find("not one of the") != std::string::npos ||
          decoded.find("neither off nor on") != std::string::npos) {
        EXPECT_EQ(screen, "") << it.name << " " << b << ": " << decoded;
      } else {
        EXPECT_EQ(decoded, screen) << it.name << " byte " << b;
      }
    }
}

// The switches that show a number while on show "OFF" for the byte 0, as the decoder does.
TEST(ScreenMatch, SwitchedOffItemsReadOff) {
  using namespace zedra;
  for (auto [item, cell] : {std::pair{voce_posizione_affondata, Memory::kFullThrottleOn},
                            std::pair{voce_default_fissa, Memory::kFixedDefaultOn}}) {
    StatoInizialeConfinst();
    attive[item] = 0;
    EXPECT_EQ(Decoded({true, cell}, 0, {}), Column(item)) << int{item};
  }
}

// The engine speeds, for every ignition type.
TEST(ScreenMatch, EngineSpeedsForEveryIgnitionType) {
  using namespace zedra;
  for (std::uint8_t ignition = 0; ignition < 6; ++ignition)
    for (auto [item, at, address] : {std::tuple{voce_giri_cambio, 1, Memory::kChangeOverSpeed},
                                     std::tuple{voce_giri_cut_off, 11, Memory::kCutOffSpeed}})
      for (int b = 0; b < 256; ++b) {
        StatoInizialeConfinst();
        buffer[0] = ignition;
        attive[voce_cut_off] = attive[voce_giri_cut_off] = 1;
        buffer[at] = static_cast<std::uint8_t>(b);
        EXPECT_EQ(Decoded({false, address}, buffer[at], trace::Knowledge{ignition, {}, {}}), Column(item))
            << "ignition " << int{ignition} << " byte " << b;
      }
}

// The square wave's timings as its picture writes them: the high and low times, the
// disconnected-sensor time of its two bytes, and the waves before it.
TEST(ScreenMatch, TheSquareWavesTimingsAsItsPictureWritesThem) {
  struct Wave {
    std::uint8_t high, rest, units, waves;
  };
  std::vector<Wave> waves;
  for (int b = 0; b < 256; ++b) {
    const auto v = static_cast<std::uint8_t>(b);
    waves.push_back({v, 0, v, v});
    waves.push_back({v, 37, v, v});
    waves.push_back({v, v, 1, 3});
    waves.push_back({v, v, 200, 3});
  }
  std::vector<std::vector<std::string>> texts;
  prova::VisitaConf visit;
  g_on_screen = true;
  visit.esegui([&] {
    for (const Wave& w : waves) {
      zedra::buffer[13] = zedra::buffer[14] = w.high;
      zedra::buffer[15] = w.rest;
      zedra::buffer[16] = w.units;
      zedra::buffer[17] = w.waves;
      g_drawn.clear();
      zedra::FinestraOndaQuadra();
      texts.push_back(g_drawn);
    }
    return 0;
  });
  g_on_screen = false;
  ASSERT_EQ(texts.size(), waves.size());
  // The value after the label, "HIGH TIME [Sec] = 0.36"; empty when no such line was drawn.
  auto value = [](const std::vector<std::string>& drawn, const std::string& label) {
    for (const std::string& d : drawn)
      if (Normal(d).rfind(label, 0) == 0) return Normal(d.substr(d.find('=') + 1));
    return std::string();
  };
  auto seconds = [](const std::string& decoded) { return decoded.substr(0, decoded.rfind(" s")); };
  for (std::size_t i = 0; i < waves.size(); ++i) {
    const Wave& w = waves[i];
    const std::string at =
        " high " + std::to_string(w.high) + " rest " + std::to_string(w.rest) + " units " + std::to_string(w.units);
    EXPECT_EQ(value(texts[i], "high time"), seconds(Decoded({false, Memory::kWaveHigh}, w.high, {}))) << at;
    EXPECT_EQ(value(texts[i], "low time"), seconds(Decoded({false, Memory::kWaveLow}, w.high, {}))) << at;
    const std::string disconnected = Normal(trace::disconnected_sensor_time(w.rest, w.units));
    if (w.units == 0) {
      EXPECT_EQ(value(texts[i], "disconnected sensor time"), "") << at;
      EXPECT_EQ(disconnected, "none") << at;
    } else {
      EXPECT_EQ(value(texts[i], "disconnected sensor time"), seconds(disconnected)) << at;
      EXPECT_EQ(value(texts[i], "impulse number"), Decoded({false, Memory::kWaveCount}, w.waves, {})) << at;
    }
  }
}

}  // namespace
