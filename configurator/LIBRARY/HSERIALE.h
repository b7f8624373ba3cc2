// The serial port driver's private header: the UART's register block and the driver's module
// state, for the driver itself and its tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zedra {

// The eight consecutive I/O registers of an 8250-compatible UART, from its base.
struct sio {
  std::uint8_t data;              // receive buffer / transmit holding; divisor low while DLAB
  std::uint8_t interrupt_enable;  // divisor high while DLAB
  std::uint8_t interrupt_id;
  std::uint8_t format;            // line control; bit 7 divisor-latch access
  std::uint8_t out_control;       // modem control: DTR, RTS, OUT1, OUT2
  std::uint8_t status;            // line status
  std::uint8_t i_status;          // modem status
  std::uint8_t scratch;
};

// Register address of member `r` of the UART at base `base`.
#define SIO_REG(base, r) static_cast<std::uint16_t>((base) + offsetof(struct sio, r))

constexpr std::uint16_t kBasePorta0 = 0x3F8;  // first serial port, IRQ 4
constexpr std::uint16_t kBasePorta1 = 0x2F8;  // second serial port, IRQ 3
constexpr int kVettorePorta0 = 0x0C;
constexpr int kVettorePorta1 = 0x0B;
constexpr std::uint16_t kPicComando = 0x20;
constexpr std::uint16_t kPicMaschera = 0x21;
constexpr std::uint8_t kFineInterrupt = 0x20;  // non-specific end of interrupt
constexpr std::uint8_t kSondaPresenza = 0x0A;  // the presence probe
constexpr std::uint8_t kRispostaOk = 0x82;

// Module state.
extern std::uint8_t porta;
extern std::uint16_t COM;
extern std::uint8_t baud_setup;
extern std::uint8_t sio_setup_formato;
extern std::uint8_t sio_setup_interrupt_enable;
extern std::uint8_t* btrasm_start;
extern std::int16_t dim_bt;
// The transmit buffer's next free slot, and the next queued byte to hand to the UART. Both go
// back to 0 at the transmit-empty interrupt that finds nothing to send; with nothing left to
// hand on while the UART still holds its last byte, TrasmCar and SpazioT set both to 1 (slot 0
// stands for that byte). trasm_count is 0 only while the transmit holding register is free.
extern std::int16_t trasm_count;
extern std::int16_t trasm_last;
extern std::uint8_t* bric_start;
extern std::int16_t dim_br;
extern std::int16_t ric_count;
extern std::int16_t ric_last;
extern std::uint8_t checksum;
extern std::int32_t istante_iniziale;
extern std::int32_t istante_corrente;
extern std::uint8_t time_finito;

// The interrupt handler InitPorta installs.
void SerialInterrupt();

// Tests only: puts the module state back to its values at program start (the buffers are
// forgotten, not freed: they belong to the machine of the previous run).
void StatoInizialeSeriale();

}  // namespace zedra
