// VIEWPAR: the parameter display.
#include "LIBRARY/VIEWPAR.h"

#include "LIBRARY/PROVVISORIO.h"
#include "LIBRARY/ZEDRA.h"

namespace zedra {

// PLACEHOLDER: stands in for the parameter display until its own code lands.
void VisualizzazioneParametri() { SchermataProvvisoria(menu_gen[0]); }

}  // namespace zedra
