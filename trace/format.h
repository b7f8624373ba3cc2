// The few ways the decoder's outputs write numbers: a byte as 0x3A, bytes as "82 3A BC", a
// number with a fixed count of decimals, a wall-clock time in UTC.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace trace {

std::string hex(std::uint8_t b);                            // "0x3A"
std::string hex_bytes(const std::vector<std::uint8_t>& v);  // "82 3A BC"
std::string fixed(double v, int decimals);                  // "0.500"
// ISO 8601 with milliseconds: "2027-01-05T09:14:03.250Z".
std::string utc_text(std::chrono::system_clock::time_point t);

}  // namespace trace
