// A live-data block as the car's quantities, and the columns in which the CSV and the plot show
// them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "pc/machine_time.h"
#include "trace/quantities.h"
#include "unit/engine.h"

namespace trace {

// One live-data block: when it was asked for and when its last byte came, on which port, its
// nine bytes and their values. A value that needs a type the session has not shown yet is empty.
struct LiveSample {
  pc::Micros at{0}, last{0};
  int com = 0;
  unit::LiveBlock raw{};
  std::optional<double> lambda;  // V
  int lambda_code = 0;
  double tps = 0;                     // V
  std::optional<double> minimum_tps;  // V
  int zone = 0;
  std::optional<double> speed, speed_reference;             // rpm
  std::optional<int> screen_speed, screen_speed_reference;  // rpm, rounded as the screens round
  int actuator = 0, default_position = 0;
};

LiveSample decode_live(pc::Micros at, pc::Micros last, int com, const unit::LiveBlock& raw, const Knowledge& known);

// The plot's panels: one quantity each, with its unit.
enum class Panel { lambda, tps, speed, actuator, state };
struct PanelInfo {
  Panel panel;
  const char* title;
  const char* unit;  // "" for a plain number
};
extern const std::array<PanelInfo, 5> kPanels;

// The values of a live block in the order of the CSV's columns.
struct LiveColumn {
  const char* name;
  const char* unit;  // "" for a plain number
  int decimals;
  // The screens round it (engine speeds to the hundred); the CSV keeps the finer value and says
  // so in its header.
  bool unrounded;
  const char* needs;  // what must have been read for the value to be known; nullptr: nothing
  Panel panel;
  std::optional<double> (*value)(const LiveSample&);
  // The value as the parameter display prints it, without the unit ("0.45", "2000", "40");
  // empty when it cannot be known yet.
  std::string (*screen)(const LiveSample&);
};
extern const std::array<LiveColumn, 9> kLiveColumns;

}  // namespace trace
