// The CPU as the tool sees it: the interrupt flag and the 256-entry interrupt vector table.
#pragma once

#include <array>

namespace pc {

using InterruptHandler = void (*)();

class Cpu {
 public:
  bool interrupts_enabled() const { return if_; }
  void set_interrupts(bool enabled) { if_ = enabled; }

  void setvect(int vector, InterruptHandler handler) { vectors_.at(static_cast<std::size_t>(vector)) = handler; }
  InterruptHandler getvect(int vector) const { return vectors_.at(static_cast<std::size_t>(vector)); }

  bool in_handler() const { return in_handler_; }
  void set_in_handler(bool v) { in_handler_ = v; }

 private:
  bool if_ = true;
  bool in_handler_ = false;
  std::array<InterruptHandler, 256> vectors_{};
};

}  // namespace pc
