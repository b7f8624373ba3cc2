// A flag one thread raises to wake another that waits in the clock's wait: an eventfd on Linux,
// a manual-reset event on Windows (posix/wake_up.cpp, win32/wake_up.cpp).
#pragma once

#include "pc/host/waitable.h"

namespace pc::host {

class WakeUp {
 public:
  WakeUp();
  ~WakeUp();
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;

  // Whether the host gave what the flag needs; the rest does nothing when not.
  [[nodiscard]] bool ready() const { return waitable_ != kNoWaitable; }
  // Raises the flag; any thread.
  void raise();
  // Lowers it again once the waiter has taken what it was woken for.
  void lower();
  // What the clock waits on: ready to take while the flag is raised.
  [[nodiscard]] Waitable waitable() const { return waitable_; }

 private:
  Waitable waitable_ = kNoWaitable;
};

}  // namespace pc::host
