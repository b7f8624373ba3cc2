// The DOS key codes of the keys that type no character: Enter, Esc, Backspace, Tab, the cursor
// and editing keys, the function keys. Characters (letters, digits, space, punctuation, with
// shift or the host's layout applied) arrive as text and become their code page 437 codes
// (pc/display/cp437.h).
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

namespace pc {

// One key as the keyboard buffer takes it: a code, or an extended key (0, then the scan code).
struct DosKey {
  bool extended;
  std::uint8_t code;
  bool operator==(const DosKey&) const = default;
};

// The key a key press gives, with its modifiers (SDL_Keymod bits); nothing for keys that type
// text or that a PC keyboard buffer does not see (shift, caps lock ...). As on a PC, shift, ctrl
// and alt give the function keys their own scan codes, ctrl does so for Left, Right, Home, End,
// PgUp and PgDn, shift does so for Tab, and the keypad is the cursor block while num lock is off.
[[nodiscard]] std::optional<DosKey> dos_key(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace pc
