// Machine time: microseconds since the virtual PC was switched on.
#pragma once

#include <chrono>
#include <cstdint>

namespace pc {

using Micros = std::chrono::microseconds;
using Millis = std::chrono::milliseconds;

// A machine time in milliseconds, its microseconds as the fraction, as the transcript and the tone
// log print it.
inline double to_ms(Micros t) { return static_cast<double>(t.count()) / 1000.0; }

}  // namespace pc
