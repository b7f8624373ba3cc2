// The live parameter display (main-menu key "1") on a simulated machine with the simulated unit
// on COM1, in machine time, for what a fault costs the loop:
//
//   LostBytes     16 answers that lose their last byte (drop=1 every 250 ms) in 4 s of live
//                 display: blocks_per_s, the whole blocks with their right checksum accepted in
//                 those 4 s, a second; short_answers, the answers that came short (16); recovery_ms, the mean time from
//                 a live-data request whose answer came short to the next request (a whole exchange takes about 28 ms).
//   FaultFree     the same 4 s without faults: blocks_per_s.
//   SilentUnit    the unit falls silent 1 s into the display: to_timeout_s, from then to the
//                 time-out screen (the first key wait after it).
//
// The benchmark's own time is host time.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/HSERIALE.h"
#include "LIBRARY/ZEDRA.h"
#include "disco_c.h"
#include "pc/machine.h"
#include "unit/protocol.h"
#include "unit/simulated_line.h"
#include "unit/unit.h"

namespace {

constexpr pc::Micros kFinestra = pc::Millis(4000);

// The live-data exchanges on the line, from the first live-data request on.
class Scambi : public pc::LineMonitor {
 public:
  void on_byte(int, Direction verso, std::uint8_t byte, pc::Micros at, pc::Micros) override {
    if (verso == Direction::rx) {
      risposta_.push_back(byte);
      return;
    }
    // A request starts with its first byte after an answer, or after a pause.
    if (!risposta_.empty() || at - ultimo_tx_ > pc::Millis(5)) chiudi(at);
    ultimo_tx_ = at;
    richiesta_.push_back(byte);
  }
  // Counts the exchange in progress, ended at `at`.
  void chiudi(pc::Micros at) {
    if (richiesta_.size() == 2 && richiesta_[0] == unit::kLiveData && richiesta_[1] == unit::kLiveData) {
      if (!inizio) inizio = inizio_richiesta_;
      const bool intera = risposta_.size() == 11 && risposta_[0] == unit::kAnswer &&
                          unit::checksum(risposta_.begin(), risposta_.end() - 1) == risposta_.back();
      if (intera && inizio_richiesta_ < *inizio + kFinestra) ++accettati;
      if (!intera && !risposta_.empty()) {
        ripresa_totale += at - inizio_richiesta_;
        ++corte;
      }
    }
    richiesta_.clear();
    risposta_.clear();
    inizio_richiesta_ = at;
  }

  std::optional<pc::Micros> inizio;  // the first live-data request
  long accettati = 0;                // whole blocks asked for in the window from inizio
  long corte = 0;                    // answers that came short
  pc::Micros ripresa_totale{0};

 private:
  std::vector<std::uint8_t> richiesta_, risposta_;
  pc::Micros ultimo_tx_{-1000000};
  pc::Micros inizio_richiesta_{0};
};

enum class Guasto { nessuno, byte_persi, muta };

struct Esito {
  double blocchi_al_s = 0, ripresa_ms = 0, al_timeout_s = 0;
  long corte = 0;
};

// One visit of the display: enters it, injects the fault from the first live-data request on,
// leaves it with Esc after the window (or after the time-out screen) and quits.
Esito Visita(Guasto guasto, const std::string& drive) {
  zedra::StatoInizialeSeriale();
  zedra::StatoInizialeComuni();
  zedra::StatoInizialeZedra();
  unit::Unit unita(ZEDRA_CLIENTE);
  Scambi scambi;
  pc::Machine m(pc::TimeBase::simulated);
  m.fs().map('C', drive);
  m.attach_line(0, std::make_unique<unit::SimulatedLine>(unita));
  m.com(0).set_monitor(&scambi);
  std::optional<pc::Micros> muta_da, schermo_timeout;
  int attese = 0;
  // A poll of the line's first live-data request, then the faults on the clock from there.
  // A fault that the unit refused would leave the run without it: the figures would lie.
  auto imposta = [&unita](const char* s) {
    if (const pc::Status esito = unita.apply(s); !esito) throw std::logic_error(esito.error());
  };
  std::function<void()> aspetta_inizio = [&] {
    if (!scambi.inizio) {
      m.events().schedule(m.now() + pc::Millis(1), aspetta_inizio);
      return;
    }
    const pc::Micros t0 = *scambi.inizio;
    if (guasto == Guasto::byte_persi)
      for (int k = 0; k < 16; ++k) m.events().schedule(t0 + pc::Millis(125 + 250 * k), [&] { imposta("drop=1"); });
    if (guasto == Guasto::muta) {
      m.events().schedule(t0 + pc::Millis(1000), [&] {
        imposta("silent=1");
        muta_da = m.now();
      });
    } else {
      m.events().schedule(t0 + kFinestra, [&] { m.keyboard().press(27); });
    }
  };
  m.set_key_wait_handler([&] {
    ++attese;
    if (attese == 1) {
      m.events().schedule(m.now() + pc::Millis(1), aspetta_inizio);
      m.keyboard().press('1');
    } else {
      if (muta_da && !schermo_timeout) schermo_timeout = m.now();
      imposta("silent=0");
      m.keyboard().press('Q');
    }
    return true;
  });
  m.run([] { return zedra::main(); });
  scambi.chiudi(m.now());
  Esito e;
  e.corte = scambi.corte;
  e.blocchi_al_s = static_cast<double>(scambi.accettati) / (static_cast<double>(kFinestra.count()) / 1e6);
  if (scambi.corte > 0)
    e.ripresa_ms = static_cast<double>(scambi.ripresa_totale.count()) / 1e3 / static_cast<double>(scambi.corte);
  if (muta_da && schermo_timeout) e.al_timeout_s = static_cast<double>((*schermo_timeout - *muta_da).count()) / 1e6;
  return e;
}

void BM_LiveLostBytes(benchmark::State& state) {
  banco::DiscoC disco;
  Esito e;
  for (auto _ : state) e = Visita(Guasto::byte_persi, disco.percorso);
  state.counters["blocks_per_s"] = e.blocchi_al_s;
  state.counters["recovery_ms"] = e.ripresa_ms;
  state.counters["short_answers"] = static_cast<double>(e.corte);
}
BENCHMARK(BM_LiveLostBytes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LiveFaultFree(benchmark::State& state) {
  banco::DiscoC disco;
  Esito e;
  for (auto _ : state) e = Visita(Guasto::nessuno, disco.percorso);
  state.counters["blocks_per_s"] = e.blocchi_al_s;
}
BENCHMARK(BM_LiveFaultFree)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LiveSilentUnit(benchmark::State& state) {
  banco::DiscoC disco;
  Esito e;
  for (auto _ : state) e = Visita(Guasto::muta, disco.percorso);
  state.counters["to_timeout_s"] = e.al_timeout_s;
}
BENCHMARK(BM_LiveSilentUnit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
