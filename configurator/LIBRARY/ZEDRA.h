// The main module: start-up, the main menu and its keys, the hardware-version query, the volts
// conversion and the file-management screen.
#pragma once

#include <cstdint>

namespace zedra {

// The directory the graphics interface loads its driver and fonts from.
extern const char* video[1];
// Main-menu entry texts; the third (the software configuration menu) is never shown.
extern const char* menu_gen[5];
// Hardware version of the unit, 0 when the query failed.
extern std::uint32_t hw_ver;

// The program: connects to the unit in text mode, starts graphics, runs the main menu until
// "Q", disconnects. Returns 0 after the orderly stop; fatal start-up failures end it with exit
// code 1.
int main();
// Draws the whole main-menu screen.
void DisegnaMenuIniziale();
// Asks the unit for its hardware version and sets hw_ver (0 after 21 waits that ran out or
// four refusals in a row).
void ChiediHWV();
// Start-up message on the text screen: s at column 5, row 12, the key prompt at row 14; waits
// for a key.
void MessaggioErrore(const char* s);
// Volts from an 8-bit analogue reading: reading * 5 / 256.
float ConversioneDigitaleAnalogica(std::uint8_t digitale);
// The file-management screen (main-menu key "4"): "1" saves the unit's configuration to a typed
// name, "2" opens the browser to load or delete a file; returns on ESC.
void GestioneFile();
// The name entry in the message box after the prompt s: letters and "_", digits after the
// first character, at most eight. 1 when Enter confirmed a name (nome then holds it with
// ".zdr"), else 0.
std::int16_t InserisciNome(const char* s);

// Tests only: puts the module's globals back to their values at program start.
void StatoInizialeZedra();

}  // namespace zedra
