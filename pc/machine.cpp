#include "pc/machine.h"

#include <algorithm>

namespace pc {

namespace {
// A simulated machine is switched on at a fixed time of day, so runs repeat exactly.
constexpr std::int32_t kSimulatedEpoch = 1'800'000'000;
// Interrupts one pump point may deliver; a line that nothing clears cannot hang the machine.
constexpr int kMaxInterruptsPerPump = 16;
// How often a real-time machine that is busy serves its pollers (one that waits is served as
// soon as host input wakes it).
constexpr Micros kRealPollInterval{200};
}  // namespace

Machine::Machine(TimeBase base) : clock_(base), console_(video_.text), bgi_(video_, fs_), previous_(current_) {
  uarts_[0] = std::make_unique<Uart8250>(1, kCom1Base, 4, clock_, events_, pic_);
  uarts_[1] = std::make_unique<Uart8250>(2, kCom2Base, 3, clock_, events_, pic_);
  bus_.attach(Pic8259::kCommandPort, Pic8259::kMaskPort, pic_);
  bus_.attach(kCom1Base, kCom1Base + 7, *uarts_[0]);
  bus_.attach(kCom2Base, kCom2Base + 7, *uarts_[1]);
  for (int i = 0; i < 2; ++i) attach_line(i, std::make_unique<NullLine>());
  fs_.map('C', "/");
  current_ = this;
}

Machine::~Machine() {
  if (current_ == this) current_ = previous_;
}

void Machine::attach_line(int index, std::unique_ptr<LineBackend> backend) {
  lines_.at(static_cast<std::size_t>(index)) = std::move(backend);
  com(index).attach(*lines_[static_cast<std::size_t>(index)]);
  polled_lines_.clear();
  for (auto& l : lines_)
    if (l && l->polled()) polled_lines_.push_back(l.get());
  note_polling();
}

void Machine::remove_poller(Poller& poller) {
  pollers_.erase(std::remove(pollers_.begin(), pollers_.end(), &poller), pollers_.end());
  note_polling();
}

void Machine::run_due_events(Micros target) {
  while (events_.due_by(target)) {
    events_.run_next(clock_);
    deliver_interrupts();
  }
}

void Machine::take_interrupts() {
  for (int n = 0; n < kMaxInterruptsPerPump; ++n) {
    if (!cpu_.interrupts_enabled() || cpu_.in_handler()) return;
    std::uint8_t vector = 0;
    if (!pic_.pending(&vector)) return;
    pic_.acknowledge(vector);
    ++interrupts_;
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

void Machine::serve_pollers() {
  if (!clock_.simulated()) {
    if (!poll_now_ && clock_.now() - last_poll_ < kRealPollInterval) return;
    poll_now_ = false;
    last_poll_ = clock_.now();
  }
  // By index: a poller may remove itself.
  for (std::size_t i = 0; i < pollers_.size(); ++i) pollers_[i]->poll();
  // What a host device has sent is taken only where machine time has come within the lag limit
  // of the host's: it is never stamped earlier than that, so an answer that came while the
  // machine lagged behind a stalled wait arrives after the wait, as it did on the host.
  if (!clock_.simulated() && clock_.host_now() - clock_.now() > kRealLagLimit) return;
  for (LineBackend* l : polled_lines_) l->poll();
}

Micros Machine::catch_up_target(Micros host) const {
  // With interrupts taken, each event's handler runs before the next event: the machine may go
  // straight to the host. Inside a handler, or with interrupts off, it goes in steps.
  if (cpu_.interrupts_enabled() && !cpu_.in_handler()) return host;
  return std::min(host, clock_.now() + kRealMaxStep);
}

Micros Machine::next_poller_due() const {
  Micros due = Clock::kNever;
  for (const Poller* p : pollers_) due = std::min(due, p->due());
  return due;
}

void Machine::wait_host_until(Micros until) {
  if (clock_.wait_until(until)) poll_now_ = true;
}

bool Machine::keeping_time() const {
  return calls_since_delay_ < kRealIdleCalls || uarts_[0]->sending() || uarts_[1]->sending();
}

Micros Machine::real_target(Micros target) {
  host_seen_ = clock_.host_now();
  if (calls_since_delay_ < kRealIdleCalls) ++calls_since_delay_;
  if (host_seen_ - target <= kRealLagLimit || keeping_time()) return target;
  return std::max(target, catch_up_target(host_seen_));
}

void Machine::real_tick(Micros cost) {
  const Micros target = real_target(clock_.now() + cost);
  run_events_until(target);
  clock_.set(target);
  deliver_interrupts();
  poll_all();
  if (clock_.now() - host_seen_ > kRealLead) wait_host_until(clock_.now());
  // A program that polls sleeps until what it polls for may have come; machine time goes no
  // further than the next event, where the simulated program would have seen it.
  if (polling_idle()) idle_step(std::min({next_second(), clock_.now() + kRealIdleCap, events_.next_time_or_never()}));
}

bool Machine::polling_idle() {
  std::uint64_t activity = events_.serial() + interrupts_ + service_calls_ + video_.version() + keyboard_.size();
  if (activity != last_activity_) {
    last_activity_ = activity;
    idle_calls_ = 0;
    return false;
  }
  if (++idle_calls_ < kRealIdleCalls) return false;
  idle_calls_ = 0;
  return true;
}

Micros Machine::next_second() const {
  std::int64_t wall_us = clock_.wall_origin_us() + clock_.now().count();
  return Micros((wall_us / 1000000 + 1) * 1000000 - clock_.wall_origin_us());
}

bool Machine::idle_step(Micros target) {
  Micros host = clock_.host_now();
  const std::size_t keys = keyboard_.size();
  // The program waits, so nothing of it can be overtaken before the next event: the machine may
  // go straight there, however far it lies (after a long wait for a key, say).
  Micros to = std::min({target, std::max(catch_up_target(host), std::min(host, events_.next_time_or_never()))});
  if (to > clock_.now()) {
    run_events_until(to);
    clock_.set(to);
  }
  deliver_interrupts();
  if (next_poller_due() <= clock_.now()) poll_now_ = true;
  poll_all();
  if (clock_.now() >= target) return true;
  if (clock_.now() < host) return false;      // still catching up
  if (keyboard_.size() > keys) return false;  // a key came: the program looks before any sleep
  wait_host_until(std::min({target, events_.next_time_or_never(), next_poller_due()}));
  return false;
}

void Machine::run_for(Micros duration) {
  // A delay is the program keeping time: the calls around it are no idle polling, or the
  // machine would sleep in them too and stretch every wait the program counts in delays.
  idle_calls_ = 0;
  calls_since_delay_ = 0;
  // An interrupt that the last call made pending is taken before the delay, as a PC takes it.
  deliver_interrupts();
  Micros target = clock_.now() + duration;
  if (clock_.simulated()) {
    run_events_until(target);
    clock_.set(target);
    deliver_interrupts();
    poll_all();
    return;
  }
  while (!idle_step(target)) {
  }
}

void Machine::wait_for_key() {
  while (keyboard_.empty()) {
    tick();
    if (!keyboard_.empty()) return;
    bool more = key_wait_ ? key_wait_() : !clock_.simulated();  // a person may still type
    if (!keyboard_.empty()) return;
    if (!more) stop(MachineStop::Why::script_done, kStatusScriptDone, "the program waits for a key and none will come");
    if (clock_.simulated()) {
      if (events_.empty())
        stop(MachineStop::Why::script_done, kStatusScriptDone, "the program waits for a key and none will come");
      events_.run_next(clock_);
      deliver_interrupts();
      poll_all();
    } else {
      idle_step(Clock::kNever);
    }
  }
}

int Machine::run(const std::function<int()>& program) {
  Machine* outer = current_;
  current_ = this;
  int status = 0;
  try {
    status = program();
    last_stop_ = MachineStop{MachineStop::Why::exit, status, {}};
  } catch (const MachineStop& s) {
    last_stop_ = s;
    status = s.status;
  }
  speaker_.finish(clock_.now());
  current_ = outer ? outer : this;
  return status;
}

void Machine::stop(MachineStop::Why why, int status, std::string message) {
  throw MachineStop{why, status, std::move(message)};
}

std::int32_t Machine::seconds() const {
  if (clock_.simulated()) return kSimulatedEpoch + static_cast<std::int32_t>(clock_.now().count() / 1000000);
  return static_cast<std::int32_t>((clock_.wall_origin_us() + clock_.now().count()) / 1000000);
}

}  // namespace pc
