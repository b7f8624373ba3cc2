#include "unit/simulated_line.h"

#include <algorithm>

namespace unit {

void SimulatedLine::attach(pc::LinePort& port, pc::Clock& clock, pc::EventQueue& events) {
  port_ = &port;
  clock_ = &clock;
  events_ = &events;
  pc_format_ = port.format();
}

void SimulatedLine::transmit(std::uint8_t byte) {
  if (!(pc_format_ == kLineFormat)) {
    unit_.line_noise();
    return;
  }
  pc::Micros at = clock_->now();
  if (auto answer = unit_.receive(byte, at)) {
    // Answers never overlap on the line: a second one waits for the end of the first.
    pc::Micros start = std::max(at + kTurnaround + answer->delay, busy_until_);
    for (std::uint8_t b : answer->bytes) {
      start += kByteTime;
      events_->schedule(start, [this, b, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired()) send(b);
      });
    }
    busy_until_ = start;
  }
  if (unit_.babbling() && !babbling_) babble(std::max(at, busy_until_));
}

void SimulatedLine::babble(pc::Micros after) {
  babbling_ = true;
  events_->schedule(after + kBabbleGap, [this, alive = std::weak_ptr<int>(alive_)] {
    if (alive.expired()) return;
    babbling_ = unit_.babbling();
    if (!babbling_) return;
    send(kAnswer);
    babble(clock_->now());
  });
}

void SimulatedLine::send(std::uint8_t byte) { port_->receive(byte, !(port_->format() == kLineFormat)); }

}  // namespace unit
