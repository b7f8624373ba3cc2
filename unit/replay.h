// A unit brought back from a recording of the line: what a visit read of a car's unit (its
// identification, hardware version, cells, addresses, diagnosis cells and live blocks), for the
// simulated unit to answer as that unit did. Everything the recording did not read keeps the
// simulated unit's own values, and writes change its memory as for any simulated unit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "unit/engine.h"

namespace unit {

struct Recording {
  std::optional<std::array<std::uint8_t, 2>> ident;
  std::optional<std::uint8_t> hardware_version;
  std::map<std::uint8_t, std::vector<std::uint8_t>> cells;  // a byte, or two for a diagnosis watch
  std::map<std::uint8_t, std::uint8_t> addresses;
  std::vector<LiveBlock> live;  // in the order they came
};

// The recorded live blocks, one for each live request, from the first again after the last.
class LiveReplay {
 public:
  explicit LiveReplay(std::vector<LiveBlock> blocks) : blocks_(std::move(blocks)) {}
  LiveBlock next();

 private:
  std::vector<LiveBlock> blocks_;
  std::size_t next_ = 0;
};

}  // namespace unit
