// SHARE: the saved graphics screen around a pop-up window, and the engine-speed conversion.
#pragma once

#include <cstdint>

namespace zedra {

// A saved screen: the whole graphics screen in four horizontal bands of equal height, from the
// top, one heap block each. The caller owns the array.
constexpr int bande_schermo = 4;

// Copies the screen into four new heap blocks in buf. When the heap cannot give a block the
// program closes graphics, writes the out-of-memory message at column 5, row 12 of the text
// screen and ends with exit code 1.
void save_screen(void* buf[bande_schermo]);
// Draws the four blocks back in place (replacing what is there), frees them and clears buf.
void restore_screen(void* buf[bande_schermo]);

// Engine speed in rpm from the unit's speed byte and the ignition type (0 four, 1 five, 2 six,
// 3 eight cylinders, 4 and 5 the coil types), rounded to the hundred; 0 for 0xFF (no speed).
std::uint16_t ConversioneGiri(std::uint8_t digitale, std::uint8_t n_cil);

}  // namespace zedra
