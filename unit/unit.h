// The simulated control unit: a peer on the other end of the line. It cuts what it receives
// into requests, carries them out on its memory and its engine, answers them as the unit does,
// and misbehaves on purpose when its settings say so.
//
// The write bracket (0C 01 ... 0C 00) groups writes that belong together: the writes land in
// memory at once, but the engine keeps working with the configuration it had when the bracket
// opened and takes the whole group when it closes, so it never runs on half a change (a
// position without its switch, one half of a time). 0D ends a configuration load: the unit takes
// the loaded memory as a new car and starts what it learns (the default position, the minimum
// throttle reading) again.
//
// Other rules of this unit: a selection of a cell outside 0x40-0x9A is refused and leaves no
// cell selected; a cell read or write with no cell selected is refused; the two-byte form of a
// cell write carries the value and a high byte, which must be 0 (the cells are 8 bits); the
// bracket takes only 1 and 0; the unit keeps no session, so the connection only identifies it
// and the disconnection is only acknowledged.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine_time.h"
#include "pc/result.h"
#include "unit/engine.h"
#include "unit/faults.h"
#include "unit/framer.h"
#include "unit/memory.h"
#include "unit/replay.h"

namespace unit {

// The bytes the unit sends for what it received, and how much later than the usual
// turnaround they start.
struct Answer {
  std::vector<std::uint8_t> bytes;
  pc::Micros delay{0};
};

class Unit {
 public:
  static constexpr std::uint8_t kDefaultHardwareVersion = 3;
  static constexpr std::uint64_t kDefaultSeed = 1;

  // Factory memory, identifying with the customer code, the engine moving by the seed.
  explicit Unit(std::uint8_t customer_code, std::uint64_t seed = kDefaultSeed);

  // One setting "K=V" of the simulated unit (customer, ident, hw, refuse-hw, probe, silent,
  // mute-after, babble-after, refuse, badsum, drop, delay, mem, cell:HH, addr:HH, diag:HH, live, seed);
  // fails saying why when it is not one or its value is bad, and then nothing changes. mem= takes
  // only a regular file of exactly the configuration's 62 bytes, and reads no more than one byte
  // beyond them: a directory, a device or a pipe is refused before it is opened.
  pc::Status apply(std::string_view setting);

  // Answers from now on as the recorded unit did (see unit/replay.h).
  void replay(const Recording& r);

  // A byte from the PC completed on the line at machine time `at`; the answer when it ended
  // one or more requests that the unit answers.
  std::optional<Answer> receive(std::uint8_t byte, pc::Micros at);
  // The line could not be read at the unit's format: the frame in progress is lost.
  void line_noise() { framer_.reset(); }
  // Whether the unit's transmitter is stuck sending (babble-after); the line sends for it.
  [[nodiscard]] bool babbling() const { return faults_.babbling(); }

  // Every cell and address, in the unit-dump format.
  void dump(std::ostream& out) const { memory_.dump(out); }
  const Memory& memory() const { return memory_; }

 private:
  struct Reply {
    std::vector<std::uint8_t> bytes;
    bool checksummed = true;  // the last byte is a checksum
  };

  std::size_t request_length(std::uint8_t command) const;
  std::optional<std::vector<std::uint8_t>> answer(const std::vector<std::uint8_t>& request, pc::Micros at);
  Reply carry_out(const std::vector<std::uint8_t>& request);
  Reply cell_write(const std::vector<std::uint8_t>& request);
  Reply write_bracket(std::uint8_t value);
  EngineConfig engine_config() const;
  pc::Status apply_value(std::string_view key, std::string_view value);
  pc::Status apply_bytes(std::string_view key, std::string_view value);
  pc::Status apply_memory(std::string_view kind, std::string_view where, std::string_view value);
  pc::Status load_file(std::string_view path);

  Memory memory_;
  Faults faults_;
  Framer framer_;
  Engine engine_;
  std::optional<LiveBlock> fixed_live_;
  std::optional<LiveReplay> live_replay_;
  std::uint8_t ident_[2];
  std::uint8_t hardware_version_ = kDefaultHardwareVersion;
  std::optional<std::uint8_t> selected_;
  std::optional<EngineConfig> bracket_config_;  // the engine's configuration while a bracket is open
};

}  // namespace unit
