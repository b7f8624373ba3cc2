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

const char txt_memoria_insufficiente[] = "Error: Insufficient Memory";

}  // namespace zedra
