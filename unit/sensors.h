// How the unit's bytes stand for the car's quantities: its analogue inputs (lambda sensor, TPS)
// are 8-bit counts of 0 to 5 V, and its speed byte is a constant over the engine speed, the
// constant depending on the ignition type (four cylinders and the two coil types share one).
// The engine makes its bytes by these rules; whoever reads the bytes back (the line decoder)
// takes them from here.
#pragma once

#include <cstdint>

namespace unit {

// Counts of the analogue inputs over their full scale: count = volts * 256 / 5.
inline constexpr int kAdcCounts = 256;
inline constexpr int kAdcFullScaleMv = 5000;

// Ignition types, the option index of the configuration item.
enum Ignition : std::uint8_t { kFourCylinders = 0, kFiveCylinders = 1, kSixCylinders = 2, kEightCylinders = 3 };

// Lambda-sensor types, the option index of the configuration item. The two 5-0 V types read
// high when the mixture is lean.
enum LambdaType : std::uint8_t {
  kLambda0To1V = 0,
  kLambda0To5VTypeA = 1,
  kLambda0To5VTypeB = 2,
  kLambda5To0VTypeA = 3,
  kLambda5To0VTypeB = 4,
  kLambda08To16V = 5,
};
constexpr bool falling_lambda(std::uint8_t type) { return type == kLambda5To0VTypeA || type == kLambda5To0VTypeB; }

// TPS types, the option index of the configuration item. The falling ones read high with the
// throttle closed; the switches read one of two levels.
enum TpsType : std::uint8_t {
  kTpsLinear = 0,
  kTpsLinearFalling = 1,
  kTpsSwitch = 2,
  kTpsSwitchFalling = 3,
  kTpsMonoBosch = 4,
  kTpsAdapter = 5,
};
constexpr bool falling_tps(std::uint8_t type) { return type == kTpsLinearFalling || type == kTpsSwitchFalling; }
constexpr bool switch_tps(std::uint8_t type) { return type == kTpsSwitch || type == kTpsSwitchFalling; }

// speed byte = speed_factor(ignition) / rpm.
constexpr int speed_factor(std::uint8_t ignition) {
  switch (ignition) {
    case kFiveCylinders: return 93600;
    case kSixCylinders: return 78000;
    case kEightCylinders: return 58500;
    default: return 117000;
  }
}

// The speed byte that means the engine turns too slowly to be measured (stopped).
inline constexpr std::uint8_t kNoSpeed = 0xFF;

}  // namespace unit
