// Texts of the English build.
#include "LIBRARY/CONFINST.h"
#include "LIBRARY/TESTI.h"

namespace zedra {

// Supplies the English wording of the configurator: messages, menu lines, field labels, prompts,
// and the two tables that name the configuration items and their options. There is no logic here;
// the drawing code takes the strings by name through TESTI.h. The Italian file defines the same
// names, so a build links one of the two, and a text added here is needed there as well.
const char txt_connessione_in_corso[] = "CONNECTING TO UNIT, WAIT ....";
const char txt_impossibile_connettersi[] = "Impossible to connect.....\n";
const char txt_modo_grafico_fallito[] = "IMPOSSIBLE TO INITIALIZE GRAPHIC MODE";
const char txt_premere_un_tasto[] = "Press any key to continue";

const char txt_titolo_menu[] = "SELF-ADJUSTING LAMBDA SENSOR";
const char txt_menu_parametri[] = "PARAMETER DISPLAY";
const char txt_menu_configurazione_vettura[] = "CAR CONFIGURATION MENU";
const char txt_menu_configurazione_software[] = "SOFTWARE CONFIGURATION MENU";
const char txt_menu_diagnosi[] = "DIAGNOSIS MENU";
const char txt_menu_gestione_file[] = "FILE MANAGEMENT";
// The key to press is spelled out inside the text, as in the numbered file entries below, so a
// change of key also means a change of wording in both languages.
const char txt_uscita[] = " Q. QUIT";

const char txt_premere_esc[] = "Press <ESC> to quit";

// The seven field labels are padded to 22 characters. DisegnaSchermo starts them at x = 32 and the
// default font is 8 pixels wide, so they end at 32 + 22 * 8 = 208, just where ScriviCampo puts the
// value. A longer label would run under it.
const char txt_campo_lambda[] = "LAMBDA ............ = ";
const char txt_campo_tps[] = "TPS ............... = ";
const char txt_campo_minimo_tps[] = "MINIMUM TPS ....... = ";
const char txt_campo_giri[] = "RPM ............... = ";
const char txt_campo_riferimento_giri[] = "RPM REFERENCE ..... = ";
const char txt_campo_posizione_attuatore[] = "ACTUATOR POSITION . = ";
const char txt_campo_posizione_default[] = "DEFAULT POSITION .. = ";
const char txt_posizione_motore[] = "MOTOR POSITION";
const char txt_errore_time_out[] = "TIME_OUT ERROR";

const char txt_diagnosi_sonda[] = "SENSOR NOT WORKING";
const char txt_diagnosi_ricco[] = "TOO LONG ON RICH MIXTURE";
const char txt_diagnosi_magro[] = "TOO LONG ON LEAN MIXTURE";
const char txt_diagnosi_cancellazione[] = "DIAGNOSIS DELETION";
const char txt_diagnosi_disabilitato[] = "DISABLED";
const char txt_diagnosi_errore[] = "ERROR";
const char txt_diagnosi_colonna_voci[] = "DIAGNOSIS TIME";
const char txt_diagnosi_colonna_stati[] = "DIAGNOSIS";
// The option table holds its own copy of this wording in the EEPROM row, so a new wording has to
// be entered twice.
const char txt_diagnosi_esegui[] = "RUN DELETION";

const char txt_file_salva[] = "1. SAVE CONFIGURATION TO FILE";
const char txt_file_carica[] = "2. LOAD CONFIGURATION FROM FILE";
const char txt_file_inserisci_nome[] = "ENTER FILE NAME: ";
const char txt_file_esiste[] = "FILE EXISTS ALREADY, DO YOU WANT TO OVERWRITE: [S/N]";
const char txt_file_accesso_negato[] = "IMPOSSIBLE TO ACCESS THE FILE, ACCESS DENIED";
const char txt_file_conferma_cancella[] = "ARE YOU SURE YOU WANT TO DELETE THE FILE [Y/N]";
const char txt_file_cancellazione_fallita[] = "IMPOSSIBLE TO DELETE THE FILE";

const char txt_conf_colonna_voci[] = "TYPE OF CONFIGURATION";
const char txt_conf_colonna_valori[] = "SELECTION ACTIVE";
const char txt_valore[] = "ENTER A VALUE";
// The limits in this and the following prompts are plain words: changing one here does not change
// which values are accepted.
const char txt_valore_0_1_s[] = "ENTER A VALUE [0 - 1 s]";
const char txt_valore_0_5_1_s[] = "ENTER A VALUE [0 - 5.1 s]";
const char txt_valore_5_1275_s[] = "ENTER A VALUE [5 - 1275 s]";
const char txt_valore_0_5_v[] = "ENTER A VALUE [0 - 5 V]";
const char txt_valore_20_240[] = "ENTER A VALUE [20 - 240]";
const char txt_valore_0_240[] = "ENTER A VALUE [0 - 240]";
const char txt_valore_0_600_s[] = "ENTER A VALUE [0 - 600 s]";
const char txt_valore_1_255[] = "ENTER A VALUE [1 - 255]";
const char txt_onda_emulazione[] = "SQUARE WAVE EMULATION";
const char txt_onda_costruzione[] = "WAVE CONSTRUCTION";
const char txt_onda_campo_alto[] = "HIGH LEVEL DURATION";
const char txt_onda_campo_basso[] = "LOW LEVEL DURATION";
const char txt_onda_campo_sconnessa[] = "DISCONNECTED SENSOR DURATION";
const char txt_onda_campo_numero[] = "WAVE NUMBER BEFORE DISCONNECTED SENSOR";
const char txt_onda_generata[] = "GENERATED SQUARE WAVE";
const char txt_onda_tempo_alto[] = "HIGH TIME [Sec] = ";
const char txt_onda_tempo_basso[] = "LOW TIME [Sec] = ";
const char txt_onda_tempo_sconnessa[] = "DISCONNECTED SENSOR TIME [Sec] = ";
const char txt_onda_numero_impulsi[] = "IMPULSE NUMBER BEFORE DISCONNECTED SENSOR = ";

// Item i owns the eight strings of opzioni from 8 * i on, so both tables must keep the same order.
// TYPE OF TPS is item 6, its options start at 48, and 48 + 3 is SWITCH 12-0 V, which VIEWPAR knows
// as tps_switch_inverso. Options can be reworded but not moved, since VIEWPAR compares the index
// with the type read from the unit. One string too many fails to compile; one too few silently
// leaves a null pointer at the end.
const char* const menu_conf[voci_conf] = {
    "TYPE OF IGNITION",
    "RPM SIGNAL TYPE",
    "TYPE OF CHANGE PETROL-GAS",
    "RPM REFERENCE FOR CHANGE",
    "OVERLAP TIME",
    "AUTOMATIC PRIMER TIMING",
    "TYPE OF TPS",
    "INDICATOR SENSOR TYPE",
    "TYPE OF LAMBDA SENSOR",
    "SENSOR READING DELAY",
    "TYPE OF EMULATION",
    "MAXIMUM SUNK POSITION",
    "TPS FOR MAXIMUM SUNK",
    "MAXIMUM ACTUATOR OPENING",
    "TPS TO RELEASE ACTUATOR OPENING",
    "MINIMUM ACTUATOR OPENING",
    "FIXED DEFAULT POSITION",
    "EEPROM DELETION",
    "CUT-OFF",
    "MINIMUM RPM FOR CUT-OFF",
    "ACTUATOR POSITION IN CUT-OFF",
};

// Eight slots an item.
// clang-format off
const char* const opzioni[voci_conf * slot_opzioni] = {
    "4 CYLINDERS", "5 CYLINDERS", "6 CYLINDERS", "8 CYLINDERS", "COILPACK", "ONE COIL FOR CYLINDER", "", "",
    "STANDARD", "WEAK SIGNAL", "", "", "", "", "", "",
    "DECELERATION", "ACCELERATION", "STRTS ON GAS MODE", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "LINEAR 0-5 V", "LINEAR 5-0 V", "SWITCH  0-12 V", "SWITCH  12-0 V", "MONO BOSCH", "TPS ADAPTER", "", "",
    "ZANTO MERIX", "A.E.B.", "0-90 OHM", "", "", "", "", "",
    "SENSOR 0-1 V", "SENSOR 0-5 V TYPE A", "SENSOR 0-5 V TYPE B", "SENSOR 5-0 V TYPE A", "SENSOR 5-0 V TYPE B",
    "SENSOR 0.8-1.6 V", "", "",
    "", "", "", "", "", "", "", "",
    "DISCONNECTED SENSOR", "GROUND", "SQUARE WAVE", "", "", "", "", "",
    "OFF", "", "", "", "", "", "", "",
    " ------ ", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "OFF", "", "", "", "", "", "", "",
    "", "RUN DELETION", "", "", "", "", "", "",
    "OFF", "ON", "", "", "", "", "", "",
    " ------ ", "", "", "", "", "", "", "",
    " ------ ", "", "", "", "", "", "", "",
};
// clang-format on

const char txt_memoria_insufficiente[] = "Error: Insufficient Memory";

}  // namespace zedra
