// The settings of a simulated unit as the programs take them: the unit's own (unit::Unit::apply),
// and replay=TRANSCRIPT[@COMn], which makes it answer as the unit recorded on port n of that
// transcript (COM1 when none is named).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "unit/unit.h"

namespace app {

// An error text when the setting is not one or its value is bad; then nothing changes. A replay
// puts in *said what it holds and what fills the rest, for the user to be told at once.
std::optional<std::string> apply_unit_setting(unit::Unit& unit, std::string_view setting, std::string* said);

}  // namespace app
