#include "unit/faults.h"

#include <array>
#include <limits>

#include "unit/number.h"

namespace unit {

namespace {

constexpr std::uint64_t kMany = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kLongestDelayMs = 600000;

constexpr std::array<std::string_view, 9> kKeys = {"silent", "mute-after", "babble-after", "refuse", "refuse-hw",
                                                   "badsum", "drop",       "delay",        "probe"};

}  // namespace

bool Faults::is_key(std::string_view key) {
  for (std::string_view k : kKeys)
    if (k == key) return true;
  return false;
}

pc::Status Faults::apply(std::string_view key, std::string_view value) {
  if (key == "refuse" && value == "all") {
    refuse_all_ = true;
    return {};
  }
  bool is_switch = key == "silent" || key == "probe";
  const pc::Result<std::uint64_t> number = parse_number(value, 0,
                                                        is_switch        ? 1
                                                        : key == "delay" ? kLongestDelayMs
                                                                         : kMany);
  if (!number) return number.failure();
  const std::uint64_t n = *number;
  if (key == "silent") {
    silent_ = n != 0;
    mute_after_.reset();
    babble_after_.reset();
    babbling_ = false;
  } else if (key == "mute-after") {
    mute_after_ = n;
    silent_ = n == 0;
    if (silent_) mute_after_.reset();
  } else if (key == "babble-after") {
    babble_after_ = n;
    babbling_ = n == 0;
    if (babbling_) babble_after_.reset();
  } else if (key == "refuse") {
    refuse_all_ = false;
    refuse_ = n;
  } else if (key == "refuse-hw") {
    refuse_hw_ = n;
  } else if (key == "badsum") {
    badsum_ = n;
  } else if (key == "drop") {
    drop_ = n;
  } else if (key == "delay") {
    delay_ = pc::Millis(n);
  } else {
    probe_ = n != 0;
  }
  return {};
}

bool Faults::refuse_request() {
  if (refuse_all_) return true;
  if (refuse_ == 0) return false;
  --refuse_;
  return true;
}

bool Faults::refuse_version() {
  if (refuse_hw_ == 0) return false;
  --refuse_hw_;
  return true;
}

// One answer can use up both counts; the byte dropped is then the altered checksum. Adding one
// modulo 256 always gives a different byte.
void Faults::spoil(std::vector<std::uint8_t>& answer, bool checksummed) {
  if (checksummed && badsum_ > 0) {
    --badsum_;
    answer.back() = static_cast<std::uint8_t>(answer.back() + 1);
  }
  if (drop_ > 0) {
    --drop_;
    answer.pop_back();
  }
}

void Faults::answered() {
  if (mute_after_ && --*mute_after_ == 0) {
    mute_after_.reset();
    silent_ = true;
  }
  if (babble_after_ && --*babble_after_ == 0) {
    babble_after_.reset();
    babbling_ = true;
  }
}

}  // namespace unit
