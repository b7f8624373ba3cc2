#include "trace/in_order.h"

namespace trace {

void InOrder::add(const Exchange& e, std::optional<pc::Micros> earliest_open) {
  held_.push(Held{e, next_++});
  release(earliest_open);
}

void InOrder::finish() { release(std::nullopt); }

void InOrder::release(std::optional<pc::Micros> until) {
  while (!held_.empty() && (!until || held_.top().e.at <= *until)) {
    const Exchange e = held_.top().e;
    held_.pop();
    sink_(e);
  }
}

}  // namespace trace
