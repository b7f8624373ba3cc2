// The faults the simulated unit shows on purpose: silence (a cable pulled, at once or after a
// number of answers), refusals, spoilt answers, late answers, an unanswered probe, a
// transmitter that never stops sending.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine_time.h"
#include "pc/result.h"

namespace unit {

class Faults {
 public:
  // Whether `key` names one of these settings: silent, mute-after, babble-after, refuse,
  // refuse-hw, badsum, drop, delay, probe.
  [[nodiscard]] static bool is_key(std::string_view key);
  // Applies one of them; fails saying why on a bad value. silent=0 and silent=1 also end a
  // mute-after or babble-after countdown and the babbling; refuse=N ends refuse=all.
  pc::Status apply(std::string_view key, std::string_view value);

  // A silent unit hears nothing and answers nothing, as with the cable pulled; nor does a
  // babbling one.
  bool hears() const { return !silent_ && !babbling_; }
  // After babble-after: the unit's transmitter never stops sending (the line carries it).
  bool babbling() const { return babbling_; }
  bool answers_probe() const { return probe_; }
  // Whether the request now carried out is refused; each refusal given counts.
  bool refuse_request();
  bool refuse_version();
  // Spoils the answer as the pending badsum and drop counts ask: a wrong checksum (only an
  // answer whose last byte is a checksum has one), a lost last byte.
  void spoil(std::vector<std::uint8_t>& answer, bool checksummed);
  // An answer went out; counts down towards the silence of mute-after and the babbling of
  // babble-after.
  void answered();
  // How much later than usual answers start.
  pc::Micros delay() const { return delay_; }

 private:
  bool silent_ = false;
  std::optional<std::uint64_t> mute_after_;
  bool babbling_ = false;
  std::optional<std::uint64_t> babble_after_;
  bool refuse_all_ = false;
  std::uint64_t refuse_ = 0;
  std::uint64_t refuse_hw_ = 0;
  std::uint64_t badsum_ = 0;
  std::uint64_t drop_ = 0;
  pc::Micros delay_{0};
  bool probe_ = true;
};

}  // namespace unit
