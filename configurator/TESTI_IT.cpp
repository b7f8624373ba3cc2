// Texts of the Italian build.
#include "LIBRARY/TESTI.h"

namespace zedra {

const char txt_connessione_in_corso[] = "CONNESSIONE CON LA CENTRALINA, ATTENDERE ....";
const char txt_impossibile_connettersi[] = "Impossibile connettersi.....\n";
const char txt_modo_grafico_fallito[] = "IMPOSSIBILE INIZIALIZZARE LA MODALITA' GRAFICA";
const char txt_premere_un_tasto[] = "Premere un tasto per continuare";

const char txt_titolo_menu[] = "SONDA LAMBDA AUTOREGISTRANTE";
const char txt_menu_parametri[] = "VISUALIZZAZIONE PARAMETRI";
const char txt_menu_configurazione_vettura[] = "MENU DI CONFIGURAZIONE VETTURA";
const char txt_menu_configurazione_software[] = "MENU DI CONFIGURAZIONE SOFTWARE";
const char txt_menu_diagnosi[] = "MENU DI DIAGNOSI";
const char txt_menu_gestione_file[] = "GESTIONE FILE";
const char txt_uscita[] = " Q. USCITA";

const char txt_premere_esc[] = "Premere <ESC> per uscire";

const char txt_campo_lambda[] = "LAMBDA ............ = ";
const char txt_campo_tps[] = "TPS ............... = ";
const char txt_campo_minimo_tps[] = "MINIMO TPS ........ = ";
const char txt_campo_giri[] = "GIRI .............. = ";
const char txt_campo_riferimento_giri[] = "RIFERIMENTO GIRI .. = ";
const char txt_campo_posizione_attuatore[] = "POSIZIONE ATTUATORE = ";
const char txt_campo_posizione_default[] = "POSIZIONE DEFAULT   = ";
const char txt_posizione_motore[] = "POSIZIONE MOTORE";
const char txt_errore_time_out[] = "ERRORE DI TIME_OUT";

const char txt_diagnosi_sonda[] = "SONDA NON FUNZIONANTE";
const char txt_diagnosi_ricco[] = "TROPPO TEMPO IN RICCO";
const char txt_diagnosi_magro[] = "TROPPO TEMPO IN MAGRO";
const char txt_diagnosi_cancellazione[] = "CANCELLAZIONE DIAGNOSI";
const char txt_diagnosi_disabilitato[] = "DISABILITATO";
const char txt_diagnosi_errore[] = "ERRORE";
const char txt_diagnosi_colonna_voci[] = "TIPO DI DIAGNOSI";
const char txt_diagnosi_colonna_stati[] = "DIAGNOSI";
const char txt_diagnosi_esegui[] = "ESEGUI CANCELLAZIONE";

const char txt_file_salva[] = "1. SALVA CONFIGURAZIONE SU FILE";
const char txt_file_carica[] = "2. CARICA CONFIGURAZIONE DA FILE";
const char txt_file_inserisci_nome[] = "INSERISCI IL NOME DEL FILE: ";
const char txt_file_esiste[] = "IL FILE ESISTE GIA', VUOI SOVRASCRIVERE: [S/N]";
const char txt_file_accesso_negato[] = "IMPOSSIBILE ACCEDERE AL FILE, ACCESSO NEGATO";
const char txt_file_conferma_cancella[] = "SEI SICURO DI VOLERE CANCELLARE IL FILE [Y/N]";
const char txt_file_cancellazione_fallita[] = "IMPOSSIBILE CANCELLARE IL FILE";

const char txt_memoria_insufficiente[] = "Errore: Memoria Insufficiente";

}  // namespace zedra
