// The user-visible texts that differ between the language builds. Each build links exactly one
// table (TESTI_IT.cpp or TESTI_EN.cpp) defining every text named here; a text left out of a
// table is a link error of that build.
#pragma once

namespace zedra {

// Start-up (main module).
extern const char txt_connessione_in_corso[];    // shown while the unit is looked for
extern const char txt_impossibile_connettersi[];  // no serial port answered the probe
extern const char txt_modo_grafico_fallito[];     // graphics could not be started
extern const char txt_premere_un_tasto[];         // key prompt under the start-up messages

// Main menu.
extern const char txt_titolo_menu[];
extern const char txt_menu_parametri[];
extern const char txt_menu_configurazione_vettura[];
extern const char txt_menu_configurazione_software[];
extern const char txt_menu_diagnosi[];
extern const char txt_menu_gestione_file[];
extern const char txt_uscita[];

// Saved screens (SHARE): the heap cannot hold a copy of the screen.
extern const char txt_memoria_insufficiente[];

}  // namespace zedra
