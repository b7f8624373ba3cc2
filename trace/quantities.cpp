#include "trace/quantities.h"

#include <algorithm>

#include "unit/sensors.h"

namespace trace {

namespace {

// The smallest speed byte taken as it is: a smaller one is read as this, the highest speed
// that the unit measures.
constexpr std::uint8_t kFastestSpeedByte = 4;

std::uint8_t turned_over(std::uint8_t count) { return static_cast<std::uint8_t>(unit::kAdcCounts - 1 - count); }

}  // namespace

double volts(std::uint8_t count) { return count * (unit::kAdcFullScaleMv / 1000.0) / unit::kAdcCounts; }

std::optional<double> rpm(std::uint8_t speed, std::optional<std::uint8_t> ignition) {
  if (!ignition) return std::nullopt;
  if (speed == unit::kNoSpeed) return 0.0;
  return static_cast<double>(unit::speed_factor(*ignition)) / std::max(speed, kFastestSpeedByte);
}

std::optional<int> screen_rpm(std::uint8_t speed, std::optional<std::uint8_t> ignition) {
  if (!ignition) return std::nullopt;
  if (speed == unit::kNoSpeed) return 0;
  // The screens divide a constant 3.9 times smaller and multiply the whole quotient by 3.9, so
  // that adding 50 and dropping the tens and units rounds to the hundred.
  const int constant = unit::speed_factor(*ignition) * 10 / 39;
  const int quotient = constant / std::max(speed, kFastestSpeedByte);
  const int rpm = static_cast<int>(quotient * 3.9 + 50);
  return rpm / 100 * 100;
}

std::optional<double> lambda_volts(std::uint8_t count, std::optional<std::uint8_t> lambda_type) {
  if (!lambda_type) return std::nullopt;
  return volts(unit::falling_lambda(*lambda_type) ? turned_over(count) : count);
}

std::optional<double> minimum_tps_volts(std::uint8_t count, std::optional<std::uint8_t> tps_type) {
  if (!tps_type) return std::nullopt;
  return volts(unit::falling_tps(*tps_type) ? turned_over(count) : count);
}

}  // namespace trace
