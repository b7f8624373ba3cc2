// VIEWPAR: the parameter display and its gauges. The screen polls the unit's live-data block
// (0B 0B) and redraws only what changed: seven numeric fields, a lambda lamp column, an
// actuator column with its limit and default marks, an engine-speed dial and a graph of 25 TPS
// bars.
#pragma once

#include <cstdint>

namespace zedra {

// The live-data buffer: 0-8 the live block as received (lambda, lambda colour code, TPS,
// minimum TPS, zone, speed, speed reference, actuator position, default position); 9 the lit
// lamp and 10 the top TPS bar, derived; 11-20 read on entry (lambda type, TPS offset, the three
// TPS thresholds in bar units, ignition type, maximum and minimum actuator opening, TPS type,
// the offset used with TPS type 4).
extern std::uint8_t buffer_dati[25];
// Positions 0-10 as they were last drawn.
extern std::uint8_t buffer_dati_old[25];
// [0] the engine speed in rpm of this cycle, [1] the speed the needle was last drawn at.
extern std::uint32_t buffer_giri[2];
// 1 while the unit reports the default-position flag; the default mark is drawn only then.
extern std::uint8_t pseudo_default;

// The live parameter display (main-menu key "1", and Space in the configuration menu):
// returns on ESC, at once when a key is pressed during the reads on entry, or after the
// link-failure message or the time-out screen when the unit stops answering.
void VisualizzazioneParametri();
// Redraws live value indice (0-8) from buffer_dati: its field and its gauge. flag_dati 0 is
// the first drawing of a visit (no earlier mark is erased). Ends with colour yellow and solid
// blue fill.
void ScriviParametro(std::int16_t indice, std::int16_t flag_dati);
// The speed needle for buffer_giri[cella_buffer] in colour colore.
void DisegnaLancettaGiri(std::int16_t cella_buffer, std::int16_t colore);
// Paints TPS bars indice_in + 1 up to indice_fin: lit (aggiungi not 0) in their threshold
// colours with the top bar in the zone colour, or dark with their outlines.
void DisegnaBarreTPS(std::uint8_t indice_in, std::uint8_t indice_fin, std::int16_t aggiungi);
// Paints all 25 TPS bars in the zone colour (the TPS adapter type).
void BarreTPSAdapter();

}  // namespace zedra
