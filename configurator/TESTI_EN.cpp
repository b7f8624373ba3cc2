// Texts of the English build.
#include "LIBRARY/TESTI.h"

namespace zedra {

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
const char txt_uscita[] = " Q. QUIT";

const char txt_premere_esc[] = "Press <ESC> to quit";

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
const char txt_diagnosi_esegui[] = "RUN DELETION";

const char txt_file_salva[] = "1. SAVE CONFIGURATION TO FILE";
const char txt_file_carica[] = "2. LOAD CONFIGURATION FROM FILE";
const char txt_file_inserisci_nome[] = "ENTER FILE NAME: ";
const char txt_file_esiste[] = "FILE EXISTS ALREADY, DO YOU WANT TO OVERWRITE: [S/N]";
const char txt_file_accesso_negato[] = "IMPOSSIBLE TO ACCESS THE FILE, ACCESS DENIED";
const char txt_file_conferma_cancella[] = "ARE YOU SURE YOU WANT TO DELETE THE FILE [Y/N]";
const char txt_file_cancellazione_fallita[] = "IMPOSSIBLE TO DELETE THE FILE";

const char txt_memoria_insufficiente[] = "Error: Insufficient Memory";

}  // namespace zedra
