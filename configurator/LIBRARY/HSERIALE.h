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
  std::uint8_t format;       // line control; bit 7 divisor-latch access
  std::uint8_t out_control;  // modem control: DTR, RTS, OUT1, OUT2
  std::uint8_t status;       // line status
  std::uint8_t i_status;     // modem status
  std::uint8_t scratch;
};

// Register address of member `r` of the UART at base `base`.
#define SIO_REG(base, r) static_cast<std::uint16_t>((base) + offsetof(struct sio, r))

// The PC's two serial ports: their UARTs' bases and the interrupt vectors of their IRQ lines.
constexpr std::uint16_t base_porta0 = 0x3F8;  // first serial port, IRQ 4
constexpr std::uint16_t base_porta1 = 0x2F8;  // second serial port, IRQ 3
constexpr int vettore_porta0 = 0x0C;
constexpr int vettore_porta1 = 0x0B;

// The interrupt controller: its command and mask ports, the non-specific end of interrupt, and
// the mask bits of the two serial IRQ lines (3 and 4), which InitPorta clears.
constexpr std::uint16_t pic_comando = 0x20;
constexpr std::uint16_t pic_maschera = 0x21;
constexpr std::uint8_t pic_fine_interrupt = 0x20;
constexpr std::uint8_t pic_maschera_seriali = 0x18;

// The UART's input clock divided by 16: a divisor d gives frequenza_divisore / d baud.
constexpr unsigned frequenza_divisore = 115200;

// Interrupt enable: the received-data and the transmit-empty interrupts.
constexpr std::uint8_t ier_ricezione = 0x01;
constexpr std::uint8_t ier_trasmissione = 0x02;
// Interrupt identification: the cause bits, and the causes the handler tells apart (a
// line-status or received-data cause is served by the data-ready bit of the line status).
constexpr std::uint8_t iir_causa = 0x07;
constexpr std::uint8_t iir_nessuna = 0x01;
constexpr std::uint8_t iir_trasmissione = 0x02;
constexpr std::uint8_t iir_modem = 0x00;
// Line control: the data bits (0 five to 3 eight) and the divisor-latch access bit.
constexpr std::uint8_t lcr_lunghezza = 0x03;
constexpr std::uint8_t lcr_dlab = 0x80;
// Modem control: DTR, RTS, OUT1 and OUT2 (the PC's gate of the interrupt line) all raised.
constexpr std::uint8_t mcr_tutti = 0x0F;
// Line status: a received byte waiting, overrun, framing error, the transmit holding register
// empty, and the transmitter empty (the shift register too).
constexpr std::uint8_t lsr_dato = 0x01;
constexpr std::uint8_t lsr_overrun = 0x02;
constexpr std::uint8_t lsr_framing = 0x08;
constexpr std::uint8_t lsr_thre = 0x20;
constexpr std::uint8_t lsr_temt = 0x40;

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
