// The virtual PC: clock and event queue, the I/O bus with the 8259 and two 8250 UARTs, the CPU's
// interrupt flag and vectors, keyboard, speaker, far heap, video memory with the text console
// and the graphics adapter, the drive map.
//
// Time passes only at pump points: every service call of the tool (pc/dos/dos.h, the BGI) pumps the
// machine, which runs the device events that are due and delivers pending interrupts.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/bgi/bgi.h"
#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/cpu.h"
#include "pc/dos/dosfs.h"
#include "pc/dos/heap.h"
#include "pc/exit_status.h"
#include "pc/keyboard.h"
#include "pc/pic8259.h"
#include "pc/speaker.h"
#include "pc/uart8250.h"
#include "pc/video.h"

namespace pc {

// Thrown to stop the program and unwind to Machine::run: the tool's exit, the window closed,
// the script run out or broken.
struct MachineStop {
  enum class Why { exit, power_off, script_done, script_error };
  Why why;
  int status;
  std::string message;
};

// Something the machine serves at its pump points (a host serial device, the window).
class Poller {
 public:
  virtual ~Poller() = default;
  virtual void poll() = 0;
  // Real time: the machine time by which the poller wants poll() again even when nothing else
  // wakes the machine (a changed screen waiting for its turn to be shown); Clock::kNever when
  // nothing waits.
  virtual Micros due() const { return Clock::kNever; }
};

class Machine {
 public:
  // A port access or other service call.
  static constexpr Micros kCallCost{1};
  // A call into DOS (the time of day, the heap): a software interrupt and its work.
  static constexpr Micros kDosCallCost{50};
  // Real time: the most machine time one pump point moves on while the machine catches up with
  // the host inside an interrupt handler or with interrupts disabled. A machine the host left
  // unpumped for a while catches up in such steps there, so that no device event overtakes a
  // handler that a PC would have run in microseconds (elsewhere each event's handler runs
  // before the next event, and the machine goes straight to the host).
  static constexpr Micros kRealMaxStep{100};
  // Real time: how far machine time may fall behind the host before it catches up. Within it,
  // each pump point costs what it costs in simulated time, so a real-time run keeps the pace
  // of a simulated one; a wait that ends a little late is not added to the program's time.
  static constexpr Micros kRealLagLimit{500};
  // Real time: how far machine time may run ahead of the host (a program that polls a port
  // spends machine time faster than the host runs it) before the machine waits for the host.
  static constexpr Micros kRealLead{1000};
  static constexpr int kRealIdleCalls = 64;
  static constexpr Micros kRealIdleCap{50000};
  static constexpr std::uint16_t kCom1Base = 0x3F8, kCom2Base = 0x2F8;

  explicit Machine(TimeBase base);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the tool's calls go to.
  static Machine& current() { return *current_; }

  Clock& clock() { return clock_; }
  EventQueue& events() { return events_; }
  Bus& bus() { return bus_; }
  Cpu& cpu() { return cpu_; }
  Pic8259& pic() { return pic_; }
  Uart8250& com(int index) { return *uarts_.at(static_cast<std::size_t>(index)); }
  Keyboard& keyboard() { return keyboard_; }
  Speaker& speaker() { return speaker_; }
  // The far heap and the drive map count as work when the program uses them (see tick()).
  Heap& heap() {
    ++service_calls_;
    return heap_;
  }
  Video& video() { return video_; }
  Console& console() { return console_; }
  Bgi& bgi() { return bgi_; }
  DosFs& fs() {
    ++service_calls_;
    return fs_;
  }
  Micros now() const { return clock_.now(); }

  // Plugs a backend into COM1 (index 0) or COM2 (index 1); the machine keeps it.
  void attach_line(int index, std::unique_ptr<LineBackend> backend);
  LineBackend* line(int index) { return lines_.at(static_cast<std::size_t>(index)).get(); }
  void add_poller(Poller& poller) {
    pollers_.push_back(&poller);
    note_polling();
  }
  void remove_poller(Poller& poller);

  // Called when the program waits for a key and the buffer is empty. The handler may put keys
  // in the buffer, schedule events, or stop the machine; returning false means nothing more
  // will ever come (then a simulated machine stops with kStatusScriptDone).
  void set_key_wait_handler(std::function<bool()> handler) { key_wait_ = std::move(handler); }

  // Pump points. In simulated time a service call moves machine time on by its cost. In real time
  // too, as long as the machine keeps within kRealLagLimit behind and kRealLead ahead of the
  // host: a machine that fell behind catches up, one that ran ahead waits for the host. While
  // the program keeps time (keeping_time()), a service call never catches up: the lag is made
  // up in the delays, each delay whose end the host has passed ending at once at its own machine
  // time, with the events due by then run in order, so a host stall inside an answer wait ends
  // the wait where simulated time would. A machine with nothing to do (a delay, a wait for a key)
  // follows the host and sleeps until the next event, the end of the delay, a poller's due time
  // or host input (Clock::wait_until), but not once an event it ran has put a key in the buffer.
  // A program that polls (a port, the time of day) is taken to wait once kRealIdleCalls service
  // calls in a row, with no delay among them, have found nothing happening: no event scheduled or run, no interrupt, no
  // change of the screen or the keyboard, no use of the disk or the heap. Nothing it can look at
  // changes before the next event, the next second of the time of day or host input, so the
  // machine sleeps until then (at most kRealIdleCap) as it does for a delay, and the program's
  // next look sees what came.
  void tick(Micros cost = kCallCost) {
    // Simulated time, the path of every port access, inline in the caller.
    if (!clock_.simulated()) return real_tick(cost);
    const Micros target = clock_.now() + cost;
    run_events_until(target);
    clock_.set(target);
    deliver_interrupts();
    poll_all();
  }
  void run_for(Micros duration);
  // Waits until the keyboard buffer holds a key.
  void wait_for_key();

  // Runs the program on this machine until it returns or stops; the result is its exit code
  // (its return value when it returns) or the status of the stop.
  int run(const std::function<int()>& program);
  [[noreturn]] void stop(MachineStop::Why why, int status, std::string message = {});
  // How the last run ended.
  const MachineStop& last_stop() const { return last_stop_; }

  // The whole-seconds system clock (DOS time of day): it moves with machine time, from a fixed
  // time of day in simulated time and from the host's when a real-time machine starts.
  std::int32_t seconds() const;

 private:
  // Every pump point comes here: the common case, nothing due and nothing to take, is a few
  // tests inline (always: a sanitized build's checks would make them too big for the
  // compiler's own choice).
  [[gnu::always_inline]] void run_events_until(Micros target) {
    if (events_.due_by(target)) run_due_events(target);
  }
  void run_due_events(Micros target);
  [[gnu::always_inline]] void deliver_interrupts() {
    if (cpu_.interrupts_enabled() && !cpu_.in_handler() && pic_.pending()) take_interrupts();
  }
  void take_interrupts();
  // Most runs have nothing that polls (the simulated unit, headless): the look costs a test.
  [[gnu::always_inline]] void poll_all() {
    if (polling_) serve_pollers();
  }
  void serve_pollers();
  void note_polling() { polling_ = !pollers_.empty() || !polled_lines_.empty(); }
  // A service call in real time.
  void real_tick(Micros cost);
  // Real time: where machine time may move now towards `host` when it has fallen behind.
  Micros catch_up_target(Micros host) const;
  // Real time: where a service call that would take machine time to `target` takes it: there,
  // unless the machine has fallen more than kRealLagLimit behind the host and the program is not
  // keeping time.
  Micros real_target(Micros target);
  // Real time: the program keeps time (it counts delays, or waits for a byte it sent to leave):
  // it has called delay within its last kRealIdleCalls service calls, or a UART is still
  // sending. A host stall in such a wait must not pass as time the program did not count, so
  // its service calls then move machine time by their own cost only, and the lag is made up in
  // the delays, each of them ending at its own machine time.
  bool keeping_time() const;
  // Real time: one step of a machine with nothing to do until `target`; true once it is there.
  bool idle_step(Micros target);
  Micros next_poller_due() const;
  // Real time: whether the program has polled kRealIdleCalls times with nothing happening.
  bool polling_idle();
  // The machine time at which the whole-seconds clock next changes.
  Micros next_second() const;
  // Real time: waits on the clock until machine time `until` or host input.
  void wait_host_until(Micros until);

  Clock clock_;
  EventQueue events_;
  Bus bus_;
  Cpu cpu_;
  Pic8259 pic_;
  std::array<std::unique_ptr<Uart8250>, 2> uarts_;
  std::array<std::unique_ptr<LineBackend>, 2> lines_;
  std::vector<LineBackend*> polled_lines_;  // those of lines_ that poll(), in port order
  Keyboard keyboard_;
  Speaker speaker_;
  Heap heap_;
  Video video_;
  Console console_;
  DosFs fs_;
  Bgi bgi_;
  std::vector<Poller*> pollers_;
  bool polling_ = false;  // a poller or a polled line is there
  std::function<bool()> key_wait_;
  Micros last_poll_{-1000000};
  bool poll_now_ = false;  // host input woke the machine: serve the pollers at the next pump
  Micros host_seen_{0};    // real time: the host clock when the last service call read it
  std::uint64_t service_calls_ = 0;
  std::uint64_t interrupts_ = 0;
  std::uint64_t last_activity_ = 0;         // what the last service call found
  int idle_calls_ = 0;                      // service calls in a row that found nothing happening
  int calls_since_delay_ = kRealIdleCalls;  // real time: service calls since the last delay
  MachineStop last_stop_{MachineStop::Why::exit, 0, {}};
  Machine* previous_ = nullptr;

  static inline Machine* current_ = nullptr;
};

}  // namespace pc
