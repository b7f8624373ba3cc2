// The soak: the configurator on the live parameter display (main-menu key "1") for ten minutes
// of machine time, with the simulated unit on COM1 misbehaving at random from one seed:
// refusals, wrong checksums, answers that lose their last byte, short silences, late answers.
// When the faults add up to the display's time-out, the tool shows the time-out screen and
// goes back to the main menu; the soak takes it back to the display each time. At the end it
// leaves the display (Esc) and quits (Q), and the tool must end by itself with status 0.
//
// Settings, from the environment: ZEDRA_SOAK_SEED (default 1) seeds the unit's engine and the
// faults; ZEDRA_SOAK_MINUTES (default 10) is the machine time on the display.
//
// Counters:
//   machine_s       machine time of the whole run, start-up and quitting included
//   machine_s_per_s machine seconds per host second over the run: how many times real time the
//                   simulated machine runs on the live display
//   live_requests   live-data requests (0B 0B) the PC sent
//   cycles          live-data requests answered with a whole block and its right checksum
//   faults          fault episodes injected, and by kind: refusals, badsums, drops, silences,
//                   delays (refuse=N, badsum=N and drop=N with N from 1 to 3 spoil the next N
//                   answers; a silence lasts 50 to 400 ms; a delay of 5 to 60 ms lasts 0.1 to
//                   1 s); one every 0.2 to 3 s of machine time
//   timeouts        time-out screens shown (the display's, or a read's on its way in), after
//                   each of which the soak goes back to the display
//   exit_status     the tool's exit status (0: it quit by itself)
//   peak_rss_mb     the process's peak resident memory (getrusage ru_maxrss)
// The benchmark's own time is the host time of the whole run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/HSERIALE.h"
#include "LIBRARY/ZEDRA.h"
#include "pc/bgi/graphics.h"
#include "pc/machine.h"
#include "unit/protocol.h"
#include "unit/rng.h"
#include "unit/simulated_line.h"
#include "unit/unit.h"
#include "disco_c.h"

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

// The unit's random faults from one seed, until `fine`: after a pause of 0.2 to 3 s, one
// episode; after a silence or a delay, the pause starts when it is over. At `fine` the unit is
// made well, so that the tool can say goodbye.
class Guasti {
 public:
  enum Tipo { rifiuto, somma_errata, byte_perso, silenzio, ritardo, tipi };

  Guasti(pc::Machine& m, unit::Unit& unita, std::uint64_t seme, pc::Micros fine)
      : m_(m), unita_(unita), rng_(seme), fine_(fine) {}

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
    if (auto errore = unita_.apply(s)) throw std::logic_error(*errore);
  }
  void episodio() {
    const auto tipo = static_cast<Tipo>(rng_.between(0, tipi - 1));
    ++conteggio[tipo];
    pc::Micros durata{0};  // of a silence or a delay
    switch (tipo) {
      case rifiuto:
        imposta("refuse=" + std::to_string(rng_.between(1, 3)));
        break;
      case somma_errata:
        imposta("badsum=" + std::to_string(rng_.between(1, 3)));
        break;
      case byte_perso:
        imposta("drop=" + std::to_string(rng_.between(1, 3)));
        break;
      case silenzio:
        imposta("silent=1");
        durata = pc::Millis(rng_.between(50, 400));
        break;
      case ritardo:
        imposta("delay=" + std::to_string(rng_.between(5, 60)));
        durata = pc::Millis(rng_.between(100, 1000));
        break;
      case tipi:
        break;
    }
    if (durata == pc::Micros(0)) {
      prossimo();
    } else if (m_.now() + durata < fine_) {
      m_.events().schedule(m_.now() + durata, [this] {
        imposta("silent=0");
        imposta("delay=0");
        prossimo();
      });
    }
  }
  void guarisci() {
    for (const char* s : {"silent=0", "delay=0", "refuse=0", "badsum=0", "drop=0"}) imposta(s);
  }

  pc::Machine& m_;
  unit::Unit& unita_;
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

void BM_SoakLiveDisplayWithFaults(benchmark::State& state) {
  const std::uint64_t seme = DaAmbiente("ZEDRA_SOAK_SEED", 1);
  const pc::Micros durata = pc::Millis(60000 * static_cast<std::int64_t>(DaAmbiente("ZEDRA_SOAK_MINUTES", 10)));
  banco::DiscoC disco;
  for (auto _ : state) {
    zedra::StatoInizialeSeriale();
    zedra::StatoInizialeComuni();
    zedra::StatoInizialeZedra();
    unit::Unit unita(ZEDRA_CLIENTE, seme);
    Cicli cicli;
    pc::Machine m(pc::TimeBase::simulated);
    m.fs().map('C', disco.percorso);
    m.attach_line(0, std::make_unique<unit::SimulatedLine>(unita));
    m.com(0).set_monitor(&cicli);
    pc::Micros fine{0};
    std::optional<Guasti> guasti;
    long attese = 0, errori = 0;
    // Every key wait before the end is the main menu or a time-out screen (which drops the key
    // and goes back to the menu): "1" opens the display from either. A key wait takes no
    // machine time, so the Esc at the end always reaches the display; then "Q" at the menu.
    m.set_key_wait_handler([&] {
      if (++attese == 1) {
        fine = m.now() + durata;
        guasti.emplace(m, unita, seme, fine);
        guasti->avvia();
        m.events().schedule(fine, [&] { m.keyboard().press(27); });
      }
      if (SchermoDiErrore(m.video())) ++errori;
      m.keyboard().press(m.now() < fine ? '1' : 'Q');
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
    if (guasti) {
      state.counters["faults"] = static_cast<double>(guasti->quanti());
      const char* nomi[Guasti::tipi] = {"refusals", "badsums", "drops", "silences", "delays"};
      for (int t = 0; t < Guasti::tipi; ++t) state.counters[nomi[t]] = static_cast<double>(guasti->conteggio[t]);
    }
    state.counters["timeouts"] = static_cast<double>(errori);
    state.counters["exit_status"] = stato;
    state.counters["seed"] = static_cast<double>(seme);
  }
  state.counters["peak_rss_mb"] = static_cast<double>(PiccoMemoriaKb()) / 1024.0;
}
BENCHMARK(BM_SoakLiveDisplayWithFaults)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
