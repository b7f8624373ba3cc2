// The serial port driver: one 8250 UART driven at register level. It finds at start-up which of
// the PC's first two serial ports has the unit on it, installs its interrupt handler for that
// port and moves bytes between the UART and two linear byte buffers. On top of them: byte
// transmit and receive, a time-out in whole seconds and the running 8-bit checksum.
//
// Results are 0 for success and 1 for failure unless said otherwise.
//
// The handler serves the UART until it reports no cause pending, a received byte before a
// transmit-empty condition, and only then ends the interrupt: the PC's interrupt controller is
// edge-triggered, so a cause left pending would raise nothing new and the transmission (and
// with it every later interrupt of the port) would stall. A byte that arrives while the
// receive buffer is full is read out of the UART and dropped (value 4 in errore_ricezione), so
// that it neither stays pending nor overruns the next byte.
//
// At the end of the program the port is left running as it is: handler installed, UART
// interrupts enabled, both serial IRQ lines unmasked. The PC goes off with the program.
#pragma once

#include <cstdint>

namespace zedra {

// Receive error bits: 1 framing error seen, 2 overrun error seen, 4 a byte was dropped because
// the receive buffer was full. Bits only accumulate (ResBufR clears them).
extern std::int16_t errore_ricezione;

// Set-up; takes effect in InitPorta.
std::int16_t SetBaudRate(std::int16_t baud);    // 1200, 2400, 4800 or 9600
std::int16_t LunghezzaDati(std::uint8_t lung);  // 5 to 8 data bits
void SetRcIntEnable();
void ResetRcIntEnable();
void SetTxIntEnable();
void ResetTxIntEnable();
// Allocates the transmit buffer (dimt bytes), then the receive buffer (dimr bytes); 1 as soon as
// one cannot be had. A buffer that could not be had is left with capacity 0, so nothing is ever
// stored into it: TrasmCar then answers full and received bytes count as dropped.
std::int16_t InitBuf(std::int16_t dimt, std::int16_t dimr);
// Probes the first and then the second port, up to 4 sweeps; 0 when a port answered.
std::int16_t InitPorta();

// Transfer.
//
// The transmit buffer starts again at its beginning whenever nothing in it is left to hand to
// the UART, even while the UART still sends the last byte handed to it: once NumCarT() is 0,
// SpazioT() is the whole capacity, or one less while the UART holds a byte. So a request queued
// right after the wait for the previous one never lands on top of it.
//
// Queues one byte and adds it to the checksum; 1 when the transmit buffer is full, and then the
// byte is neither queued nor added. The first byte for an idle transmitter goes straight to the
// UART, the others follow from the transmit-empty interrupt.
std::int16_t TrasmCar(std::uint8_t ch);
// How many bytes TrasmCar takes now. It only grows until the main flow queues again (the
// interrupt only hands bytes on), so a request of at most that many bytes goes out whole.
std::int16_t SpazioT();
std::int16_t ReciveCar(std::uint8_t* ch);  // 1 when nothing was there, or errore_ricezione is set
std::int16_t NumCarT();                    // queued bytes not yet handed to the UART
// 1 once the UART has sent everything handed to it, its shift register included (the line
// status' transmitter-empty bit). The error bits that reading the line status clears are kept
// for the received byte they belong to.
std::int16_t TrasmissioneFinita();
std::int16_t NumCarR();  // received bytes not yet taken
void ResBufT();
void ResBufR();
// Frees both buffers and leaves them empty with capacity 0; the UART, the interrupt controller
// and the vector are left as they are.
void EndComunication();

// Time-out in whole seconds of the system clock.
void InitTimeOut(std::uint8_t tempo_massimo);
std::int16_t TimeOutCheck();

// Checksum shared by both directions.
void AzzeraCheckSum();
std::uint8_t CheckSum();

}  // namespace zedra
