// The car's quantities in the unit's bytes, as far as the line has told what they need: volts
// of an analogue count need nothing, an engine speed needs the ignition type, the lambda
// reading the sensor type and the minimum TPS reading the TPS type, all read (or written) on
// the line earlier in the same session.
#pragma once

#include <cstdint>
#include <optional>

namespace trace {

// The configuration cells the decoded values depend on, as the session has shown them; empty
// while they have not been read or written, or after something may have changed them unseen
// (a write whose acknowledgement did not come, an EEPROM erase).
struct Knowledge {
  std::optional<std::uint8_t> ignition, tps_type, lambda_type;
};

// Volts of an analogue count: count * 5 / 256.
double volts(std::uint8_t count);

// Engine speed in rpm of the unit's speed byte (0 for the byte that means no speed); empty
// without the ignition type.
std::optional<double> rpm(std::uint8_t speed, std::optional<std::uint8_t> ignition);

// Engine speed in rpm as the tool's screens show it: the speed constant over the byte in whole
// numbers, rounded to the hundred (0 for the byte that means no speed); empty without the
// ignition type.
std::optional<int> screen_rpm(std::uint8_t speed, std::optional<std::uint8_t> ignition);

// The lambda reading in volts as the installer reads it: a 5-0 V sensor's count turned over, so
// that every type reads high when rich. Empty without the sensor type.
std::optional<double> lambda_volts(std::uint8_t count, std::optional<std::uint8_t> lambda_type);

// The minimum TPS reading in volts as the installer reads it: turned over for the falling TPS
// types, as the throttle's closed end. Empty without the TPS type.
std::optional<double> minimum_tps_volts(std::uint8_t count, std::optional<std::uint8_t> tps_type);

}  // namespace trace
