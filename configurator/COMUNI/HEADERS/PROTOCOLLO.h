// The unit's command catalogue: the command codes of the requests, the answer codes, and the
// parameter cells and memory addresses the tool reads and writes, by name. A cell is selected
// with cmd_seleziona_cella and then read or written; an address is read or written directly.
//
// Frame rules: a frame is its bytes followed by their sum modulo 256. The unit answers a read
// with risposta_ok, the data and a checksum; a command with risposta_ok twice; a request it does
// not take with the refusal risposta_rifiuto ("|"), after which the tool sends the request again
// at once.
#pragma once

#include <cstdint>

namespace zedra {

// Command codes.
constexpr std::uint8_t cmd_connessione = 0x01;          // the handshake: the unit names its customer code
constexpr std::uint8_t cmd_leggi_cella = 0x04;          // read the selected cell
constexpr std::uint8_t cmd_scrivi_cella = 0x05;         // write the selected cell
constexpr std::uint8_t cmd_seleziona_cella = 0x06;      // select a cell
constexpr std::uint8_t cmd_leggi_indirizzo = 0x07;      // read a memory address
constexpr std::uint8_t cmd_scrivi_indirizzo = 0x08;     // write a memory address
constexpr std::uint8_t cmd_disconnessione = 0x09;       // the link ends
constexpr std::uint8_t cmd_sonda_presenza = 0x0A;       // the presence probe of the port search
constexpr std::uint8_t cmd_dati_vivi = 0x0B;            // the live-data block of the parameter display
constexpr std::uint8_t cmd_parentesi_scrittura = 0x0C;  // 1 opens, 0 closes a group of writes
constexpr std::uint8_t cmd_fine_caricamento = 0x0D;     // a loaded configuration is complete: store it
constexpr std::uint8_t cmd_versione_hw = 0x12;          // the hardware version

// Answer codes.
constexpr std::uint8_t risposta_ok = 0x82;       // first byte of an acknowledgement or a data answer
constexpr std::uint8_t risposta_rifiuto = 0x7C;  // "|": the request was not taken

// Cells of the diagnosis menu: the diagnosis record, and the watches, item i at
// cella_guardie + i.
constexpr std::uint8_t cella_registro_diagnosi = 0x40;
constexpr std::uint8_t cella_guardie = 0x41;

// Parameter cells of the vehicle configuration.
constexpr std::uint8_t cella_accensione = 0x80;         // ignition type
constexpr std::uint8_t cella_segnale_giri = 0x81;       // engine-speed signal type
constexpr std::uint8_t cella_cambio = 0x82;             // petrol-to-gas change-over type
constexpr std::uint8_t cella_tps = 0x85;                // TPS type
constexpr std::uint8_t cella_indicatore = 0x86;         // level-indicator sensor type
constexpr std::uint8_t cella_sonda = 0x87;              // lambda-sensor type
constexpr std::uint8_t cella_emulazione = 0x89;         // emulation type
constexpr std::uint8_t cella_massima_affondata = 0x8F;  // full-throttle position on/off
constexpr std::uint8_t cella_tps_affondata = 0x91;      // TPS voltage for full throttle
constexpr std::uint8_t cella_massima_apertura = 0x92;   // maximum actuator opening (written only)
constexpr std::uint8_t cella_tps_sgancio = 0x93;        // TPS voltage releasing the opening
constexpr std::uint8_t cella_minima_apertura = 0x94;    // minimum actuator opening (written only)
constexpr std::uint8_t cella_cut_off = 0x95;            // cut-off on/off
constexpr std::uint8_t cella_default_fissa = 0x98;      // fixed default position on/off
constexpr std::uint8_t cella_eeprom = 0x9A;             // writing valore_cancellazione erases

// The value that an erase cell (the EEPROM, the diagnosis record) takes as the order to erase.
constexpr std::uint8_t valore_cancellazione = 5;

// The status address of the live display, and its bit that says the fixed default position is
// in force.
constexpr std::uint8_t ind_stato = 0x7A;
constexpr std::uint8_t bit_stato_default = 0x08;

// Memory addresses of the vehicle configuration.
constexpr std::uint8_t ind_giri_cambio = 0xA6;          // engine speed of the change-over
constexpr std::uint8_t ind_sovrapposizione = 0xA7;      // overlap time
constexpr std::uint8_t ind_cicchetto = 0xA8;            // primer time
constexpr std::uint8_t ind_onda_alto = 0xA9;            // square wave: high time
constexpr std::uint8_t ind_onda_basso = 0xAA;           // square wave: low time
constexpr std::uint8_t ind_sconnessa_resto = 0xAB;      // disconnected time, 20 ms remainder
constexpr std::uint8_t ind_numero_onde = 0xAC;          // waves before the disconnected phase
constexpr std::uint8_t ind_sconnessa_unita = 0xAD;      // disconnected time, started 5.12 s units
constexpr std::uint8_t ind_offset_mono = 0xBD;          // TPS offset of the single-point TPS
constexpr std::uint8_t ind_offset_tps = 0xBE;           // TPS offset, followed by the three thresholds
constexpr std::uint8_t ind_soglia_tps = 0xBF;           // first TPS threshold
constexpr std::uint8_t ind_minima_apertura = 0xCC;      // minimum actuator opening
constexpr std::uint8_t ind_massima_apertura = 0xCD;     // maximum actuator opening
constexpr std::uint8_t ind_posizione_affondata = 0xD0;  // actuator position at full throttle
constexpr std::uint8_t ind_default_fissa = 0xD1;        // fixed default position
constexpr std::uint8_t ind_giri_cut_off = 0xD2;         // minimum engine speed for cut-off
constexpr std::uint8_t ind_posizione_cut_off = 0xD3;    // actuator position in cut-off
constexpr std::uint8_t ind_ritardo_sonda = 0xDD;        // lambda-sensor reading delay

// The configuration memory a configuration file holds: the addresses from ind_memoria_prima
// (162) to ind_memoria_ultima (223), 62 bytes. A loaded file writes every one of them but
// ind_default_fissa (209), which only the fixed default position's switch sets.
constexpr std::uint8_t ind_memoria_prima = 0xA2;
constexpr std::uint8_t ind_memoria_ultima = 0xDF;

}  // namespace zedra
