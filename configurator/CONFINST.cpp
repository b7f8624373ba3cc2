// CONFINST: the vehicle configuration.
#include "LIBRARY/CONFINST.h"

#include "LIBRARY/PROVVISORIO.h"
#include "LIBRARY/ZEDRA.h"

namespace zedra {

// PLACEHOLDER: stands in for the vehicle configuration menu until its own code lands.
std::int16_t MenuDiConfigurazioneIstallatore() {
  SchermataProvvisoria(menu_gen[1]);
  return 0;
}

}  // namespace zedra
