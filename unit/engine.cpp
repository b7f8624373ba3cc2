#include "unit/engine.h"

#include <algorithm>

#include "unit/memory.h"
#include "unit/sensors.h"

namespace unit {

namespace {

// Lambda sensor swing, in millivolts of a 0-1 V sensor.
constexpr int kRichMv = 800, kLeanMv = 100, kFuelCutMv = 30, kSwitchMv = 450;
// Colour code of the lambda reading: lean, around the switch point, rich.
constexpr int kLeanBelowMv = 300, kRichAboveMv = 600;
// Switch-type throttle sensors read low while the throttle is closed, high once it opens.
constexpr std::uint8_t kSwitchLow = 15, kSwitchHigh = 240;
constexpr int kSwitchOpensAbove = Engine::kClosedThrottle + 4;
// Up to this much above closed, the throttle counts as released (idle, cut-off).
constexpr int kReleasedThrottle = Engine::kClosedThrottle + 2;
// Actuator steps per engine step: under the lambda control, and when driven to a set position.
constexpr int kControlRate = 1, kDriveRate = 4;

int towards(int from, int to, int rate) { return from + std::clamp(to - from, -rate, rate); }

std::uint8_t byte_of(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

int lowest_opening(const EngineConfig& c) { return std::min(c.min_opening, c.max_opening); }
int highest_opening(const EngineConfig& c) { return std::max(c.min_opening, c.max_opening); }

// The 0-5 V sensor types swing five times as far as a 0-1 V one.
std::uint8_t lambda_reading(int mv, std::uint8_t type) {
  switch (type) {
    case kLambda0To5VTypeA:
    case kLambda0To5VTypeB: return byte_of(5 * mv * kAdcCounts / kAdcFullScaleMv);
    case kLambda5To0VTypeA:
    case kLambda5To0VTypeB: return byte_of(255 - 5 * mv * kAdcCounts / kAdcFullScaleMv);
    case kLambda08To16V: return byte_of((800 + mv * 4 / 5) * kAdcCounts / kAdcFullScaleMv);
    default: return byte_of(mv * kAdcCounts / kAdcFullScaleMv);
  }
}

std::uint8_t tps_reading(int throttle, const EngineConfig& c) {
  switch (c.tps_type) {
    case kTpsLinearFalling: return byte_of(255 - throttle);
    case kTpsSwitch: return throttle > kSwitchOpensAbove ? kSwitchHigh : kSwitchLow;
    case kTpsSwitchFalling: return throttle > kSwitchOpensAbove ? kSwitchLow : kSwitchHigh;
    case kTpsMonoBosch: return byte_of(c.mono_offset + throttle - Engine::kClosedThrottle);
    default: return byte_of(throttle);
  }
}

std::uint8_t zone_of(int throttle, const EngineConfig& c) {
  if (switch_tps(c.tps_type)) return throttle > kSwitchOpensAbove ? 1 : 0;
  std::uint8_t zone = 0;
  while (zone < c.thresholds.size() && throttle > c.thresholds[zone]) ++zone;
  return zone;
}

}  // namespace

EngineConfig EngineConfig::from(const Memory& m) {
  auto cell = [&m](std::uint8_t c) { return m.read_cell(c).bytes[0]; };
  EngineConfig c;
  c.ignition = cell(Memory::kIgnition);
  c.tps_type = cell(Memory::kTpsType);
  c.lambda_type = cell(Memory::kLambdaType);
  c.min_opening = m.read_address(Memory::kMinOpening);
  c.max_opening = m.read_address(Memory::kMaxOpening);
  c.full_throttle_on = cell(Memory::kFullThrottleOn) != 0;
  c.full_throttle_tps = cell(Memory::kFullThrottleTps);
  c.full_throttle_position = m.read_address(Memory::kFullThrottlePosition);
  c.fixed_default_on = cell(Memory::kFixedDefaultOn) != 0;
  c.fixed_default_position = m.read_address(Memory::kFixedDefaultPosition);
  c.cut_off_on = cell(Memory::kCutOffOn) != 0;
  c.cut_off_speed = m.read_address(Memory::kCutOffSpeed);
  c.cut_off_position = m.read_address(Memory::kCutOffPosition);
  c.thresholds = {m.read_address(Memory::kTpsThreshold1), m.read_address(Memory::kTpsThreshold2),
                  m.read_address(Memory::kTpsThreshold3)};
  c.mono_offset = m.read_address(Memory::kMonoTpsOffset);
  c.speed_reference = m.read_address(Memory::kChangeOverSpeed);
  return c;
}

Engine::Engine(std::uint64_t seed, const EngineConfig& config) : rng_(seed) { start(config); }

void Engine::reseed(std::uint64_t seed, const EngineConfig& config) {
  rng_ = Rng(seed);
  start(config);
}

void Engine::start(const EngineConfig& config) {
  phase_ = Phase::idle;
  phase_steps_ = rng_.between(200, 600);
  target_throttle_ = throttle_ = min_throttle_ = kClosedThrottle;
  rpm16_ = kIdleRpm * 16;
  idle_wobble_ = 0;
  position_ = stoichiometric_position(config);
  learned_ = position_ * kLearnScale;
  sensor_mv_ = kSwitchMv;
  cut_off_ = false;
  mixture_.fill(0);
  mixture_at_ = 0;
}

void Engine::relearn(const EngineConfig& config) {
  min_throttle_ = throttle_;
  learned_ = stoichiometric_position(config) * kLearnScale;
}

void Engine::advance_to(pc::Micros t, const EngineConfig& config) {
  while (time_ + kStep <= t) {
    time_ += kStep;
    step(config);
  }
}

void Engine::next_phase() {
  switch (phase_) {
    case Phase::idle:
      phase_ = Phase::cruise;
      target_throttle_ = rng_.between(50, 150);
      phase_steps_ = rng_.between(300, 1000);
      return;
    case Phase::cruise:
      if (rng_.between(0, 9) < 4) {
        phase_ = Phase::full;
        target_throttle_ = kOpenThrottle;
        phase_steps_ = rng_.between(100, 300);
        return;
      }
      [[fallthrough]];
    case Phase::full:
      phase_ = Phase::idle;
      target_throttle_ = kClosedThrottle;
      phase_steps_ = rng_.between(400, 900);
      return;
  }
}

int Engine::stoichiometric_position(const EngineConfig& c) const {
  // The gas the engine needs rises with the load, here the throttle opening.
  int load_permille =
      std::clamp(200 + 700 * (throttle_ - kClosedThrottle) / (kOpenThrottle - kClosedThrottle), 200, 900);
  int lo = lowest_opening(c), hi = highest_opening(c);
  return lo + (hi - lo) * load_permille / 1000;
}

void Engine::step(const EngineConfig& config) {
  if (--phase_steps_ <= 0) next_phase();

  // The driver's foot, a little unsteady while cruising.
  int goal = target_throttle_ + (phase_ == Phase::cruise ? rng_.between(-2, 2) : 0);
  throttle_ = std::clamp(towards(throttle_, goal, 6), 0, 255);
  min_throttle_ = std::min(min_throttle_, throttle_);

  // Engine speed follows the throttle, quicker up than down.
  int target_rpm;
  if (throttle_ <= kReleasedThrottle) {
    idle_wobble_ = std::clamp(idle_wobble_ + rng_.between(-3, 3), -25, 25);
    target_rpm = kIdleRpm + idle_wobble_;
  } else {
    target_rpm = kIdleRpm + (throttle_ - kClosedThrottle) * 23;
  }
  rpm16_ += (target_rpm * 16 - rpm16_) / (target_rpm * 16 > rpm16_ ? 50 : 150);

  // Cut-off while the throttle is released above the cut-off speed (with 100 rpm to leave it).
  int rpm = rpm16_ / 16;
  bool can_cut = config.cut_off_on && config.cut_off_speed != 0 && config.cut_off_speed != 255;
  int cut_rpm = can_cut ? speed_factor(config.ignition) / config.cut_off_speed : 0;
  cut_off_ = can_cut && throttle_ <= kReleasedThrottle && rpm > cut_rpm - (cut_off_ ? 100 : 0);

  move_actuator(config);

  // The sensor sees the mixture of a few steps ago and swings to rich or lean.
  mixture_[static_cast<std::size_t>(mixture_at_)] = position_ - stoichiometric_position(config);
  mixture_at_ = (mixture_at_ + 1) % kSensorDelaySteps;
  int seen = mixture_[static_cast<std::size_t>(mixture_at_)];
  int noise = rng_.between(-20, 20);  // drawn every step, so that the configuration never changes the car
  int target_mv = cut_off_ ? kFuelCutMv : (seen > 0 ? kRichMv : kLeanMv) + noise;
  sensor_mv_ = std::clamp(sensor_mv_ + (target_mv - sensor_mv_) / 3, 0, 1000);
}

void Engine::move_actuator(const EngineConfig& c) {
  int lo = lowest_opening(c), hi = highest_opening(c);
  if (cut_off_) {
    position_ = towards(position_, c.cut_off_position, kDriveRate);
  } else if (c.full_throttle_on && throttle_ >= c.full_throttle_tps) {
    position_ = towards(position_, c.full_throttle_position, kDriveRate);
  } else if (position_ < lo || position_ > hi) {
    position_ = towards(position_, std::clamp(position_, lo, hi), kDriveRate);
  } else {
    // The lambda control: leaner while the sensor reads rich, richer while it reads lean.
    position_ = std::clamp(position_ + (sensor_mv_ > kSwitchMv ? -kControlRate : kControlRate), lo, hi);
    learned_ += (position_ * kLearnScale - learned_) / kLearnSteps;
  }
}

LiveBlock Engine::block(const EngineConfig& c) const {
  int learned = std::clamp((learned_ + kLearnScale / 2) / kLearnScale, lowest_opening(c), highest_opening(c));
  std::uint8_t colour = sensor_mv_ < kLeanBelowMv ? 0 : sensor_mv_ > kRichAboveMv ? 2 : 1;
  return LiveBlock{
      lambda_reading(sensor_mv_, c.lambda_type),
      colour,
      tps_reading(throttle_, c),
      tps_reading(min_throttle_, c),
      zone_of(throttle_, c),
      byte_of(std::clamp(speed_factor(c.ignition) / std::max(rpm16_ / 16, 1), 4, 254)),
      c.speed_reference,
      byte_of(position_),
      c.fixed_default_on ? c.fixed_default_position : byte_of(learned),
  };
}

}  // namespace unit
