// VIEWPAR: the parameter display and its gauges.
#pragma once

namespace zedra {

// The live parameter display (main-menu key "1"); returns on ESC.
void VisualizzazioneParametri();

}  // namespace zedra
