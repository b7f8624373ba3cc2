#include "unit/faulty_line.h"

#include <algorithm>

#include "pc/clock.h"
#include "unit/protocol.h"

namespace unit {

void FaultyLine::attach(pc::LinePort& port, pc::Clock& clock, pc::EventQueue& events) {
  port_ = &port;
  clock_ = &clock;
  events_ = &events;
  inner_->attach(*this, clock, events);
}

FaultyLine::Fate FaultyLine::fate(std::uint8_t* byte) {
  if (one_in_ <= 0 || rng_.between(1, one_in_) != 1) return Fate::carried;
  switch (rng_.between(0, 2)) {
    case 0: ++doubled; return Fate::doubled;
    case 1: ++dropped; return Fate::dropped;
    default:
      ++corrupted;
      *byte = static_cast<std::uint8_t>(*byte ^ (1u << rng_.between(0, 7)));
      return Fate::corrupted;
  }
}

void FaultyLine::transmit(std::uint8_t byte) {
  const Fate f = fate(&byte);
  if (f == Fate::dropped) return;
  pass(byte, false, &to_unit_);
  if (f == Fate::doubled) pass(byte, false, &to_unit_);
}

void FaultyLine::receive(std::uint8_t byte, bool framing_error) {
  const Fate f = fate(&byte);
  if (f == Fate::dropped) return;
  pass(byte, framing_error, &to_pc_);
  if (f == Fate::doubled) pass(byte, framing_error, &to_pc_);
}

void FaultyLine::pass(std::uint8_t byte, bool framing_error, Way* way) {
  const pc::Micros now = clock_->now();
  const pc::Micros at = std::max(now, way->last_out + kByteTime);
  way->last_out = at;
  const bool to_unit = way == &to_unit_;
  auto send = [this, byte, framing_error, to_unit] {
    if (to_unit)
      inner_->transmit(byte);
    else
      port_->receive(byte, framing_error);
  };
  if (at == now) {
    send();
    return;
  }
  events_->schedule(at, [send, alive = std::weak_ptr<int>(alive_)] {
    if (!alive.expired()) send();
  });
}

}  // namespace unit
