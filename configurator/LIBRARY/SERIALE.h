// The serial port driver: one 8250 UART driven at register level. It finds at start-up which of
// the PC's first two serial ports has the unit on it, installs its interrupt handler for that
// port and moves bytes between the UART and two linear byte buffers. On top of them: byte
// transmit and receive, a time-out in whole seconds and the running 8-bit checksum.
//
// Results are 0 for success and 1 for failure unless said otherwise.
#pragma once

#include <cstdint>

namespace zedra {

// Receive error bits: 1 framing error seen, 2 overrun error seen, 4 a byte was dropped because
// the receive buffer was full. Bits only accumulate (ResBufR clears them).
extern std::int16_t errore_ricezione;

// Set-up; takes effect in InitPorta.
std::int16_t SetBaudRate(std::int16_t baud);       // 1200, 2400, 4800 or 9600
std::int16_t LunghezzaDati(std::uint8_t lung);     // 5 to 8 data bits
void SetRcIntEnable();
void ResetRcIntEnable();
void SetTxIntEnable();
void ResetTxIntEnable();
std::int16_t InitBuf(std::int16_t dimt, std::int16_t dimr);
// Probes the first and then the second port, up to 4 sweeps; 0 when a port answered.
std::int16_t InitPorta();

// Transfer.
std::int16_t TrasmCar(std::uint8_t ch);
std::int16_t ReciveCar(std::uint8_t* ch);
std::int16_t NumCarT();
std::int16_t NumCarR();
void ResBufT();
void ResBufR();
void EndComunication();

// Time-out in whole seconds of the system clock.
void InitTimeOut(std::uint8_t tempo_massimo);
std::int16_t TimeOutCheck();

// Checksum shared by both directions.
void AzzeraCheckSum();
std::uint8_t CheckSum();

}  // namespace zedra
