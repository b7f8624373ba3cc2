// The car behind the unit, as its live-data block shows it: a driver who idles, cruises, goes
// to full throttle now and then and lifts off back to idle; an engine whose speed follows the throttle; the
// unit's lambda control, which steps the gas actuator leaner while the sensor reads rich and
// richer while it reads lean, so that the sensor swings around the stoichiometric point; cut-off
// and the full-throttle position when they are switched on; the default position the unit
// learns from the control (or the fixed one).
//
// The engine moves in steps of kStep of machine time from a seed: the values at a given time
// depend on the seed and the configuration only, never on when or how often they are asked for.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine_time.h"
#include "unit/rng.h"

namespace unit {

class Memory;

// The part of the unit's configuration that the engine works with.
struct EngineConfig {
  std::uint8_t ignition = 0, tps_type = 0, lambda_type = 0;
  std::uint8_t min_opening = 0, max_opening = 255;
  bool full_throttle_on = false;
  std::uint8_t full_throttle_tps = 0, full_throttle_position = 0;
  bool fixed_default_on = false;
  std::uint8_t fixed_default_position = 0;
  bool cut_off_on = false;
  std::uint8_t cut_off_speed = 255, cut_off_position = 0;
  std::array<std::uint8_t, 3> thresholds{};  // idle, cruise and full-power limits of the throttle
  std::uint8_t mono_offset = 0;              // closed-throttle reading of the single-point sensor
  std::uint8_t speed_reference = 255;

  static EngineConfig from(const Memory& memory);
};

// The nine bytes of the live-data block, in the order they go out.
using LiveBlock = std::array<std::uint8_t, 9>;

class Engine {
 public:
  static constexpr pc::Micros kStep{10000};
  // Throttle as a linear 0-5 V sensor reads it: closed and wide open.
  static constexpr int kClosedThrottle = 23, kOpenThrottle = 235;
  static constexpr int kIdleRpm = 850;

  Engine(std::uint64_t seed, const EngineConfig& config);
  // Starts again from idle at the time reached, moving by the new seed.
  void reseed(std::uint64_t seed, const EngineConfig& config);
  // A new car: the learned default position and the minimum throttle reading start again.
  void relearn(const EngineConfig& config);
  // Runs the steps up to machine time `t` with this configuration.
  void advance_to(pc::Micros t, const EngineConfig& config);
  // The live-data block now: lambda reading, lambda colour code, TPS, minimum TPS, zone, speed,
  // speed reference, actuator position, default position.
  LiveBlock block(const EngineConfig& config) const;

 private:
  enum class Phase { idle, cruise, full };
  static constexpr int kSensorDelaySteps = 8;  // from the actuator to the sensor, in steps
  static constexpr int kLearnScale = 1024;
  static constexpr int kLearnSteps = 500;  // the learned default follows the control over 5 s

  void start(const EngineConfig& config);
  void step(const EngineConfig& config);
  void next_phase();
  int stoichiometric_position(const EngineConfig& config) const;
  void move_actuator(const EngineConfig& config);

  Rng rng_;
  pc::Micros time_{0};
  Phase phase_ = Phase::idle;
  int phase_steps_ = 0;  // steps left in the phase
  int target_throttle_ = kClosedThrottle;
  int throttle_ = kClosedThrottle;  // 0-255
  int min_throttle_ = kClosedThrottle;
  int rpm16_ = kIdleRpm * 16;  // sixteenths of a revolution per minute
  int idle_wobble_ = 0;
  int position_ = 0;     // actuator, 0-255
  int learned_ = 0;      // learned default position, in 1/kLearnScale
  int sensor_mv_ = 450;  // lambda sensor, 0-1000 mV
  bool cut_off_ = false;
  std::array<int, kSensorDelaySteps> mixture_{};  // actuator minus stoichiometric position
  int mixture_at_ = 0;
};

}  // namespace unit
