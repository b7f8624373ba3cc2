// DIAGNOSI: the diagnosis menu.
#include "LIBRARY/DIAGNOSI.h"

#include "LIBRARY/PROVVISORIO.h"
#include "LIBRARY/ZEDRA.h"

namespace zedra {

// PLACEHOLDER: stands in for the diagnosis menu until its own code lands.
void MenuDiDiagnosi() { SchermataProvvisoria(menu_gen[3]); }

}  // namespace zedra
