// DIAGNOSI: the diagnosis menu.
#pragma once

namespace zedra {

// The diagnosis menu (main-menu key "3"); returns on ESC.
void MenuDiDiagnosi();

}  // namespace zedra
