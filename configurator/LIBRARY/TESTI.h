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

// Shared by the screens: the hint under a screen that ESC leaves.
extern const char txt_premere_esc[];

// Parameter display (VIEWPAR): the field labels, 22 characters each, the caption over the
// actuator column and the message when the unit stops answering the threshold reads.
extern const char txt_campo_lambda[];
extern const char txt_campo_tps[];
extern const char txt_campo_minimo_tps[];
extern const char txt_campo_giri[];
extern const char txt_campo_riferimento_giri[];
extern const char txt_campo_posizione_attuatore[];
extern const char txt_campo_posizione_default[];
extern const char txt_posizione_motore[];
extern const char txt_errore_time_out[];

// Diagnosis menu (DIAGNOSI).
extern const char txt_diagnosi_sonda[];          // item 0: the sensor watch
extern const char txt_diagnosi_ricco[];          // item 1: the rich-mixture watch
extern const char txt_diagnosi_magro[];          // item 2: the lean-mixture watch
extern const char txt_diagnosi_cancellazione[];  // item 3, and the title of the clearing window
extern const char txt_diagnosi_disabilitato[];   // state of a watch that is off
extern const char txt_diagnosi_errore[];         // state of the sensor watch with a fault recorded
extern const char txt_diagnosi_colonna_voci[];   // column heading over the items
extern const char txt_diagnosi_colonna_stati[];  // column heading over the states
extern const char txt_diagnosi_esegui[];         // the confirmation bar of the clearing window

// File-management screen (main module): its two entries, the name prompt, the questions and
// the messages of the message box and of the cleared screen.
extern const char txt_file_salva[];
extern const char txt_file_carica[];
extern const char txt_file_inserisci_nome[];
extern const char txt_file_esiste[];            // the overwrite question, answered "s" / "n"
extern const char txt_file_accesso_negato[];
extern const char txt_file_conferma_cancella[];  // the delete question, answered "y" / "n"
extern const char txt_file_cancellazione_fallita[];

// Saved screens (SHARE): the heap cannot hold a copy of the screen.
extern const char txt_memoria_insufficiente[];

}  // namespace zedra
