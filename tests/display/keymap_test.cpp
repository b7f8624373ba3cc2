/*
 * Checks the translation of an SDL key code and its modifier mask into the key a DOS program would
 * read, without opening a window or sending events. One table pairs each input with its expected
 * answer, and a single loop passes the rows to the translation function. The rows share no state,
 * so their order doesn't matter.
 */
#include "pc/display/keymap.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

namespace {

using pc::DosKey;

TEST(Keymap, KeysThatTypeNoCharacter) {
  struct Case {
    SDL_Keycode key;
    // An SDL bit mask that carries lock states as well as held keys, so a row can combine bits or
    // set num lock alone.
    std::uint16_t modifiers;
    // The flag is true for an extended key, whose number is a scan code, and false for a plain
    // character code; nullopt means the press gives no key here.
    std::optional<DosKey> expected;
  };
  // Function keys count up from a base for each modifier: F5 is 59 + 4 = 63, and F3 with alt is
  // 104 + 2 = 106, where shift alone would give 84 + 2 = 86.
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, DosKey{false, 13}},
      {SDLK_KP_ENTER, KMOD_NUM, DosKey{false, 13}},
      {SDLK_ESCAPE, KMOD_NONE, DosKey{false, 27}},
      {SDLK_BACKSPACE, KMOD_NONE, DosKey{false, 8}},
      {SDLK_TAB, KMOD_NONE, DosKey{false, 9}},
      {SDLK_TAB, KMOD_LSHIFT, DosKey{true, 15}},
      {SDLK_UP, KMOD_NONE, DosKey{true, 72}},
      {SDLK_DOWN, KMOD_NONE, DosKey{true, 80}},
      {SDLK_LEFT, KMOD_NONE, DosKey{true, 75}},
      {SDLK_RIGHT, KMOD_NONE, DosKey{true, 77}},
      {SDLK_PAGEUP, KMOD_NONE, DosKey{true, 73}},
      {SDLK_PAGEDOWN, KMOD_NONE, DosKey{true, 81}},
      {SDLK_HOME, KMOD_NONE, DosKey{true, 71}},
      {SDLK_END, KMOD_NONE, DosKey{true, 79}},
      {SDLK_INSERT, KMOD_NONE, DosKey{true, 82}},
      {SDLK_DELETE, KMOD_NONE, DosKey{true, 83}},
      {SDLK_F1, KMOD_NONE, DosKey{true, 59}},
      {SDLK_F5, KMOD_CAPS, DosKey{true, 63}},
      {SDLK_F10, KMOD_NONE, DosKey{true, 68}},
      {SDLK_F1, KMOD_RSHIFT, DosKey{true, 84}},
      {SDLK_F2, KMOD_LCTRL, DosKey{true, 95}},
      {SDLK_F10, KMOD_LALT, DosKey{true, 113}},
      {SDLK_F3, KMOD_LALT | KMOD_LSHIFT, DosKey{true, 106}},  // alt wins, as in the BIOS
      // Shift does not change the cursor keys; ctrl changes some of them.
      {SDLK_UP, KMOD_LSHIFT, DosKey{true, 72}},
      {SDLK_UP, KMOD_LCTRL, DosKey{true, 72}},
      {SDLK_LEFT, KMOD_RCTRL, DosKey{true, 115}},
      {SDLK_RIGHT, KMOD_LCTRL, DosKey{true, 116}},
      {SDLK_END, KMOD_LCTRL, DosKey{true, 117}},
      {SDLK_PAGEDOWN, KMOD_LCTRL, DosKey{true, 118}},
      {SDLK_HOME, KMOD_LCTRL, DosKey{true, 119}},
      {SDLK_PAGEUP, KMOD_LCTRL, DosKey{true, 132}},
      // The keypad is the cursor block while num lock is off; with it on, it types digits.
      {SDLK_KP_8, KMOD_NONE, DosKey{true, 72}},
      {SDLK_KP_3, KMOD_NONE, DosKey{true, 81}},
      {SDLK_KP_0, KMOD_NONE, DosKey{true, 82}},
      {SDLK_KP_PERIOD, KMOD_NONE, DosKey{true, 83}},
      {SDLK_KP_8, KMOD_NUM, std::nullopt},
      {SDLK_KP_PERIOD, KMOD_NUM, std::nullopt},
      // Characters arrive as text, modifier keys alone give nothing.
      {SDLK_a, KMOD_NONE, std::nullopt},
      {SDLK_a, KMOD_LSHIFT, std::nullopt},
      {SDLK_SPACE, KMOD_NONE, std::nullopt},
      {SDLK_1, KMOD_NONE, std::nullopt},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
      {SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
      {SDLK_F11, KMOD_NONE, std::nullopt},
  };
  for (const Case& c : cases) {
    // An empty result equals only nullopt, so a row expecting nothing fails on any key returned.
    auto got = pc::dos_key(c.key, c.modifiers);
    EXPECT_EQ(got, c.expected) << SDL_GetKeyName(c.key) << " with modifiers 0x" << std::hex << c.modifiers;
  }
}

}  // namespace
