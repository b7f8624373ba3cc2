// The configurator from its start to the first frame of the main menu, on a simulated machine
// with the simulated unit on COM1 or COM2. Counters:
//   machine_ms   machine time when the program first waits for a key (the menu is drawn)
//   line_ms      the bytes that crossed either line times one byte time at 4800 8N1 (2083 us)
//   link_share   line_ms / machine_ms: how much of the start-up is the link itself
//   bytes        bytes on the lines (both directions, both ports)
// The benchmark's own time is the host time of one start-up.
#include <benchmark/benchmark.h>

#include <string>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/HSERIALE.h"
#include "LIBRARY/ZEDRA.h"
#include "disco_c.h"
#include "pc/machine.h"
#include "unit/simulated_line.h"
#include "unit/unit.h"

namespace {

class Conta : public pc::LineMonitor {
 public:
  void on_byte(int, Direction, std::uint8_t, pc::Micros, pc::Micros) override { ++bytes; }
  long bytes = 0;
};

void BM_StartUpToMenu(benchmark::State& state) {
  const int porta = static_cast<int>(state.range(0));
  banco::DiscoC disco;
  double machine_ms = 0, line_ms = 0;
  long bytes = 0;
  for (auto _ : state) {
    zedra::StatoInizialeSeriale();
    zedra::StatoInizialeComuni();
    zedra::StatoInizialeZedra();
    unit::Unit unita(ZEDRA_CLIENTE, 1);
    Conta conta;
    pc::Machine m(pc::TimeBase::simulated);
    m.fs().map('C', disco.percorso);
    m.attach_line(porta, std::make_unique<unit::SimulatedLine>(unita));
    for (int i = 0; i < 2; ++i) m.com(i).set_monitor(&conta);
    pc::Micros menu{0};
    m.set_key_wait_handler([&] {
      menu = m.now();
      return false;  // stop at the first menu frame
    });
    m.run([] { return zedra::main(); });
    if (menu == pc::Micros(0) || m.video().mode != pc::VideoMode::graphics)
      state.SkipWithError("the start-up did not reach the menu");
    machine_ms += static_cast<double>(menu.count()) / 1000.0;
    line_ms += static_cast<double>(conta.bytes) * banco::kByteTimeMs;
    bytes += conta.bytes;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["machine_ms"] = machine_ms / n;
  state.counters["line_ms"] = line_ms / n;
  state.counters["link_share"] = line_ms / machine_ms;
  state.counters["bytes"] = static_cast<double>(bytes) / n;
}
BENCHMARK(BM_StartUpToMenu)->ArgName("com_index")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
