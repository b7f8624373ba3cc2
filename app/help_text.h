// The layout of the programs' --help: a name (an option, a setting) with its help beside it,
// continued below it at the same column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// "  NAMES" padded to `column` (one space at least), then the help's lines, apart by "\n", each
// after the first indented to `column`; every line ends with "\n".
std::string help_entry(const std::string& names, std::string_view help, std::size_t column);

}  // namespace app
