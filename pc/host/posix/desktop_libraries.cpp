#include "pc/host/desktop_libraries.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace pc::host {

namespace {
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}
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
