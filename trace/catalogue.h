// What the unit's parameter cells and memory addresses hold, by name, and what a value of one
// means: an option of a configuration item, a switch, volts, an engine speed, a time, an
// actuator position. A meaning that needs a type the session has not shown says so.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "trace/quantities.h"

namespace trace {

// "ignition", "change-over speed"; empty for a cell or address the catalogue does not name.
std::string cell_name(std::uint8_t cell);
std::string address_name(std::uint8_t address);

// "ignition: 6 cylinders", "change-over speed: 2017 rpm", "change-over speed: unknown until
// the ignition type is read"; empty for a cell or address the catalogue does not name. A cell
// value is one byte, or two for the diagnosis watches.
std::string cell_meaning(std::uint8_t cell, std::span<const std::uint8_t> value, const Knowledge& known);
std::string address_meaning(std::uint8_t address, std::uint8_t value, const Knowledge& known);
// The value alone as the tool's screens show it, rounded as they round: "2000 rpm", "0.5 s",
// "2.5 V", "6 cylinders"; the byte in hexadecimal for a cell or address the catalogue does not
// name.
std::string cell_screen_value(std::uint8_t cell, std::span<const std::uint8_t> value, const Knowledge& known);
std::string address_screen_value(std::uint8_t address, std::uint8_t value, const Knowledge& known);
// The disconnected-sensor time of the square wave, as its picture writes it: (units - 1) x 5.12 s
// + (the remainder, 0 standing for 256) x 0.02 s, at most four significant digits ("6.12 s");
// "none" when units is 0, no disconnected-sensor phase.
std::string disconnected_sensor_time(std::uint8_t rest, std::uint8_t units);

// The address whose byte a cell writes (the actuator openings are written to cells and read
// from addresses); empty for a cell that holds its own byte.
std::optional<std::uint8_t> stored_at(std::uint8_t cell);

// The meaning of a value written into a cell, where the writes differ from what a read gives
// (the diagnosis watches are switched by 1 and 0, the record cleared and the EEPROM erased by 5).
std::string cell_write_meaning(std::uint8_t cell, std::uint8_t value, const Knowledge& known);

// Updates what the session knows after a cell of the unit was seen to hold `value`.
void learn_cell(std::uint8_t cell, std::uint8_t value, Knowledge* known);
// Forgets what a cell told, when it may have changed unseen.
void forget_cell(std::uint8_t cell, Knowledge* known);
// Whether writing `value` into `cell` puts the unit's factory configuration back.
bool erases_configuration(std::uint8_t cell, std::uint8_t value);

}  // namespace trace
