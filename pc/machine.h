// The virtual PC: clock and event queue, the I/O bus with the 8259 and two 8250 UARTs, the CPU's
// interrupt flag and vectors, keyboard, speaker, far heap, video memory with the text console
// and the graphics adapter, the drive map.
//
// Time passes only at pump points: every service call of the tool (pc/dos.h, the BGI) pumps the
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
#include "pc/dosfs.h"
#include "pc/heap.h"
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
};

// Exit statuses of a run that did not end by the program's own exit.
constexpr int kStatusScriptDone = 124;
constexpr int kStatusScriptError = 125;
constexpr int kStatusPowerOff = 130;

class Machine {
 public:
  // A port access or other service call.
  static constexpr Micros kCallCost{1};
  // A call into DOS (the time of day, the heap): a software interrupt and its work.
  static constexpr Micros kDosCallCost{50};
  // Real time: the most machine time one pump point moves on. A machine the host left unpumped
  // for a while catches up in such steps, so that no device event overtakes an interrupt
  // handler that a PC would have run in microseconds.
  static constexpr Micros kRealMaxStep{100};
  static constexpr std::uint16_t kCom1Base = 0x3F8, kCom2Base = 0x2F8;

  explicit Machine(TimeBase base);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the tool's calls go to.
  static Machine& current();
  static bool has_current();

  Clock& clock() { return clock_; }
  EventQueue& events() { return events_; }
  Bus& bus() { return bus_; }
  Cpu& cpu() { return cpu_; }
  Pic8259& pic() { return pic_; }
  Uart8250& com(int index) { return *uarts_.at(static_cast<std::size_t>(index)); }
  Keyboard& keyboard() { return keyboard_; }
  Speaker& speaker() { return speaker_; }
  Heap& heap() { return heap_; }
  Video& video() { return video_; }
  Console& console() { return console_; }
  Bgi& bgi() { return bgi_; }
  DosFs& fs() { return fs_; }
  Micros now() const { return clock_.now(); }

  // Plugs a backend into COM1 (index 0) or COM2 (index 1); the machine keeps it.
  void attach_line(int index, std::unique_ptr<LineBackend> backend);
  LineBackend* line(int index) { return lines_.at(static_cast<std::size_t>(index)).get(); }
  void add_poller(Poller& poller) { pollers_.push_back(&poller); }
  void remove_poller(Poller& poller);

  // Called when the program waits for a key and the buffer is empty. The handler may put keys
  // in the buffer, schedule events, or stop the machine; returning false means nothing more
  // will ever come (then a simulated machine stops with kStatusScriptDone).
  void set_key_wait_handler(std::function<bool()> handler) { key_wait_ = std::move(handler); }

  // Pump points.
  void tick(Micros cost = kCallCost);
  void run_for(Micros duration);
  // Waits until the keyboard buffer holds a key.
  void wait_for_key();

  // Runs the program on this machine until it returns or stops; the result is its exit code
  // (its return value when it returns) or the status of the stop.
  int run(const std::function<int()>& program);
  [[noreturn]] void stop(MachineStop::Why why, int status, std::string message = {});
  // How the last run ended.
  const MachineStop& last_stop() const { return last_stop_; }

  // The whole-seconds system clock (DOS time of day).
  std::int32_t seconds() const;

 private:
  void run_events_until(Micros target);
  void deliver_interrupts();
  void poll_all();
  void sleep_host_until(Micros target);

  Clock clock_;
  EventQueue events_;
  Bus bus_;
  Cpu cpu_;
  Pic8259 pic_;
  std::array<std::unique_ptr<Uart8250>, 2> uarts_;
  std::array<std::unique_ptr<LineBackend>, 2> lines_;
  Keyboard keyboard_;
  Speaker speaker_;
  Heap heap_;
  Video video_;
  Console console_;
  DosFs fs_;
  Bgi bgi_;
  std::vector<Poller*> pollers_;
  std::function<bool()> key_wait_;
  Micros last_poll_{-1000000};
  MachineStop last_stop_{MachineStop::Why::exit, 0, {}};
  Machine* previous_ = nullptr;
};

}  // namespace pc
