/*
 * Routes a port access to the first attached range that holds the port, both ends included, so the
 * earlier attach wins an overlap; unclaimed writes are dropped.
 */
#include "pc/bus.h"

namespace pc {

void Bus::attach(std::uint16_t first, std::uint16_t last, IoDevice& device) {
  ranges_.push_back(Range{first, last, &device});
}

IoDevice* Bus::find(std::uint16_t port) const {
  for (const Range& r : ranges_)
    if (port >= r.first && port <= r.last) return r.device;
  return nullptr;
}

std::uint8_t Bus::in(std::uint16_t port) {
  IoDevice* d = find(port);
  return d ? d->in(port) : 0xFF;
}

void Bus::out(std::uint16_t port, std::uint8_t value) {
  if (IoDevice* d = find(port)) d->out(port, value);
}

}  // namespace pc
