// A recorded visit as a unit to replay: what the exchanges of a transcript read of the unit on
// each port, as it was before the visit changed anything. A cell or address counts by its
// first reading, unless a write that the unit may have taken came before it; after an EEPROM
// erase nothing more is taken, and after a clearing of the diagnosis record no more watches.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "pc/result.h"
#include "trace/decoder.h"
#include "unit/replay.h"

namespace trace {

class RecordingCollector {
 public:
  void add(const Exchange& e);
  // The ports on which the unit said anything, with what it showed there.
  std::map<int, unit::Recording> units() const;

 private:
  struct Port {
    unit::Recording recording;
    bool heard = false;
    bool erased = false, cleared = false;
    std::set<std::uint8_t> cells_changed, addresses_changed;
  };
  std::map<int, Port> ports_;
};

// What a replay of `r` holds and what fills the rest, in one line without a line end: "18
// cells, 61 addresses, 3 diagnosis cells, 2000 live blocks; the identification and hardware
// version as recorded; ...".
std::string replay_contents(const unit::Recording& r);

// The unit on port `com` of the transcript `file` (COM1 when none is named). Fails when the file
// cannot be read or holds no unit on that port.
pc::Result<unit::Recording> read_recording(const std::string& file, std::optional<int> com);

}  // namespace trace
