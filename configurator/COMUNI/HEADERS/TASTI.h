// Key codes as the keyboard delivers them, one byte at a time. An extended key arrives as
// tasto_esteso followed by its scan code.
#pragma once

namespace zedra {

constexpr int tasto_esteso = 0;
constexpr int tasto_backspace = 8;
constexpr int tasto_invio = 13;
constexpr int tasto_esc = 27;
constexpr int tasto_spazio = 32;
// Scan codes, the second byte of the extended keys.
constexpr int tasto_su = 72;
constexpr int tasto_giu = 80;

}  // namespace zedra
