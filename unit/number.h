// Numbers and lists in the settings of the simulated unit. Plain numbers are decimal, or
// hexadecimal after "0x"; cell numbers, addresses and memory bytes are hexadecimal without it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/result.h"

namespace unit {

// A decimal or "0x" hexadecimal number from lo to hi; fails saying why otherwise.
pc::Result<std::uint64_t> parse_number(std::string_view text, std::uint64_t lo, std::uint64_t hi);

// A byte in hexadecimal without "0x" (one or two digits); fails saying why otherwise.
pc::Result<std::uint8_t> parse_hex_byte(std::string_view text);

// `text` between double quotes, for the messages that name a setting as it was given. Built by
// appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a quote prepended with operator+.
[[nodiscard]] std::string quoted(std::string_view text);

// The comma-separated items of a list, empty items kept.
[[nodiscard]] std::vector<std::string_view> split_list(std::string_view text);

}  // namespace unit
