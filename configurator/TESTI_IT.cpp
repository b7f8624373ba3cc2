// Texts of the Italian build.
#include "LIBRARY/CONFINST.h"
#include "LIBRARY/TESTI.h"

namespace zedra {

// Holds the Italian wording for the same set of names as the English file, and takes its place in
// the Italian build. Code that shows a text does not know which language it got, so the strings
// must match their English partners in purpose, in table order and in the room they take on the
// screen. Italian phrases tend to be the longer ones here, which makes them the ones to measure
// when a layout changes.
const char txt_connessione_in_corso[] = "CONNESSIONE CON LA CENTRALINA, ATTENDERE ....";
const char txt_impossibile_connettersi[] = "Impossibile connettersi.....\n";
// The apostrophe stands in for the accent on the last letter. It keeps the text in plain ASCII, so
// it looks the same whatever code page or graphics font draws it.
const char txt_modo_grafico_fallito[] = "IMPOSSIBILE INIZIALIZZARE LA MODALITA' GRAFICA";
const char txt_premere_un_tasto[] = "Premere un tasto per continuare";

const char txt_titolo_menu[] = "SONDA LAMBDA AUTOREGISTRANTE";
// DisegnaSchermo centres this title inside a fixed frame from x = 210 to 438. On a screen 640
// pixels wide the centre is 319, and 25 characters of 8 pixels run from 219 to 419. The left side
// is the tighter one and leaves room for 27 characters at most.
const char txt_menu_parametri[] = "VISUALIZZAZIONE PARAMETRI";
const char txt_menu_configurazione_vettura[] = "MENU DI CONFIGURAZIONE VETTURA";
const char txt_menu_configurazione_software[] = "MENU DI CONFIGURAZIONE SOFTWARE";
const char txt_menu_diagnosi[] = "MENU DI DIAGNOSI";
const char txt_menu_gestione_file[] = "GESTIONE FILE";
const char txt_uscita[] = " Q. USCITA";

const char txt_premere_esc[] = "Premere <ESC> per uscire";

// These labels keep the same 22 characters as the English ones, so that the values line up at x =
// 208. POSIZIONE ATTUATORE uses all 19 places before the equals sign and has no room for dots, so
// no field name can be longer than that.
const char txt_campo_lambda[] = "LAMBDA ............ = ";
const char txt_campo_tps[] = "TPS ............... = ";
const char txt_campo_minimo_tps[] = "MINIMO TPS ........ = ";
const char txt_campo_giri[] = "GIRI .............. = ";
const char txt_campo_riferimento_giri[] = "RIFERIMENTO GIRI .. = ";
const char txt_campo_posizione_attuatore[] = "POSIZIONE ATTUATORE = ";
const char txt_campo_posizione_default[] = "POSIZIONE DEFAULT   = ";
// Drawn centred on x = 412 above the actuator column. Its 16 characters take 128 pixels, from 348
// to 476, which stays clear of the frame at 317 and of the LAMBDA heading around 560.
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
// The same words stand again in the EEPROM row of opzioni; the two copies are separate strings.
const char txt_diagnosi_esegui[] = "ESEGUI CANCELLAZIONE";

const char txt_file_salva[] = "1. SALVA CONFIGURAZIONE SU FILE";
const char txt_file_carica[] = "2. CARICA CONFIGURAZIONE DA FILE";
const char txt_file_inserisci_nome[] = "INSERISCI IL NOME DEL FILE: ";
const char txt_file_esiste[] = "IL FILE ESISTE GIA', VUOI SOVRASCRIVERE: [S/N]";
const char txt_file_accesso_negato[] = "IMPOSSIBILE ACCEDERE AL FILE, ACCESSO NEGATO";
const char txt_file_conferma_cancella[] = "SEI SICURO DI VOLERE CANCELLARE IL FILE [Y/N]";
const char txt_file_cancellazione_fallita[] = "IMPOSSIBILE CANCELLARE IL FILE";

const char txt_conf_colonna_voci[] = "TIPO DI CONFIGURAZIONE";
const char txt_conf_colonna_valori[] = "SELEZIONE ATTIVA";
const char txt_valore[] = "IMMETTERE UN VALORE";
const char txt_valore_0_1_s[] = "IMMETTERE UN VALORE [0 - 1 s]";
const char txt_valore_0_5_1_s[] = "IMMETTERE UN VALORE [0 - 5.1 s]";
const char txt_valore_5_1275_s[] = "IMMETTERE UN VALORE [5 - 1275 s]";
const char txt_valore_0_5_v[] = "IMMETTERE UN VALORE [0 - 5 V]";
const char txt_valore_20_240[] = "IMMETTERE UN VALORE [20 - 240]";
const char txt_valore_0_240[] = "IMMETTERE UN VALORE [0 - 240]";
const char txt_valore_0_600_s[] = "IMMETTERE UN VALORE [0 - 600 s]";
const char txt_valore_1_255[] = "IMMETTERE UN VALORE [1 - 255]";
const char txt_onda_emulazione[] = "EMULAZIONE A ONDA QUADRA";
const char txt_onda_costruzione[] = "COSTRUZIONE ONDA";
const char txt_onda_campo_alto[] = "DURATA LIVELLO ALTO";
const char txt_onda_campo_basso[] = "DURATA LIVELLO BASSO";
const char txt_onda_campo_sconnessa[] = "DURATA SONDA SCONNESSA";
const char txt_onda_campo_numero[] = "NUMERO ONDE PRIMA DI SONDA SCONNESSA";
const char txt_onda_generata[] = "ONDA QUADRA GENERATA";
const char txt_onda_tempo_alto[] = "TEMPO DI ALTO [Sec] = ";
const char txt_onda_tempo_basso[] = "TEMPO DI BASSO [Sec] = ";
const char txt_onda_tempo_sconnessa[] = "TEMPO DI SONDA SCONNESSA [Sec] = ";
const char txt_onda_numero_impulsi[] = "NUMERO IMPULSI PRIMA DI SONDA SCONNESSA = ";

// The order is that of the English table, and the index of an option has a meaning outside this
// file. In the first row, 8 CILINDRI has index 3, for which CostanteGiri returns 15000; swapping
// two entries would show one engine type and compute the rpm of another. CANCELLAZIONE EEPROM is
// item 17, and its action text sits in the second slot, 17 * 8 + 1 = 137, not in the first. The
// lambda sensor row is split over two source lines but is still eight strings.
const char* const menu_conf[voci_conf] = {
    "TIPO DI ACCENSIONE",
    "SEGNALE GIRI",
    "TIPO DI CAMBIO BENZINA-GAS",
    "NUMERO DI GIRI PER CAMBIO",
    "TEMPO DI SOVRAPPOSIZIONE",
    "TEMPO DI CICCHETTO",
    "TIPO DI TPS",
    "TIPO SENSORE INDICATORE",
    "TIPO DI SONDA LAMBDA",
    "RITARDO LETTURA SONDA",
    "TIPO DI EMULAZIONE",
    "POSIZIONE IN MASSIMA AFFONDATA",
    "TPS PER MASSIMA AFFONDATA",
    "MASSIMA APERTURA ATTUATORE",
    "TPS PER SGANCIO APERTURA ATTUATORE",
    "MINIMA APERTURA ATTUATORE",
    "POSIZIONE DI DEFAULT FISSA",
    "CANCELLAZIONE EEPROM",
    "CUT-OFF",
    "GIRI MINIMI PER CUT-OFF",
    "POSIZIONE ATTUATORE IN CUT-OFF",
};

// Eight slots an item.
// clang-format off
const char* const opzioni[voci_conf * slot_opzioni] = {
    "4 CILINDRI", "5 CILINDRI", "6 CILINDRI", "8 CILINDRI", "BIBOBINA", "MONOBOBINA", "", "",
    "STANDARD", "SEGNALE DEBOLE", "", "", "", "", "", "",
    "DECELERAZIONE", "ACCELERAZIONE", "PARTENZA A GAS", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "LINEARE 0-5 V", "LINEARE 5-0 V", "SWITCH  0-12 V", "SWITCH  12-0 V", "MONO BOSCH", "TPS ADAPTER", "", "",
    "ZANTO MERIX", "A.E.B.", "0-90 OHM", "", "", "", "", "",
    "SONDA 0-1 V", "SONDA 0-5 V TIPO A", "SONDA 0-5 V TIPO B", "SONDA 5-0 V TIPO A", "SONDA 5-0 V TIPO B",
    "SONDA 0.8-1.6 V", "", "",
    "", "", "", "", "", "", "", "",
    "SONDA SCOLLEGATA", "MASSA", "ONDA QUADRA", "", "", "", "", "",
    "DISINSERITO", "", "", "", "", "", "", "",
    " ------ ", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "",
    "DISINSERITO", "", "", "", "", "", "", "",
    "", "ESEGUI CANCELLAZIONE", "", "", "", "", "", "",
    "DISINSERITO", "INSERITO", "", "", "", "", "", "",
    " ------ ", "", "", "", "", "", "", "",
    " ------ ", "", "", "", "", "", "", "",
};
// clang-format on

const char txt_memoria_insufficiente[] = "Errore: Memoria Insufficiente";

}  // namespace zedra
