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

// The engine-speed constant K of an ignition type: 24000 for five cylinders (1), 20000 for six
// (2), 15000 for eight (3), 30000 for four and the coil types. The unit's speed byte is about
// K / rpm * 3.9, K times the number of cylinders being the same for every engine.
unsigned CostanteGiri(std::uint8_t n_cil);
// Engine speed in rpm from the unit's speed byte and the ignition type (0 four, 1 five, 2 six,
// 3 eight cylinders, 4 and 5 the coil types), rounded to the hundred; 0 for 0xFF (no speed).
std::uint16_t ConversioneGiri(std::uint8_t digitale, std::uint8_t n_cil);

// A pop-up window: the box (x1, y1)-(x2, y2) filled with fondo, framed twice in cornice (on
// its edge and 2 pixels inside).
void FinestraIncorniciata(int x1, int y1, int x2, int y2, int fondo, int cornice);
// A title centred on (x, y) in the current colour, underlined from x1 to x2 at y_linea; the text
// justification is left centred both ways.
void TitoloSottolineato(const char* titolo, int x, int y, int x1, int x2, int y_linea);

}  // namespace zedra
