// Machine time: microseconds since the virtual PC was switched on.
#pragma once

#include <chrono>
#include <cstdint>

namespace pc {

using Micros = std::chrono::microseconds;
using Millis = std::chrono::milliseconds;

// Whole milliseconds of a machine time, as the transcript and the tone log print them.
inline double to_ms(Micros t) { return static_cast<double>(t.count()) / 1000.0; }

}  // namespace pc
