// The soak: the configurator for ten minutes of machine time, with the simulated unit on COM1
// misbehaving at random from one seed: refusals, wrong checksums, answers that lose their last
// byte, short and long silences, late answers, and a line that doubles, drops and corrupts bytes both
// ways. From the main menu it makes visit after visit, chosen from the same seed: the live
// parameter display (key "1") for 2 to 20 s; a configuration write (key "2", an option list
// opened, the next option chosen); a file load (key "4", "2", one of two configuration files
// loaded). Whenever a fault ends an exchange with the time-out screen, the soak dismisses it
// and goes back to the main menu (Esc until the menu shows), which is also how a visit ends.
// At the end it quits (Q), and the tool must end by itself with status 0.
//
// Settings, from the environment: ZEDRA_SOAK_SEED (default 1) seeds the unit's engine, the
// faults and the visits; ZEDRA_SOAK_MINUTES (default 10) is the machine time of the visits.
//
// Counters:
//   machine_s       machine time of the whole run, start-up and quitting included
//   machine_s_per_s machine seconds per host second over the run: how many times real time the
//                   simulated machine runs on the live display
//   live_requests   live-data requests (0B 0B) the PC sent
//   cycles          live-data requests answered with a whole block and its right checksum
//   visits_live, visits_config, visits_load   the visits made, by kind
//   writes_attempted     write requests the PC sent (address writes 08, cell writes 05)
//   writes_acknowledged  those the PC received 82 82 for
//   writes_verified      of those, the writes the unit's memory held when the 82 82 came;
//                        anything less than writes_acknowledged is a write reported done that
//                        was not
//   faults          fault episodes injected, and by kind: refusals, badsums, drops, silences,
//                   long_silences, delays, line_faults (refuse=N, badsum=N and drop=N with N
//                   from 1 to 3 spoil the next N answers; a silence lasts 50 to 400 ms, a long
//                   one 3 to 8 s, long enough for the time-out screen; a delay of 5 to
//                   60 ms lasts 0.1 to 1 s; a faulty line spoils one byte in 5 to 40 for 0.2 to
//                   2 s); one every 0.2 to 3 s of machine time
//   line_doubled, line_dropped, line_corrupted   the bytes the line spoilt
//   timeouts        time-out screens shown, after each of which the soak goes back to the menu
//   exit_status     the tool's exit status (0: it quit by itself)
//   peak_rss_mb     the process's peak resident memory (getrusage ru_maxrss)
// The benchmark's own time is the host time of the whole run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/HSERIALE.h"
#include "LIBRARY/ZEDRA.h"
#include "disco_c.h"
#include "pc/bgi/graphics.h"
#include "pc/machine.h"
#include "unit/faulty_line.h"
#include "unit/protocol.h"
#include "unit/rng.h"
#include "unit/simulated_line.h"
#include "unit/unit.h"

namespace {

std::uint64_t DaAmbiente(const char* nome, std::uint64_t altrimenti) {
  const char* v = std::getenv(nome);
  return v && *v ? std::strtoull(v, nullptr, 0) : altrimenti;
}

// The live-data exchanges on the line: requests the PC sent, and whole answers (11 bytes,
// 0x82 first, the right checksum) that came back.
class Cicli : public pc::LineMonitor {
 public:
  void on_byte(int, Direction verso, std::uint8_t byte, pc::Micros, pc::Micros) override {
    if (verso == Direction::tx) {
      if (!risposta_.empty()) chiudi();
      richiesta_.push_back(byte);
    } else {
      risposta_.push_back(byte);
    }
  }
  // Counts the last exchange.
  void chiudi() {
    if (richiesta_.size() >= 2 && richiesta_[richiesta_.size() - 2] == unit::kLiveData &&
        richiesta_.back() == unit::kLiveData) {
      richieste += static_cast<long>(richiesta_.size() / 2);
      if (risposta_.size() == 11 && risposta_[0] == unit::kAnswer &&
          unit::checksum(risposta_.begin(), risposta_.end() - 1) == risposta_.back())
        ++risposte;
    }
    richiesta_.clear();
    risposta_.clear();
  }
  long richieste = 0, risposte = 0;

 private:
  std::vector<std::uint8_t> richiesta_, risposta_;
};

// The writes on the line, watched from the PC's port: each write request the PC sent, each
// 82 82 it received for one, and whether the unit's memory held the written value at that
// moment. A cell write goes to the cell of the last selection the PC had acknowledged. Passes
// every byte on to the live-data count.
class Scritture : public pc::LineMonitor {
 public:
  Scritture(const unit::Unit& unita, Cicli& cicli) : unita_(unita), cicli_(cicli) {}

  void on_byte(int com, Direction verso, std::uint8_t byte, pc::Micros at, pc::Micros bt) override {
    cicli_.on_byte(com, verso, byte, at, bt);
    if (verso == Direction::rx) {
      risposta_.push_back(byte);
      if (risposta_.size() == 2 && risposta_[0] == unit::kAnswer && risposta_[1] == unit::kAnswer) confermata();
      return;
    }
    // A request starts with its first byte after an answer, or after a pause.
    if (!risposta_.empty() || at - ultimo_tx_ > pc::Millis(5)) {
      richiesta_.clear();
      risposta_.clear();
    }
    ultimo_tx_ = at;
    richiesta_.push_back(byte);
    if (scrittura()) ++tentate;
  }
  long tentate = 0, confermate = 0, verificate = 0;

 private:
  bool intera(std::size_t n) const {
    return richiesta_.size() == n && unit::checksum(richiesta_.begin(), richiesta_.end() - 1) == richiesta_.back();
  }
  bool scrittura() const {
    return intera(4) && (richiesta_[0] == unit::kAddressWrite || (richiesta_[0] == unit::kCellWrite && selezionata_));
  }
  void confermata() {
    if (intera(3) && richiesta_[0] == unit::kCellSelect) selezionata_ = richiesta_[1];
    if (!scrittura()) return;
    ++confermate;
    const std::uint8_t valore = richiesta_[0] == unit::kAddressWrite ? richiesta_[2] : richiesta_[1];
    const std::uint8_t tiene = richiesta_[0] == unit::kAddressWrite ? unita_.memory().read_address(richiesta_[1])
                                                                    : unita_.memory().read_cell(*selezionata_).bytes[0];
    if (tiene == valore) ++verificate;
  }

  const unit::Unit& unita_;
  Cicli& cicli_;
  std::vector<std::uint8_t> richiesta_, risposta_;
  pc::Micros ultimo_tx_{-1000000};
  std::optional<std::uint8_t> selezionata_;
};

// The unit's random faults from one seed, until `fine`: after a pause of 0.2 to 3 s, one
// episode; after a silence or a delay, the pause starts when it is over. At `fine` the unit is
// made well, so that the tool can say goodbye.
class Guasti {
 public:
  enum Tipo { rifiuto, somma_errata, byte_perso, silenzio, silenzio_lungo, ritardo, linea_guasta, tipi };

  Guasti(pc::Machine& m, unit::Unit& unita, unit::FaultyLine& linea, std::uint64_t seme, pc::Micros fine)
      : m_(m), unita_(unita), linea_(linea), rng_(seme), fine_(fine) {}

  void avvia() {
    m_.events().schedule(fine_, [this] { guarisci(); });
    prossimo();
  }
  long quanti() const {
    long n = 0;
    for (long c : conteggio) n += c;
    return n;
  }
  long conteggio[tipi] = {};

 private:
  void prossimo() {
    const pc::Micros quando = m_.now() + pc::Millis(rng_.between(200, 3000));
    if (quando < fine_) m_.events().schedule(quando, [this] { episodio(); });
  }
  void imposta(const std::string& s) {
    if (const pc::Status esito = unita_.apply(s); !esito) throw std::logic_error(esito.error());
  }
  void episodio() {
    const auto tipo = static_cast<Tipo>(rng_.between(0, tipi - 1));
    ++conteggio[tipo];
    pc::Micros durata{0};  // of a silence or a delay
    switch (tipo) {
      case rifiuto: imposta("refuse=" + std::to_string(rng_.between(1, 3))); break;
      case somma_errata: imposta("badsum=" + std::to_string(rng_.between(1, 3))); break;
      case byte_perso: imposta("drop=" + std::to_string(rng_.between(1, 3))); break;
      case silenzio:
      case silenzio_lungo:
        imposta("silent=1");
        durata = tipo == silenzio ? pc::Millis(rng_.between(50, 400)) : pc::Millis(rng_.between(3000, 8000));
        break;
      case ritardo:
        imposta("delay=" + std::to_string(rng_.between(5, 60)));
        durata = pc::Millis(rng_.between(100, 1000));
        break;
      case linea_guasta:
        linea_.set_rate(rng_.between(5, 40));
        durata = pc::Millis(rng_.between(200, 2000));
        break;
      case tipi: break;
    }
    if (durata == pc::Micros(0)) {
      prossimo();
    } else if (m_.now() + durata < fine_) {
      m_.events().schedule(m_.now() + durata, [this] {
        imposta("silent=0");
        imposta("delay=0");
        linea_.set_rate(0);
        prossimo();
      });
    }
  }
  void guarisci() {
    for (const char* s : {"silent=0", "delay=0", "refuse=0", "badsum=0", "drop=0"}) imposta(s);
    linea_.set_rate(0);
  }

  pc::Machine& m_;
  unit::Unit& unita_;
  unit::FaultyLine& linea_;
  unit::Rng rng_;
  pc::Micros fine_;
};

// The graphic error screen of a time-out: the blue ground, the yellow frame along the edges
// and the message in red in its red box, nothing else.
bool SchermoDiErrore(const pc::Video& video) {
  if (video.mode != pc::VideoMode::graphics) return false;
  bool rosso = false;
  for (std::uint8_t p : video.graphics.pixels) {
    if (p != bgi::BLUE && p != bgi::YELLOW && p != bgi::RED) return false;
    rosso = rosso || p == bgi::RED;
  }
  return rosso;
}

long PiccoMemoriaKb() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_maxrss;
}

// The two configuration files of the file loads, in C:\ (the tool's current folder when drive C
// is given): the factory configuration, and the same with every other address 09 or 0D, so that
// loading one after the other changes the unit. A write of 09 or 0D whose value the line
// doubles carries a whole one-byte request (09 09, 0D 0D) that the unit would acknowledge.
void FileDiConfigurazione(const std::string& drive) {
  const unit::Unit fabbrica(ZEDRA_CLIENTE);
  std::string byte;
  for (int a = 0xA2; a <= 0xDF; ++a)
    byte.push_back(static_cast<char>(fabbrica.memory().read_address(static_cast<std::uint8_t>(a))));
  const std::filesystem::path cartella(drive);
  std::ofstream(cartella / "FACTORY.ZDR", std::ios::binary) << byte;
  for (std::size_t k = 0; k < byte.size(); k += 2) byte[k] = k % 4 == 0 ? 0x09 : 0x0D;
  std::ofstream(cartella / "CHANGED.ZDR", std::ios::binary) << byte;
}

// The visits from the main menu, each a list of key groups: one group pressed at each key wait
// while the visit goes on (a key wait takes no machine time).
class Visite {
 public:
  enum Tipo { parametri, configurazione, caricamento, tipi };
  using Gruppo = std::vector<std::uint8_t>;

  explicit Visite(std::uint64_t seme) : rng_(seme ^ 0x5EED) {}

  // The next visit's keys; a parameter display also says how long it lasts.
  std::deque<Gruppo> prossima(pc::Micros* durata) {
    const auto tipo = static_cast<Tipo>(rng_.between(0, tipi - 1));
    ++conteggio[tipo];
    const Gruppo giu{0, 80}, invio{13};
    switch (tipo) {
      case parametri: *durata = pc::Millis(rng_.between(2000, 20000)); return {{'1'}};
      case configurazione: {
        // Item 2 (the type of change-over) or 6 (the TPS type), both option lists.
        std::deque<Gruppo> g{{'2'}};
        for (int k = 0, n = rng_.between(0, 1) ? 2 : 6; k < n; ++k) g.push_back(giu);
        g.insert(g.end(), {invio, giu, invio});
        return g;
      }
      default: {
        std::deque<Gruppo> g{{'4'}, {'2'}};
        if (rng_.between(0, 1)) g.push_back(giu);
        g.push_back(invio);
        return g;
      }
    }
  }
  long conteggio[tipi] = {};

 private:
  unit::Rng rng_;
};

void BM_SoakLiveDisplayWithFaults(benchmark::State& state) {
  const std::uint64_t seme = DaAmbiente("ZEDRA_SOAK_SEED", 1);
  const pc::Micros durata = pc::Millis(60000 * static_cast<std::int64_t>(DaAmbiente("ZEDRA_SOAK_MINUTES", 10)));
  banco::DiscoC disco;
  FileDiConfigurazione(disco.percorso);
  for (auto _ : state) {
    zedra::StatoInizialeSeriale();
    zedra::StatoInizialeComuni();
    zedra::StatoInizialeZedra();
    unit::Unit unita(ZEDRA_CLIENTE, seme);
    Cicli cicli;
    Scritture scritture(unita, cicli);
    pc::Machine m(pc::TimeBase::simulated);
    m.fs().map('C', disco.percorso);
    auto linea_guasta = std::make_unique<unit::FaultyLine>(std::make_unique<unit::SimulatedLine>(unita), seme);
    unit::FaultyLine& linea = *linea_guasta;
    m.attach_line(0, std::move(linea_guasta));
    m.com(0).set_monitor(&scritture);
    pc::Micros fine{0};
    std::optional<Guasti> guasti;
    Visite visite(seme);
    std::deque<Visite::Gruppo> tasti;
    std::optional<pc::Video> menu;  // the main menu as it first showed
    long errori = 0;
    auto al_menu = [&] {
      const pc::Video& v = m.video();
      return v.mode == menu->mode && v.graphics.pixels == menu->graphics.pixels;
    };
    m.set_key_wait_handler([&] {
      if (!menu) {
        menu = m.video();
        fine = m.now() + durata;
        guasti.emplace(m, unita, linea, seme, fine);
        guasti->avvia();
      }
      const bool errore = SchermoDiErrore(m.video());
      if (errore) {
        ++errori;
        tasti.clear();
      }
      if (!errore && al_menu()) {
        if (m.now() >= fine) {
          m.keyboard().press('Q');
          return true;
        }
        pc::Micros quanto{0};
        tasti = visite.prossima(&quanto);
        // The parameter display polls the keyboard: its Esc comes on the clock.
        if (quanto > pc::Micros(0)) m.events().schedule(m.now() + quanto, [&] { m.keyboard().press(27); });
      }
      if (tasti.empty()) {
        m.keyboard().press(27);
      } else {
        for (std::uint8_t t : tasti.front()) m.keyboard().press(t);
        tasti.pop_front();
      }
      return true;
    });
    const auto inizio = std::chrono::steady_clock::now();
    const int stato = m.run([] { return zedra::main(); });
    const std::chrono::duration<double> ospite = std::chrono::steady_clock::now() - inizio;
    cicli.chiudi();
    if (stato != 0 || !guasti) state.SkipWithError("the configurator did not quit by itself");
    state.counters["machine_s"] = static_cast<double>(m.now().count()) / 1e6;
    state.counters["machine_s_per_s"] = static_cast<double>(m.now().count()) / 1e6 / ospite.count();
    state.counters["live_requests"] = static_cast<double>(cicli.richieste);
    state.counters["cycles"] = static_cast<double>(cicli.risposte);
    const char* visti[Visite::tipi] = {"visits_live", "visits_config", "visits_load"};
    for (int t = 0; t < Visite::tipi; ++t) state.counters[visti[t]] = static_cast<double>(visite.conteggio[t]);
    state.counters["writes_attempted"] = static_cast<double>(scritture.tentate);
    state.counters["writes_acknowledged"] = static_cast<double>(scritture.confermate);
    state.counters["writes_verified"] = static_cast<double>(scritture.verificate);
    if (guasti) {
      state.counters["faults"] = static_cast<double>(guasti->quanti());
      const char* nomi[Guasti::tipi] = {"refusals",      "badsums", "drops",      "silences",
                                        "long_silences", "delays",  "line_faults"};
      for (int t = 0; t < Guasti::tipi; ++t) state.counters[nomi[t]] = static_cast<double>(guasti->conteggio[t]);
    }
    state.counters["line_doubled"] = static_cast<double>(linea.doubled);
    state.counters["line_dropped"] = static_cast<double>(linea.dropped);
    state.counters["line_corrupted"] = static_cast<double>(linea.corrupted);
    state.counters["timeouts"] = static_cast<double>(errori);
    state.counters["exit_status"] = stato;
    state.counters["seed"] = static_cast<double>(seme);
  }
  state.counters["peak_rss_mb"] = static_cast<double>(PiccoMemoriaKb()) / 1024.0;
}
BENCHMARK(BM_SoakLiveDisplayWithFaults)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
