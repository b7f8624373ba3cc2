// What the host's desktop libraries under SDL need told: on Linux, through the libraries SDL
// loads by itself (posix/desktop_libraries.cpp); Windows has neither need.
#pragma once

namespace pc::host {

// The ALSA library tells a host without a sound card on standard error, a line for each thing
// SDL tries while it looks for a device. Its handler is set before SDL loads it (the library
// stays loaded, so SDL gets the same one); a host without ALSA has nothing to quiet.
void quiet_sound_library();

// Xlib ends the process (status 1, a message of its own) when the connection to the X server
// breaks, unless its handler never returns. SDL loads Xlib by itself; where it did, `handler`
// is set through the library SDL loaded.
void on_lost_display(int (*handler)(void*));

}  // namespace pc::host
