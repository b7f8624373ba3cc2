// The unit's command catalogue: the command codes of the requests, and the parameter cells and
// memory addresses of the vehicle configuration, by name. A cell is selected with
// cmd_seleziona_cella and then read or written; an address is read or written directly.
#pragma once

#include <cstdint>

namespace zedra {

// Command codes.
constexpr std::uint8_t cmd_leggi_cella = 0x04;        // read the selected cell
constexpr std::uint8_t cmd_scrivi_cella = 0x05;       // write the selected cell
constexpr std::uint8_t cmd_seleziona_cella = 0x06;    // select a cell
constexpr std::uint8_t cmd_leggi_indirizzo = 0x07;    // read a memory address
constexpr std::uint8_t cmd_scrivi_indirizzo = 0x08;   // write a memory address
constexpr std::uint8_t cmd_parentesi_scrittura = 0x0C;  // 1 opens, 0 closes a group of writes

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

// The value that the erase cell takes as the order to erase.
constexpr std::uint8_t valore_cancellazione_eeprom = 5;

// Memory addresses of the vehicle configuration.
constexpr std::uint8_t ind_giri_cambio = 0xA6;          // engine speed of the change-over
constexpr std::uint8_t ind_sovrapposizione = 0xA7;      // overlap time
constexpr std::uint8_t ind_cicchetto = 0xA8;            // primer time
constexpr std::uint8_t ind_onda_alto = 0xA9;            // square wave: high time
constexpr std::uint8_t ind_onda_basso = 0xAA;           // square wave: low time
constexpr std::uint8_t ind_sconnessa_resto = 0xAB;      // disconnected time, 20 ms remainder
constexpr std::uint8_t ind_numero_onde = 0xAC;          // waves before the disconnected phase
constexpr std::uint8_t ind_sconnessa_unita = 0xAD;      // disconnected time, started 5.12 s units
constexpr std::uint8_t ind_soglia_tps = 0xBF;           // first TPS threshold
constexpr std::uint8_t ind_minima_apertura = 0xCC;      // minimum actuator opening
constexpr std::uint8_t ind_massima_apertura = 0xCD;     // maximum actuator opening
constexpr std::uint8_t ind_posizione_affondata = 0xD0;  // actuator position at full throttle
constexpr std::uint8_t ind_default_fissa = 0xD1;        // fixed default position
constexpr std::uint8_t ind_giri_cut_off = 0xD2;         // minimum engine speed for cut-off
constexpr std::uint8_t ind_posizione_cut_off = 0xD3;    // actuator position in cut-off
constexpr std::uint8_t ind_ritardo_sonda = 0xDD;        // lambda-sensor reading delay

}  // namespace zedra
