#include "unit/replay.h"

#include "unit/unit.h"

namespace unit {

LiveBlock LiveReplay::next() {
  const LiveBlock b = blocks_[next_];
  next_ = (next_ + 1) % blocks_.size();
  return b;
}

void Unit::replay(const Recording& r) {
  if (r.ident) {
    ident_[0] = (*r.ident)[0];
    ident_[1] = (*r.ident)[1];
  }
  if (r.hardware_version) hardware_version_ = *r.hardware_version;
  for (const auto& [cell, bytes] : r.cells) {
    if (Memory::is_diag_watch(cell) && bytes.size() == 2)
      memory_.set_watch(cell, bytes[0], bytes[1]);
    else if (bytes.size() == 1)
      memory_.set_cell(cell, bytes[0]);  // the record and erase cells hold nothing to set
  }
  for (const auto& [address, byte] : r.addresses) memory_.set_address(address, byte);
  fixed_live_.reset();
  if (r.live.empty())
    live_replay_.reset();
  else
    live_replay_.emplace(r.live);
}

}  // namespace unit
