// The few ways the decoder's outputs write numbers: a byte as 0x3A, bytes as "82 3A BC", a
// number with a fixed count of decimals or as the screens print it, a wall-clock time in UTC or
// in local time.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace trace {

std::string hex(std::uint8_t b);                            // "0x3A"
std::string hex_bytes(const std::vector<std::uint8_t>& v);  // "82 3A BC"
std::string fixed(double v, int decimals);                  // "0.500"
// At most `digits` significant digits, trailing zeros and point dropped ("0.5", "1", "5.1",
// "6.12"), of a value the tool's screens compute in single precision: the form they print.
std::string significant(float v, int digits);
// ISO 8601 with milliseconds: "2027-01-05T09:14:03.250Z".
std::string utc_text(std::chrono::system_clock::time_point t);
// In the local time zone (TZ): "2027-01-05 10:14:03 CET", and the time of day alone, "10:14:03".
std::string local_date_time(std::chrono::system_clock::time_point t);
std::string local_time_of_day(std::chrono::system_clock::time_point t);

}  // namespace trace
