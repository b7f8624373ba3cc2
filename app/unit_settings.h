// The settings of a simulated unit as the programs take them: the unit's own (unit::Unit::apply),
// and replay=TRANSCRIPT[@COMn], which makes it answer as the unit recorded on port n of that
// transcript (COM1 when none is named).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "unit/unit.h"

namespace app {

// The settings as every program's help lists them, from one table: "  customer=N" and its
// help beside it, continued below it.
std::string unit_settings_list();

// An error text when the setting is not one or its value is bad; then nothing changes.
[[nodiscard]] std::optional<std::string> apply_unit_setting(unit::Unit& unit, std::string_view setting);

}  // namespace app
