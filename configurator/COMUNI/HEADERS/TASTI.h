// Key codes as the keyboard delivers them, one byte at a time. An extended key arrives as
// tasto_esteso followed by its scan code.
#pragma once

namespace zedra {

constexpr int tasto_esteso = 0;
constexpr int tasto_backspace = 8;
constexpr int tasto_invio = 13;
constexpr int tasto_esc = 27;
constexpr int tasto_spazio = 32;
// Scan codes, the second byte of the extended keys. Screens that read one byte at a time take
// them as they come, so the letters of the same codes ('H' 72, 'P' 80, 'S' 83 ...) act as the
// keys do there.
constexpr int tasto_f1 = 59;
constexpr int tasto_su = 72;
constexpr int tasto_pagina_su = 73;
constexpr int tasto_sinistra = 75;
constexpr int tasto_destra = 77;
constexpr int tasto_giu = 80;
constexpr int tasto_pagina_giu = 81;
constexpr int tasto_canc = 83;

}  // namespace zedra
