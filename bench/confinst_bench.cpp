// The car configuration menu opening on a simulated machine with the simulated unit on COM1:
// key "2" at the main menu, then the menu's frame, the 27 reads of the configuration and the
// list, up to the menu's first key wait. Counters:
//   machine_ms    machine time from the key "2" being read to the menu's key wait
//   line_ms       the bytes of the menu's frames (both directions) times one byte time at
//                 4800 8N1 (2.083 ms)
//   link_share    line_ms / machine_ms: how much of the opening is the link itself
//   bytes         bytes of the menu's frames, both directions
//   exchanges     requests answered (a run of the PC's bytes followed by the unit's)
//   unit_wait_ms  from the end of each request to the start of its answer (the unit's turnaround)
//   tool_wait_ms  from the end of each answer to the start of the next request (the tool noticing
//                 the answer, its 1 ms pauses, its own work)
//   lead_ms       from the key to the first request's first byte (the menu's frame drawn)
//   tail_ms       from the last answer's last byte to the key wait (the list drawn)
//   host_ms       host time from the key "2" to the menu's key wait
// The benchmark's own time is the host time of one iteration: the machine built, the tool's
// start-up to its main menu and the menu's opening.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/CONFINST.h"
#include "LIBRARY/HSERIALE.h"
#include "LIBRARY/ZEDRA.h"
#include "disco_c.h"
#include "pc/machine.h"
#include "unit/simulated_line.h"
#include "unit/unit.h"

namespace {

double Ms(pc::Micros t) { return static_cast<double>(t.count()) / 1000.0; }

// The bytes on the lines once `attiva` is set, and the pauses between the two directions.
class Misura : public pc::LineMonitor {
 public:
  void on_byte(int, Direction verso, std::uint8_t, pc::Micros at, pc::Micros byte_time) override {
    if (!attiva) return;
    const pc::Micros inizio = at - byte_time;
    if (bytes == 0) primo = inizio;
    if (ultimo && *ultimo != verso) {
      if (verso == Direction::rx) {
        attesa_unita += inizio - fine;
        ++scambi;
      } else {
        attesa_programma += inizio - fine;
      }
    }
    ultimo = verso;
    fine = at;
    ++bytes;
  }
  bool attiva = false;
  long bytes = 0, scambi = 0;
  pc::Micros primo{0}, fine{0}, attesa_unita{0}, attesa_programma{0};
  std::optional<Direction> ultimo;
};

void BM_OpenCarConfigurationMenu(benchmark::State& state) {
  banco::DiscoC disco;
  double machine_ms = 0, line_ms = 0, unit_wait_ms = 0, tool_wait_ms = 0, lead_ms = 0, tail_ms = 0, host_ms = 0;
  long bytes = 0, scambi = 0;
  for (auto _ : state) {
    zedra::StatoInizialeSeriale();
    zedra::StatoInizialeComuni();
    zedra::StatoInizialeZedra();
    zedra::StatoInizialeConfinst();
    unit::Unit unita(ZEDRA_CLIENTE, 1);
    Misura misura;
    pc::Machine m(pc::TimeBase::simulated);
    m.fs().map('C', disco.percorso);
    m.attach_line(0, std::make_unique<unit::SimulatedLine>(unita));
    m.com(0).set_monitor(&misura);
    int attese = 0;
    pc::Micros tasto{0}, menu{0};
    std::chrono::steady_clock::time_point ora_tasto, ora_menu;
    m.set_key_wait_handler([&] {
      if (++attese == 1) {  // the main menu: key "2", read at once
        tasto = m.now();
        ora_tasto = std::chrono::steady_clock::now();
        misura.attiva = true;
        m.keyboard().press('2');
        return true;
      }
      menu = m.now();  // the configuration menu waits for its first key
      ora_menu = std::chrono::steady_clock::now();
      return false;
    });
    m.run([] { return zedra::main(); });
    if (attese != 2 || misura.scambi == 0 || m.video().mode != pc::VideoMode::graphics) {
      state.SkipWithError("the configuration menu was not reached");
      break;
    }
    machine_ms += Ms(menu - tasto);
    line_ms += static_cast<double>(misura.bytes) * banco::kByteTimeMs;
    unit_wait_ms += Ms(misura.attesa_unita);
    tool_wait_ms += Ms(misura.attesa_programma);
    lead_ms += Ms(misura.primo - tasto);
    tail_ms += Ms(menu - misura.fine);
    host_ms += std::chrono::duration<double, std::milli>(ora_menu - ora_tasto).count();
    bytes += misura.bytes;
    scambi += misura.scambi;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["machine_ms"] = machine_ms / n;
  state.counters["line_ms"] = line_ms / n;
  state.counters["link_share"] = line_ms / machine_ms;
  state.counters["bytes"] = static_cast<double>(bytes) / n;
  state.counters["exchanges"] = static_cast<double>(scambi) / n;
  state.counters["unit_wait_ms"] = unit_wait_ms / n;
  state.counters["tool_wait_ms"] = tool_wait_ms / n;
  state.counters["lead_ms"] = lead_ms / n;
  state.counters["tail_ms"] = tail_ms / n;
  state.counters["host_ms"] = host_ms / n;
}
BENCHMARK(BM_OpenCarConfigurationMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
