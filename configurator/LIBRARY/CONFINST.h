// CONFINST: the vehicle configuration. The 21 configuration items with their option texts and
// the configuration record read from the unit (VOCI), the scrolling menu with its item windows
// (CONFINST), the numeric entry (VALORE) and the square-wave emulation editor (ONDA).
//
// Every change the installer confirms is written to the unit at once. The tool's copies
// (buffer, attive, menu_att, and pseudo_default for the fixed default position) change only
// once the unit acknowledged the write that carries them, and are never read back: a write
// that did not complete (a key that ended a refusal, the time-out screen, answers that were no
// acknowledgement) leaves them, and the screen drawn from them, as the unit holds them. A write
// the unit carried out but whose acknowledgement the tool did not take (a key pressed as it
// came, a spoilt checksum) leaves the old value shown until the menu is opened again.
#pragma once

#include <cstdint>

namespace zedra {

constexpr int voci_conf = 21;    // configuration items, 0 to 20
constexpr int slot_opzioni = 8;  // option slots of each item in opzioni
constexpr int righe_lista = 14;  // rows of the list on screen, 0 to 13

// Item numbers that the code names.
enum VoceConf : std::uint8_t {
  voce_accensione = 0,
  voce_segnale_giri = 1,
  voce_cambio = 2,
  voce_giri_cambio = 3,
  voce_sovrapposizione = 4,
  voce_cicchetto = 5,
  voce_tps = 6,
  voce_indicatore = 7,
  voce_sonda = 8,
  voce_ritardo_sonda = 9,
  voce_emulazione = 10,
  voce_posizione_affondata = 11,
  voce_tps_affondata = 12,
  voce_massima_apertura = 13,
  voce_tps_sgancio = 14,
  voce_minima_apertura = 15,
  voce_default_fissa = 16,
  voce_eeprom = 17,
  voce_cut_off = 18,
  voce_giri_cut_off = 19,
  voce_posizione_cut_off = 20,
};

// Change-over type 2 ("starts on gas"): only the primer time applies, not the change-over
// speed and the overlap time. Emulation type 2 is the square wave.
constexpr std::uint8_t cambio_partenza_gas = 2;
constexpr std::uint8_t emulazione_onda_quadra = 2;

// The item titles, and 8 option texts per item, option k of item i at slot_opzioni * i + k
// (the texts of the language build, TESTI_*.cpp). Slots without an option hold "".
extern const char* const menu_conf[voci_conf];
extern const char* const opzioni[voci_conf * slot_opzioni];

// The configuration record, in the unit's own codings: 0 ignition type, 1 change-over speed,
// 2 overlap time, 3 primer time, 4 sensor reading delay, 5 full-throttle position, 6 its TPS
// voltage, 7 maximum and 9 minimum actuator opening, 8 TPS releasing the opening, 10 fixed
// default position, 11 cut-off speed, 12 cut-off position, 13-17 the square wave (high, low,
// disconnected remainder, disconnected units, waves), 18 the first TPS threshold.
extern std::uint8_t buffer[25];
// Per item: the option index, or the on/off state of items 11, 12, 16 and 18 (19 and 20 copy
// 18 on loading); always 1 for item 14; item 17 keeps the cursor row of the confirmed erase.
extern std::uint8_t attive[voci_conf];
// Per item: the text printed in its value column.
extern const char* menu_att[voci_conf];
// 1 once the EEPROM erase was sent: the menu closes.
extern std::uint8_t si_eeprom;
// Change-over types offered (3, or 2 for a unit that gave no hardware version).
extern std::uint8_t elemti_cambio;

// --- VOCI: items, loading, the value column -------------------------------------------------

// The text of option k of item i; "" when k is not one of the item's options, so a byte from
// the unit outside them never reaches past the item's slots.
const char* TestoOpzione(std::uint8_t i, std::uint8_t k);
// Reads the whole configuration from the unit in its fixed order into buffer and attive, then
// sets menu_att. 0 when all was read; 1 at once when a transaction failed (what was read so
// far stays, menu_att is not touched).
std::int16_t LeggiTutteLeConfigurazioni();
// The list: item indice highlighted in row pos_inz, the other 13 rows holding the items
// before it (top not 0) or after it (top 0), cyclically.
void DisegnaItem(std::uint8_t indice, std::uint8_t pos_inz, std::uint8_t top);
// The value column of item indice in row posizione, in the current colour.
void ScriviRiga(std::uint8_t indice, std::uint8_t posizione);
// The value printers, each at (410, 100 + 25 * posizione): engine speed of buffer[cella] in
// rpm; buffer[indice] as a time of fattore ms a unit (1 stands for 0); the reading delay; TPS
// volts of buffer[cella]; buffer[cella] as a plain number.
void StampaRifGiri(std::uint8_t posizione, std::uint8_t cella);
void StampaTempoSovr(std::uint8_t posizione, std::int8_t fattore, std::int8_t indice);
void StampaRitardoLetturaSonda(std::uint8_t posizione);
void StampaTPSValue(std::uint8_t posizione, std::uint8_t cella);
void StampaMotorValue(std::uint8_t posizione, std::uint8_t cella);

// --- CONFINST: the menu ----------------------------------------------------------------------

// The car configuration menu (main-menu key "2"): 1 when reading the configuration failed
// (the main menu then shows the time-out screen), 0 when left with ESC or after the erase.
std::int16_t MenuDiConfigurazioneIstallatore();
// The item window, light grey in a double yellow frame, str as its title in title_color,
// which stays the drawing colour.
void FinestraSettaggi(const char* str, int title_color);
// The editor of one item inside its window (option list, numeric entry, switch, erase).
std::int16_t GestioneSettaggio(std::uint8_t indice_item);
// The option cursor, from option indice of item indice_item with max_settaggi options: Up and
// Down move it, ESC leaves with nothing sent, Enter takes the option and writes it.
std::int16_t GestioneCursore(std::uint8_t indice, std::uint8_t indice_item, std::uint8_t max_settaggi);
// Moves the window's highlight from row pos_gray (st_gray drawn on grey) to row pos_cyan
// (st_cyan drawn on cyan).
void SpostaSelezione(const char* st_cyan, const char* st_gray, std::uint8_t pos_cyan, std::uint8_t pos_gray);
// Rescales the two engine-speed bytes (buffer 1 and 11) from the ignition type buffer[0] to
// the type indice, so that they keep meaning the same speed; nothing is sent.
void CambiaRiferimentiGiri(std::uint8_t indice);

// --- VALORE: numeric entry -------------------------------------------------------------------

// Types a number into the field whose first character goes at (x, y), l pixels wide; every
// value takes a decimal point, its fraction dropped where the byte is formed. On Enter with
// something typed converts it for the item or wave field indice_item, clamps it, writes it to
// the unit and, once the unit took it, stores it in buffer. Result not used.
std::int16_t ImmissioneValore(std::uint8_t indice_item, std::uint16_t x, std::uint16_t y, std::uint16_t l);

// --- ONDA: the square-wave emulation editor ----------------------------------------------------

// Field codes of the wave for ImmissioneValore.
constexpr std::uint8_t campo_onda_alto = 30;
constexpr std::uint8_t campo_onda_basso = 31;
constexpr std::uint8_t campo_onda_sconnessa = 33;
constexpr std::uint8_t campo_onda_numero = 34;

// Sends the standard wave, or builds one field by field over its picture. Result not used.
std::int16_t CostruzioneOnda();
// The whole-screen picture of the wave in buffer 13-17, to scale, with its timings.
void FinestraOndaQuadra();
// The prompt box of one wave field: title str1 in title_color, prompt str2 and the entry
// field in color.
void ScriviOnda(const char* str1, const char* str2, int title_color, int color);

// Tests only: puts the module's globals back to their values at program start.
void StatoInizialeConfinst();

}  // namespace zedra
