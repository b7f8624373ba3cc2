#include "pc/host/desktop_libraries.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace pc::host {

namespace {
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);
XErrorHandlerFn g_x_error_before = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_x_error_before ? g_x_error_before(display, error) : 0;
}
}  // namespace

void quiet_sound_library() {
  static const bool quieted = [] {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set_handler = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
    return set_handler && set_handler(&ignore_alsa_message) == 0;
  }();
  (void)quieted;
}

void on_lost_display(int (*handler)(void*)) {
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  using Handler = int (*)(void*);
  auto set_handler = reinterpret_cast<Handler (*)(Handler)>(::dlsym(xlib, "XSetIOErrorHandler"));
  if (set_handler) set_handler(handler);
  ::dlclose(xlib);
}

void pass_over_wake_ups_to_closed_windows() {
  // Loaded here if SDL has not loaded it yet, and left loaded: the handler is the library's
  // state, which SDL's own load then shares.
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY);
  if (!xlib) return;
  auto set_handler = reinterpret_cast<XErrorHandlerFn (*)(XErrorHandlerFn)>(::dlsym(xlib, "XSetErrorHandler"));
  if (set_handler) {
    const XErrorHandlerFn before = set_handler(&on_x_error);
    if (before != &on_x_error) g_x_error_before = before;
  }
}

void skip_library_clean_up_at_exit() {
  ::on_exit(
      [](int status, void*) {
        std::fflush(nullptr);
        ::_exit(status);
      },
      nullptr);
}

void park_thread() {
  for (;;) ::pause();
}

}  // namespace pc::host
