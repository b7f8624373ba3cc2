// DIAGNOSI: the diagnosis menu. The unit watches three faults of the lambda control (cells
// 0x41 to 0x43); each watch can be switched on or off, and the unit's diagnosis record can be
// cleared (cell 0x40).
#pragma once

#include <cstdint>

namespace zedra {

// Rows of the menu: the three watches and the clearing entry.
constexpr int voci_diagnosi = 4;

// The item texts, in menu order.
extern const char* menu_diagnosi[voci_diagnosi];
// The state text shown beside each item: disabled, "OK" or, for the sensor watch only, error;
// the clearing entry shows the empty string.
extern const char* menu_attuale[voci_diagnosi];
// 1 while the watch of item 0-2 is on, 0 while it is off; entry 3 stays 0.
extern std::int8_t stato[voci_diagnosi];

// The diagnosis menu (main-menu key "3"): reads the three watches, lists them, switches a
// watch on Enter, clears the record on Enter on the last row after confirmation; returns on
// ESC with the fill set to solid blue.
void MenuDiDiagnosi();
// Moves the highlight from row pos_bar_old to row pos_bar and writes all four rows again.
void DisegnaItemDiagnosi(std::uint8_t pos_bar, std::uint8_t pos_bar_old);
// The confirmation window of the clearing: Enter tells the unit to clear its diagnosis
// record, ESC leaves without sending anything, any other key beeps. 0 when the unit
// acknowledged the clearing, 1 when it was not sent or not acknowledged.
std::int16_t FinestraCancellazione();

}  // namespace zedra
