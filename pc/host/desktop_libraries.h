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

// Xlib also ends the process (status 1, "X Error of failed request") on an error the X server
// reports for a request. SDL wakes its event wait from another thread by sending an event to
// the window, on a connection of its own; when the window has just been closed (at the end of
// a run, or when a window that drew through OpenGL is made again without it) the server may
// see the close first and refuse the wake-up as BadWindow. That error, and only that one, is
// passed over; any other goes to the handler there was before. Set before SDL's video starts
// (Xlib is loaded for it then): SDL puts back the handler it found there when its video stops,
// and only then closes its wake-up connection, which reports a refusal still on its way.
void pass_over_wake_ups_to_closed_windows();

// For that handler: the libraries' own clean-up at exit would wait for the connection the
// handler's thread holds, so the process's exit, once the program has ended in its own way,
// flushes the C library's streams and ends the process with its status at once.
void skip_library_clean_up_at_exit();
// Keeps the calling thread for good, doing nothing.
[[noreturn]] void park_thread();

}  // namespace pc::host
