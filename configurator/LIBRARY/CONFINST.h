// CONFINST: the vehicle configuration.
#pragma once

#include <cstdint>

namespace zedra {

// The vehicle configuration menu (main-menu key "2"): 1 when reading the configuration from
// the unit failed, 0 when left with ESC.
std::int16_t MenuDiConfigurazioneIstallatore();

}  // namespace zedra
