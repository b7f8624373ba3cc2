// The user-visible texts that differ between the language builds. Each build links exactly one
// table (TESTI_IT.cpp or TESTI_EN.cpp) defining every text named here; a text left out of a
// table is a link error of that build.
#pragma once

namespace zedra {

// Start-up (main module).
extern const char txt_connessione_in_corso[];     // shown while the unit is looked for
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
extern const char txt_file_esiste[];  // the overwrite question, answered "s" / "n"
extern const char txt_file_accesso_negato[];
extern const char txt_file_conferma_cancella[];  // the delete question, answered "y" / "n"
extern const char txt_file_cancellazione_fallita[];

// Car configuration menu (CONFINST): the column headings, the numeric prompts with their
// ranges, and the square-wave editor's window, choices, field titles, picture title and
// labels. The item titles and option texts are the tables menu_conf and opzioni, defined
// with these texts (LIBRARY/CONFINST.h).
extern const char txt_conf_colonna_voci[];
extern const char txt_conf_colonna_valori[];
extern const char txt_valore[];           // items 3 and 19
extern const char txt_valore_0_1_s[];     // item 4
extern const char txt_valore_0_5_1_s[];   // item 5 and the two wave times
extern const char txt_valore_5_1275_s[];  // item 9
extern const char txt_valore_0_5_v[];     // items 12 and 14
extern const char txt_valore_20_240[];    // items 11, 13 and 16
extern const char txt_valore_0_240[];     // items 15 and 20
extern const char txt_valore_0_600_s[];   // the disconnected-sensor time
extern const char txt_valore_1_255[];     // the number of waves
extern const char txt_onda_emulazione[];
extern const char txt_onda_costruzione[];
extern const char txt_onda_campo_alto[];
extern const char txt_onda_campo_basso[];
extern const char txt_onda_campo_sconnessa[];
extern const char txt_onda_campo_numero[];
extern const char txt_onda_generata[];
extern const char txt_onda_tempo_alto[];
extern const char txt_onda_tempo_basso[];
extern const char txt_onda_tempo_sconnessa[];
extern const char txt_onda_numero_impulsi[];

// Saved screens (SHARE): the heap cannot hold a copy of the screen.
extern const char txt_memoria_insufficiente[];

}  // namespace zedra
