// The search for the unit with nothing on either port, on a simulated machine: the driver polls
// the line status and the whole-seconds clock through every 3-second probe, so this is the
// machine's pump at its busiest. The counter machine_s_per_host_s is machine time over host time.
#include <benchmark/benchmark.h>

#include "LIBRARY/HSERIALE.h"
#include "LIBRARY/SERIALE.h"
#include "pc/machine.h"

namespace {

void BM_PortSearchWithoutUnit(benchmark::State& state) {
  double machine_seconds = 0;
  for (auto _ : state) {
    zedra::StatoInizialeSeriale();
    pc::Machine m(pc::TimeBase::simulated);
    int result = m.run([] {
      zedra::InitBuf(25, 25);
      zedra::SetRcIntEnable();
      zedra::SetTxIntEnable();
      zedra::LunghezzaDati(8);
      zedra::SetBaudRate(4800);
      return zedra::InitPorta();
    });
    if (result != 1) state.SkipWithError("a unit answered on an empty machine");
    machine_seconds += static_cast<double>(m.now().count()) / 1e6;
  }
  state.counters["machine_s"] = machine_seconds / static_cast<double>(state.iterations());
  state.counters["machine_s_per_host_s"] = benchmark::Counter(machine_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PortSearchWithoutUnit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
