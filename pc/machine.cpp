#include "pc/machine.h"

#include <algorithm>
#include <ctime>
#include <thread>

namespace pc {

namespace {
Machine* g_current = nullptr;

// A simulated machine is switched on at a fixed time of day, so runs repeat exactly.
constexpr std::int32_t kSimulatedEpoch = 1'800'000'000;
// Interrupts one pump point may deliver; a line that nothing clears cannot hang the machine.
constexpr int kMaxInterruptsPerPump = 16;
// How often a real-time machine serves its pollers.
constexpr Micros kRealPollInterval{200};
// The longest a real-time machine sleeps between two looks at its devices.
constexpr Micros kRealSleepSlice{1000};
}  // namespace

Machine::Machine(TimeBase base)
    : clock_(base), console_(video_.text), bgi_(video_, fs_), previous_(g_current) {
  uarts_[0] = std::make_unique<Uart8250>(1, kCom1Base, 4, clock_, events_, pic_);
  uarts_[1] = std::make_unique<Uart8250>(2, kCom2Base, 3, clock_, events_, pic_);
  bus_.attach(Pic8259::kCommandPort, Pic8259::kMaskPort, pic_);
  bus_.attach(kCom1Base, kCom1Base + 7, *uarts_[0]);
  bus_.attach(kCom2Base, kCom2Base + 7, *uarts_[1]);
  for (int i = 0; i < 2; ++i) attach_line(i, std::make_unique<NullLine>());
  fs_.map('C', "/");
  g_current = this;
}

Machine::~Machine() {
  if (g_current == this) g_current = previous_;
}

Machine& Machine::current() { return *g_current; }
bool Machine::has_current() { return g_current != nullptr; }

void Machine::attach_line(int index, std::unique_ptr<LineBackend> backend) {
  lines_.at(static_cast<std::size_t>(index)) = std::move(backend);
  com(index).attach(*lines_[static_cast<std::size_t>(index)]);
}

void Machine::remove_poller(Poller& poller) {
  pollers_.erase(std::remove(pollers_.begin(), pollers_.end(), &poller), pollers_.end());
}

void Machine::run_events_until(Micros target) {
  while (!events_.empty() && events_.next_time() <= target) {
    events_.run_next(clock_);
    deliver_interrupts();
  }
}

void Machine::deliver_interrupts() {
  for (int n = 0; n < kMaxInterruptsPerPump; ++n) {
    if (!cpu_.interrupts_enabled() || cpu_.in_handler()) return;
    std::uint8_t vector = 0;
    if (!pic_.pending(&vector)) return;
    pic_.acknowledge(vector);
    InterruptHandler handler = cpu_.getvect(vector);
    cpu_.set_interrupts(false);
    cpu_.set_in_handler(true);
    if (handler)
      handler();
    else
      pic_.out(Pic8259::kCommandPort, 0x20);  // the BIOS's default handler only ends it
    cpu_.set_in_handler(false);
    cpu_.set_interrupts(true);  // the return from interrupt restores the flag
  }
}

void Machine::poll_all() {
  if (!clock_.simulated()) {
    if (clock_.now() - last_poll_ < kRealPollInterval) return;
    last_poll_ = clock_.now();
  }
  // By index: a poller may remove itself.
  for (std::size_t i = 0; i < pollers_.size(); ++i) pollers_[i]->poll();
  for (auto& l : lines_) l->poll();
}

void Machine::tick(Micros cost) {
  Micros target = clock_.simulated() ? clock_.now() + cost : std::min(clock_.host_now(), clock_.now() + kRealMaxStep);
  run_events_until(target);
  clock_.set(target);
  deliver_interrupts();
  poll_all();
}

void Machine::sleep_host_until(Micros target) {
  Micros until = std::min(target, clock_.now() + kRealSleepSlice);
  if (!events_.empty()) until = std::min(until, events_.next_time());
  Micros left = until - clock_.host_now();
  if (left > Micros(0)) std::this_thread::sleep_for(left);
}

void Machine::run_for(Micros duration) {
  Micros target = clock_.now() + duration;
  if (clock_.simulated()) {
    run_events_until(target);
    clock_.set(target);
    deliver_interrupts();
    poll_all();
    return;
  }
  for (;;) {
    tick();
    if (clock_.now() >= target) return;
    sleep_host_until(target);
  }
}

void Machine::wait_for_key() {
  while (keyboard_.empty()) {
    tick();
    if (!keyboard_.empty()) return;
    bool more = key_wait_ ? key_wait_() : !clock_.simulated();  // a person may still type
    if (!keyboard_.empty()) return;
    if (clock_.simulated()) {
      if (!more || events_.empty())
        stop(MachineStop::Why::script_done, kStatusScriptDone, "the program waits for a key and none will come");
      events_.run_next(clock_);
      deliver_interrupts();
      poll_all();
    } else {
      if (!more)
        stop(MachineStop::Why::script_done, kStatusScriptDone, "the program waits for a key and none will come");
      sleep_host_until(clock_.now() + kRealSleepSlice);
    }
  }
}

int Machine::run(const std::function<int()>& program) {
  Machine* outer = g_current;
  g_current = this;
  int status = 0;
  try {
    status = program();
    last_stop_ = MachineStop{MachineStop::Why::exit, status, {}};
  } catch (const MachineStop& s) {
    last_stop_ = s;
    status = s.status;
  }
  speaker_.finish(clock_.now());
  g_current = outer ? outer : this;
  return status;
}

void Machine::stop(MachineStop::Why why, int status, std::string message) {
  throw MachineStop{why, status, std::move(message)};
}

std::int32_t Machine::seconds() const {
  if (clock_.simulated())
    return kSimulatedEpoch + static_cast<std::int32_t>(clock_.now().count() / 1000000);
  return static_cast<std::int32_t>(std::time(nullptr));
}

}  // namespace pc
