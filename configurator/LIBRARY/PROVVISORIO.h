// PLACEHOLDER screen for the main-menu entries whose screens have not landed yet. Each such
// entry calls it from its own future module; it goes away with the last of them.
#pragma once

namespace zedra {

// Clears the graphics screen, shows titolo and "ESC" in the middle and waits for ESC.
void SchermataProvvisoria(const char* titolo);

}  // namespace zedra
