#include "pc/display/message_box.h"

#include <SDL.h>

namespace pc {

bool show_error_box(const std::string& title, const std::string& message) {
  // No SDL subsystem needs to be started for it: SDL opens the box on the desktop's own.
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace pc
