#include "pc/display/keymap.h"

#include "pc/keyboard.h"

namespace pc {

namespace {

// Scan codes that exist only as shifted, ctrl or alt variants.
constexpr std::uint8_t kShiftTab = 15;
constexpr std::uint8_t kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118, kCtrlHome = 119,
                       kCtrlPgUp = 132;

struct CursorKey {
  SDL_Keycode key;
  SDL_Keycode keypad;  // the same key on the keypad with num lock off
  std::uint8_t scan;
  std::uint8_t ctrl_scan;  // 0: ctrl gives the plain scan code
};

constexpr CursorKey kCursorKeys[] = {
    {SDLK_UP, SDLK_KP_8, scan::up, 0},
    {SDLK_DOWN, SDLK_KP_2, scan::down, 0},
    {SDLK_LEFT, SDLK_KP_4, scan::left, kCtrlLeft},
    {SDLK_RIGHT, SDLK_KP_6, scan::right, kCtrlRight},
    {SDLK_HOME, SDLK_KP_7, scan::home, kCtrlHome},
    {SDLK_END, SDLK_KP_1, scan::end, kCtrlEnd},
    {SDLK_PAGEUP, SDLK_KP_9, scan::pgup, kCtrlPgUp},
    {SDLK_PAGEDOWN, SDLK_KP_3, scan::pgdn, kCtrlPgDn},
    {SDLK_INSERT, SDLK_KP_0, scan::ins, 0},
    {SDLK_DELETE, SDLK_KP_PERIOD, scan::del, 0},
};

constexpr SDL_Keycode kFunctionKeys[] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5,
                                         SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10};

}  // namespace

std::optional<DosKey> dos_key(SDL_Keycode key, std::uint16_t modifiers) {
  const bool shift = modifiers & KMOD_SHIFT, ctrl = modifiers & KMOD_CTRL, alt = modifiers & KMOD_ALT;
  const bool num_lock = modifiers & KMOD_NUM;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return DosKey{false, 13};
    case SDLK_ESCAPE: return DosKey{false, 27};
    case SDLK_BACKSPACE: return DosKey{false, 8};
    case SDLK_TAB: return shift ? DosKey{true, kShiftTab} : DosKey{false, 9};
    default: break;
  }
  for (int i = 0; i < 10; ++i) {
    if (key != kFunctionKeys[i]) continue;
    std::uint8_t first = alt ? kAltF1 : ctrl ? kCtrlF1 : shift ? kShiftF1 : scan::f1;
    return DosKey{true, static_cast<std::uint8_t>(first + i)};
  }
  for (const CursorKey& k : kCursorKeys) {
    if (key != k.key && (key != k.keypad || num_lock)) continue;
    return DosKey{true, ctrl && k.ctrl_scan ? k.ctrl_scan : k.scan};
  }
  return std::nullopt;
}

}  // namespace pc
