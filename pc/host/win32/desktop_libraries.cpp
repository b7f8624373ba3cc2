#include "pc/host/desktop_libraries.h"

namespace pc::host {

// SDL's Windows drivers print nothing of their own, and a lost desktop ends the window with
// SDL's quit event, which the window handles already.
void quiet_sound_library() {}

void on_lost_display(int (*)(void*)) {}

}  // namespace pc::host
