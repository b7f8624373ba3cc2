// The 8250 UART of a PC serial port, at register level.
//
// No FIFO: one receive buffer register (a second byte before the first was read overruns it),
// one transmit holding register in front of the shift register. Byte times follow the divisor
// and the line format. The interrupt output is a level, recomputed after every access that can
// change it, in IIR priority order, and gated onto the PIC line by OUT2. It stays high from one
// pending cause to the next, and the PIC takes only its rising edges: a driver must serve every
// cause before it ends the interrupt.
#pragma once

#include <cstdint>
#include <deque>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/line.h"
#include "pc/pic8259.h"

namespace pc {

class Uart8250 : public IoDevice, public LinePort {
 public:
  // Register offsets from the base.
  enum : std::uint16_t { kData = 0, kIer = 1, kIir = 2, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6, kScratch = 7 };
  // Line status bits.
  enum : std::uint8_t { kDr = 0x01, kOe = 0x02, kPe = 0x04, kFe = 0x08, kBi = 0x10, kThre = 0x20, kTemt = 0x40 };
  // Interrupt enable bits; the upper four read as 0.
  enum : std::uint8_t {
    kIerRxData = 0x01,      // a received byte waits in the RBR
    kIerThre = 0x02,        // the transmit holding register is empty
    kIerLineStatus = 0x04,  // an overrun, parity or framing error or a break
    kIerModem = 0x08,       // a modem status input changed
    kIerWritable = 0x0F,
  };
  // Interrupt identification values, in priority order: bit 0 set means nothing pending, bits
  // 1-2 name the highest-priority cause.
  enum : std::uint8_t {
    kIirLineStatus = 0x06,  // cleared by reading the LSR
    kIirRxData = 0x04,      // cleared by reading the RBR
    kIirThre = 0x02,        // cleared by writing the THR, or by the IIR read that reports it
    kIirModem = 0x00,       // cleared by reading the MSR
    kIirNone = 0x01,
  };
  // Line control bits.
  enum : std::uint8_t {
    kLcrWordLength = 0x03,   // data bits minus 5
    kLcrStopBits = 0x04,     // two stop bits (1.5 with five data bits)
    kLcrParity = 0x08,       // a parity bit is sent and checked
    kLcrEvenParity = 0x10,   // even parity; with kLcrStickParity, the parity bit is 0
    kLcrStickParity = 0x20,  // the parity bit is fixed: 1 (mark) or, with kLcrEvenParity, 0 (space)
    kLcrDlab = 0x80,         // the data and IER offsets reach the divisor latch
  };
  // Modem control bits; the upper three read as 0.
  enum : std::uint8_t {
    kMcrDtr = 0x01,
    kMcrRts = 0x02,
    kMcrOut1 = 0x04,
    kMcrOut2 = 0x08,  // gates the interrupt output onto the PIC line, as the PC wires it
    kMcrLoop = 0x10,  // loopback: sent bytes come back, the modem outputs become the inputs
    kMcrWritable = 0x1F,
  };
  // Modem status bits: four deltas, cleared by reading the MSR, and the four input levels.
  enum : std::uint8_t {
    kMsrDeltaCts = 0x01,
    kMsrDeltaDsr = 0x02,
    kMsrTrailingRi = 0x04,  // RI went from on to off
    kMsrDeltaDcd = 0x08,
    kMsrCts = 0x10,
    kMsrDsr = 0x20,
    kMsrRi = 0x40,
    kMsrDcd = 0x80,
    kMsrDeltas = 0x0F,
    kMsrInputs = 0xF0,
  };

  Uart8250(int com, std::uint16_t base, int irq, Clock& clock, EventQueue& events, Pic8259& pic);

  void attach(LineBackend& backend);
  void set_monitor(LineMonitor* monitor) { monitor_ = monitor; }

  // IoDevice
  std::uint8_t in(std::uint16_t port) override;
  void out(std::uint16_t port, std::uint8_t value) override;

  // LinePort
  void receive(std::uint8_t byte, bool framing_error) override;
  void set_modem_inputs(const ModemInputs& inputs) override;
  const LineFormat& format() const override { return format_; }

  // For tests and the display of the machine state; no side effects.
  std::uint8_t peek_lsr() const { return lsr_; }
  bool interrupt_output() const { return cause() != kIirNone; }
  std::uint8_t mcr() const { return mcr_; }
  std::uint8_t ier() const { return ier_; }
  std::uint8_t lcr() const { return lcr_; }
  // A byte waits in the THR or is still on the wire (TEMT clear).
  bool sending() const { return !(lsr_ & kTemt); }

 private:
  std::uint8_t cause() const;  // IIR value without side effects
  void update_irq();
  void update_format();
  void start_transmit();  // THR to the shift register, after the transfer delay
  void transmit_done();   // the shift register's byte completed on the line
  void deliver_next();    // the next queued line byte reaches the RBR

  int com_;
  std::uint16_t base_;
  int irq_;
  Clock& clock_;
  EventQueue& events_;
  Pic8259& pic_;
  LineBackend* backend_ = nullptr;
  LineMonitor* monitor_ = nullptr;

  std::uint8_t rbr_ = 0, thr_ = 0, tsr_ = 0;
  std::uint8_t ier_ = 0, lcr_ = 0, mcr_ = 0, lsr_ = kThre | kTemt, msr_ = 0, scratch_ = 0;
  std::uint16_t divisor_ = 0;
  bool thre_pending_ = false;  // the THRE interrupt condition
  bool tsr_busy_ = false;
  bool transfer_scheduled_ = false;
  LineFormat format_{};
  ModemInputs inputs_{};

  struct Incoming {
    std::uint8_t byte;
    bool framing_error;
  };
  std::deque<Incoming> incoming_;
  bool delivery_scheduled_ = false;
  Micros last_delivery_{-1000000000};
};

}  // namespace pc
