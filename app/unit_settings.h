// The settings of a simulated unit as the programs take them: the unit's own (unit::Unit::apply),
// and replay=TRANSCRIPT[@COMn], which makes it answer as the unit recorded on port n of that
// transcript (COM1 when none is named). The transcript is a regular file, or a session folder
// (--record), which stands for its transcript.txt; anything else (a device, a FIFO) is refused
// before it is opened, since reading one may never end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "unit/unit.h"

namespace app {

// The settings as every program's help lists them, from one table: "  customer=N" and its
// help beside it, continued below it.
std::string unit_settings_list();

// An error text when the setting is not one or its value is bad; then nothing changes. A replay
// puts in *said what it holds and what fills the rest, for the user to be told at once.
[[nodiscard]] std::optional<std::string> apply_unit_setting(unit::Unit& unit, std::string_view setting,
                                                            std::string* said);

// The host file a setting reads, as it will read it: the transcript of a replay (a session
// folder's transcript.txt), the file of mem=; empty for a setting that reads none.
std::string unit_setting_input(std::string_view setting);

}  // namespace app
