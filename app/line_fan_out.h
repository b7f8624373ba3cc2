// Several watchers of the serial lines at once: the run's transcripts and datalogs, those the
// options name and those of its session folder, each given every byte in turn.
#pragma once

#include <vector>

#include "pc/line.h"

namespace app {

class LineFanOut : public pc::LineMonitor {
 public:
  void add(pc::LineMonitor* monitor) { monitors_.push_back(monitor); }
  [[nodiscard]] bool empty() const { return monitors_.empty(); }

  void on_byte(int com, Direction dir, std::uint8_t byte, pc::Micros at, pc::Micros byte_time) override {
    for (pc::LineMonitor* m : monitors_) m->on_byte(com, dir, byte, at, byte_time);
  }

 private:
  std::vector<pc::LineMonitor*> monitors_;
};

}  // namespace app
