#include "pc/host/desktop_libraries.h"

#include <windows.h>

namespace pc::host {

// SDL's Windows drivers print nothing of their own, and a lost desktop ends the window with
// SDL's quit event, which the window handles already.
void quiet_sound_library() {}

void on_lost_display(int (*)(void*)) {}

void pass_over_wake_ups_to_closed_windows() {}

void skip_library_clean_up_at_exit() {}

void park_thread() {
  for (;;) ::Sleep(INFINITE);
}

}  // namespace pc::host
