// Exchanges handed on in the order of their requests' times across the ports, as a reader of
// the trace expects them, though the decoder ends them in the order their answers end (a probe
// of a port with no unit ends only when that port's line goes on, or a second later). Holds
// only what an exchange still open could yet come before.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <vector>

#include "trace/decoder.h"

namespace trace {

class InOrder {
 public:
  explicit InOrder(Decoder::Sink sink) : sink_(std::move(sink)) {}
  // Takes an exchange the decoder ended; hands on every exchange held whose request came no
  // later than `earliest_open`, the decoder's earliest exchange still open (all when none is).
  void add(const Exchange& e, std::optional<pc::Micros> earliest_open);
  // Hands on all that is held.
  void finish();

 private:
  struct Held {
    Exchange e;
    std::uint64_t order;
  };
  struct Later {
    bool operator()(const Held& a, const Held& b) const {
      return a.e.at != b.e.at ? a.e.at > b.e.at : a.order > b.order;
    }
  };
  void release(std::optional<pc::Micros> until);

  Decoder::Sink sink_;
  std::priority_queue<Held, std::vector<Held>, Later> held_;
  std::uint64_t next_ = 0;
};

}  // namespace trace
