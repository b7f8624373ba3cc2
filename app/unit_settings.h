// The settings of a simulated unit as the programs take them: the unit's own (unit::Unit::apply),
// and replay=TRANSCRIPT[@COMn], which makes it answer as the unit recorded on port n of that
// transcript (COM1 when none is named). The transcript is a regular file, or a session folder
// (--record), which stands for its transcript.txt; anything else (a device, a FIFO) is refused
// before it is opened, since reading one may never end.
#pragma once

#include <string>
#include <string_view>

#include "pc/result.h"
#include "unit/unit.h"

namespace app {

// The settings as every program's help lists them, from one table: "  customer=N" and its
// help beside it, continued below it.
[[nodiscard]] std::string unit_settings_list();

// Applies the setting; fails when it is not one or its value is bad, and then nothing changes.
// What the user is to be told at once: for a replay, what it holds and what fills the rest;
// empty for any other setting.
pc::Result<std::string> apply_unit_setting(unit::Unit& unit, std::string_view setting);

// The host file a setting reads, as it will read it: the transcript of a replay (a session
// folder's transcript.txt), the file of mem=; empty for a setting that reads none.
[[nodiscard]] std::string unit_setting_input(std::string_view setting);

}  // namespace app
