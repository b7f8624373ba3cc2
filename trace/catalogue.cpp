#include "trace/catalogue.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "trace/format.h"
#include "unit/memory.h"

namespace trace {

namespace {

using unit::Memory;

// How a byte stands for its value.
enum class Coding {
  option,         // an option of a configuration item, by index
  on_off,         // 0 off, 1 on
  volts,          // an analogue count
  rpm,            // a speed byte, by the ignition type
  position,       // an actuator position, a plain number
  count,          // a plain number
  time_4ms,       // 4 ms a unit, 1 standing for none
  time_20ms_min,  // 20 ms a unit, 1 standing for none
  time_20ms,      // 20 ms a unit
  rest_20ms,      // 20 ms a unit, 0 standing for 256
  units_5s12,     // started 5.12 s units, 0 for no such phase
  delay_5s,       // 5 s a unit
  status,         // flag bits
  watch,          // two bytes: 0 = watch on; for the sensor watch, a second byte not 0: fault recorded
  command,        // 5 carries out the cell's action
  raw,            // no meaning known beyond the byte
};

struct Entry {
  std::uint8_t where;
  std::string name;
  Coding coding;
  std::vector<const char*> options = {};
};

const std::vector<Entry>& cells() {
  static const std::vector<Entry> table{
      {Memory::kDiagRecord, "diagnosis record", Coding::command},
      {Memory::kDiagSensor, "sensor-not-working watch", Coding::watch},
      {Memory::kDiagRich, "too-long-rich watch", Coding::watch},
      {Memory::kDiagLean, "too-long-lean watch", Coding::watch},
      {Memory::kIgnition,
       "ignition",
       Coding::option,
       {"4 cylinders", "5 cylinders", "6 cylinders", "8 cylinders", "coilpack", "one coil for cylinder"}},
      {Memory::kSpeedSignal, "speed signal", Coding::option, {"standard", "weak signal"}},
      {Memory::kChangeOver, "change-over", Coding::option, {"deceleration", "acceleration", "strts on gas mode"}},
      {Memory::kTpsType,
       "TPS type",
       Coding::option,
       {"linear 0-5 V", "linear 5-0 V", "switch 0-12 V", "switch 12-0 V", "mono Bosch", "TPS adapter"}},
      {Memory::kLevelSensor, "level sensor", Coding::option, {"Zanto Merix", "A.E.B.", "0-90 ohm"}},
      {Memory::kLambdaType,
       "lambda sensor",
       Coding::option,
       {"sensor 0-1 V", "sensor 0-5 V type A", "sensor 0-5 V type B", "sensor 5-0 V type A", "sensor 5-0 V type B",
        "sensor 0.8-1.6 V"}},
      {Memory::kEmulation, "emulation", Coding::option, {"disconnected sensor", "ground", "square wave"}},
      {Memory::kFullThrottleOn, "full-throttle position switch", Coding::on_off},
      {Memory::kFullThrottleTps, "full-throttle TPS", Coding::volts},
      {Memory::kMaxOpeningCell, "maximum opening", Coding::position},
      {Memory::kReleaseTps, "opening-release TPS", Coding::volts},
      {Memory::kMinOpeningCell, "minimum opening", Coding::position},
      {Memory::kCutOffOn, "cut-off", Coding::on_off},
      {Memory::kFixedDefaultOn, "fixed default position switch", Coding::on_off},
      {Memory::kEepromErase, "EEPROM erase", Coding::command},
  };
  return table;
}

const std::vector<Entry>& addresses() {
  static const std::vector<Entry> table{
      {Memory::kStatus, "status", Coding::status},
      {Memory::kChangeOverSpeed, "change-over speed", Coding::rpm},
      {Memory::kOverlapTime, "overlap time", Coding::time_4ms},
      {Memory::kPrimerTime, "primer time", Coding::time_20ms_min},
      {Memory::kWaveHigh, "square-wave high time", Coding::time_20ms},
      {Memory::kWaveLow, "square-wave low time", Coding::time_20ms},
      {Memory::kDisconnectedRest, "disconnected-sensor time, remainder", Coding::rest_20ms},
      {Memory::kWaveCount, "waves before the disconnected sensor", Coding::count},
      {Memory::kDisconnectedUnits, "disconnected-sensor time, 5.12 s units", Coding::units_5s12},
      {Memory::kMonoTpsOffset, "mono Bosch TPS offset", Coding::volts},
      {Memory::kTpsOffset, "TPS offset", Coding::volts},
      {Memory::kTpsThreshold1, "first TPS threshold", Coding::volts},
      {Memory::kTpsThreshold2, "second TPS threshold", Coding::volts},
      {Memory::kTpsThreshold3, "third TPS threshold", Coding::volts},
      {Memory::kMinOpening, "minimum opening", Coding::position},
      {Memory::kMaxOpening, "maximum opening", Coding::position},
      {Memory::kFullThrottlePosition, "full-throttle position", Coding::position},
      {Memory::kFixedDefaultPosition, "fixed default position", Coding::position},
      {Memory::kCutOffSpeed, "cut-off speed", Coding::rpm},
      {Memory::kCutOffPosition, "cut-off position", Coding::position},
      {Memory::kReadingDelay, "sensor reading delay", Coding::delay_5s},
  };
  return table;
}

// A linear scan that returns the first match, so a second row with the same number would have no
// effect. Null means that the table has no such row.
const Entry* find(const std::vector<Entry>& table, std::uint8_t where) {
  for (const Entry& e : table)
    if (e.where == where) return &e;
  return nullptr;
}

// The configuration memory that a configuration file holds has no name for most of its bytes:
// those go by their address.
std::optional<Entry> address_entry(std::uint8_t address) {
  if (const Entry* e = find(addresses(), address)) return *e;
  if (address >= Memory::kFirstConfig && address <= Memory::kLastConfig)
    return Entry{address, "configuration byte " + hex(address), Coding::raw};
  return std::nullopt;
}

// The trace:: qualifier is needed: inside this namespace the three-argument overload hides the
// two-argument one.
std::string fixed(double v, int decimals, const char* unit) { return trace::fixed(v, decimals) + " " + unit; }

// How a value is written: exactly, or rounded as the tool's screens round it (engine speeds to
// the hundred, volts and times to two significant digits).
enum class Rounding { exact, screen };

// Two significant digits, trailing zeros dropped ("0.5", "1", "5.1", "0.004"), of a value the
// screens compute in single precision.
std::string two_digits(float v, const char* unit) { return significant(v, 2) + " " + unit; }

std::string seconds(Rounding r, int ms_per_unit, int units) {
  if (r == Rounding::screen)
    return two_digits(static_cast<float>(ms_per_unit) * static_cast<float>(units) / 1000.0f, "s");
  return fixed(ms_per_unit * units / 1000.0, 3, "s");
}

std::string value_text(const Entry& e, std::span<const std::uint8_t> value, const Knowledge& known, Rounding r) {
  const std::uint8_t v = value.empty() ? 0 : value[0];
  switch (e.coding) {
    case Coding::option:
      if (v < e.options.size()) return e.options[v];
      return "option " + std::to_string(v) + ", not one of the " + std::to_string(e.options.size());
    case Coding::on_off: return v == 0 ? "off" : v == 1 ? "on" : hex(v) + ", neither off nor on";
    case Coding::volts:
      if (r == Rounding::screen) return two_digits(static_cast<float>(v) * 5.0f / 256.0f, "V");
      return fixed(volts(v), 2, "V");
    case Coding::rpm:
      if (r == Rounding::screen)
        if (auto shown = screen_rpm(v, known.ignition)) return std::to_string(*shown) + " rpm";
      if (auto exact = rpm(v, known.ignition)) return fixed(*exact, 0, "rpm");
      return hex(v) + ", in rpm once the ignition type is read";
    case Coding::position:
    case Coding::count: return std::to_string(v);
    case Coding::time_4ms: return seconds(r, 4, v == 1 ? 0 : v);
    case Coding::time_20ms_min: return seconds(r, 20, v == 1 ? 0 : v);
    case Coding::time_20ms: return seconds(r, 20, v);
    case Coding::rest_20ms: return seconds(r, 20, v == 0 ? 256 : v);
    case Coding::units_5s12: return v == 0 ? "none" : std::to_string(v);
    case Coding::delay_5s: return fixed(v * 5.0, 0, "s");
    case Coding::status: return hex(v) + ((v & Memory::kDefaultFlag) ? ", default position fixed" : "");
    case Coding::watch: {
      std::string text = v == 0 ? "watch on" : "watch off";
      // Only the sensor watch's second byte is known to tell a fault; the others' are shown raw.
      if (value.size() > 1)
        text += e.where == Memory::kDiagSensor ? (value[1] != 0 ? ", fault recorded" : ", no fault")
                                               : ", second byte " + hex(value[1]);
      return text;
    }
    case Coding::command:
    case Coding::raw: break;
  }
  return hex(v);
}

std::string meaning(const std::optional<Entry>& e, std::span<const std::uint8_t> value, const Knowledge& known) {
  if (!e) return {};
  return e->name + ": " + value_text(*e, value, known, Rounding::exact);
}

std::string screen_text(const std::optional<Entry>& e, std::span<const std::uint8_t> value, const Knowledge& known) {
  if (!e) return value.empty() ? std::string() : hex(value[0]);
  return value_text(*e, value, known, Rounding::screen);
}

std::optional<Entry> cell_entry(std::uint8_t cell) {
  if (const Entry* e = find(cells(), cell)) return *e;
  return std::nullopt;
}

}  // namespace

std::string cell_name(std::uint8_t cell) {
  auto e = cell_entry(cell);
  return e ? e->name : std::string();
}

std::string address_name(std::uint8_t address) {
  auto e = address_entry(address);
  return e ? e->name : std::string();
}

std::string cell_meaning(std::uint8_t cell, std::span<const std::uint8_t> value, const Knowledge& known) {
  return meaning(cell_entry(cell), value, known);
}

std::string address_meaning(std::uint8_t address, std::uint8_t value, const Knowledge& known) {
  // The span points at the parameter itself, which is enough because meaning() builds its own
  // string before this call returns.
  return meaning(address_entry(address), std::span<const std::uint8_t>(&value, 1), known);
}

std::string cell_screen_value(std::uint8_t cell, std::span<const std::uint8_t> value, const Knowledge& known) {
  return screen_text(cell_entry(cell), value, known);
}

std::string address_screen_value(std::uint8_t address, std::uint8_t value, const Knowledge& known) {
  return screen_text(address_entry(address), std::span<const std::uint8_t>(&value, 1), known);
}

std::string disconnected_sensor_time(std::uint8_t rest, std::uint8_t units) {
  if (units == 0) return "none";
  const float seconds = static_cast<float>(units - 1) * 5.12f + static_cast<float>(rest == 0 ? 256 : rest) * 0.02f;
  return significant(seconds, 4) + " s";
}

std::optional<std::uint8_t> stored_at(std::uint8_t cell) {
  switch (cell) {
    case Memory::kMaxOpeningCell: return Memory::kMaxOpening;
    case Memory::kMinOpeningCell: return Memory::kMinOpening;
    default: return std::nullopt;
  }
}

std::string cell_write_meaning(std::uint8_t cell, std::uint8_t value, const Knowledge& known) {
  auto e = cell_entry(cell);
  if (!e) return {};
  switch (e->coding) {
    case Coding::watch: return e->name + ": " + (value == 1 ? "switch on" : value == 0 ? "switch off" : hex(value));
    case Coding::command:
      return e->name + ": " +
             (value == Memory::kCommandValue ? "carry out" : hex(value) + ", which only 5 carries out");
    default: return meaning(e, std::span<const std::uint8_t>(&value, 1), known);
  }
}

// Keeps the raw byte of the three type cells that later conversions depend on, without a range
// check, and ignores other cells. The pointer must not be null for those three.
void learn_cell(std::uint8_t cell, std::uint8_t value, Knowledge* known) {
  switch (cell) {
    case Memory::kIgnition: known->ignition = value; break;
    case Memory::kTpsType: known->tps_type = value; break;
    case Memory::kLambdaType: known->lambda_type = value; break;
    default: break;
  }
}

// Must cover the same cells as learn_cell(): one missing here would keep an outdated type after an
// uncertain write. An emptied type makes speeds fall back to hex until the cell is seen again.
void forget_cell(std::uint8_t cell, Knowledge* known) {
  switch (cell) {
    case Memory::kIgnition: known->ignition.reset(); break;
    case Memory::kTpsType: known->tps_type.reset(); break;
    case Memory::kLambdaType: known->lambda_type.reset(); break;
    default: break;
  }
}

// Both the cell and the command value must match; any other byte written to the erase cell leaves
// the learned types standing.
bool erases_configuration(std::uint8_t cell, std::uint8_t value) {
  return cell == Memory::kEepromErase && value == Memory::kCommandValue;
}

}  // namespace trace
