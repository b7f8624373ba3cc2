#include "pc/uart8250.h"

#include <algorithm>

namespace pc {

namespace {
constexpr std::uint8_t kErrorBits = Uart8250::kOe | Uart8250::kPe | Uart8250::kFe | Uart8250::kBi;
}  // namespace

Uart8250::Uart8250(int com, std::uint16_t base, int irq, Clock& clock, EventQueue& events, Pic8259& pic)
    : com_(com), base_(base), irq_(irq), clock_(clock), events_(events), pic_(pic) {
  update_format();
}

void Uart8250::attach(LineBackend& backend) {
  backend_ = &backend;
  backend.attach(*this, clock_, events_);
  backend.format_changed(format_);
  // A backend plugged in after the program set up the port still learns the current format and
  // outputs.
  backend.modem_changed(mcr_ & kMcrDtr, mcr_ & kMcrRts);
}

std::uint8_t Uart8250::cause() const {
  if ((ier_ & kIerLineStatus) && (lsr_ & kErrorBits)) return kIirLineStatus;
  if ((ier_ & kIerRxData) && (lsr_ & kDr)) return kIirRxData;
  // Tests the latch, not kThre in the LSR: the register can stay empty after its interrupt was
  // reported, and that must not raise it again.
  if ((ier_ & kIerThre) && thre_pending_) return kIirThre;
  if ((ier_ & kIerModem) && (msr_ & kMsrDeltas)) return kIirModem;
  return kIirNone;
}

void Uart8250::update_irq() {
  bool gate = (mcr_ & kMcrOut2) && !(mcr_ & kMcrLoop);
  pic_.set_line(irq_, gate && cause() != kIirNone);
}

void Uart8250::update_format() {
  if (lcr_ & kLcrDlab) return;  // the divisor is being written; the format settles when DLAB clears
  LineFormat f;
  f.divisor = divisor_;
  // For example, LCR 0x1A gives 2 + 5 = 7 data bits, one stop bit and even parity.
  f.data_bits = (lcr_ & kLcrWordLength) + 5;
  f.stop_bits = (lcr_ & kLcrStopBits) ? 2 : 1;
  if (!(lcr_ & kLcrParity))
    f.parity = Parity::none;
  else if (lcr_ & kLcrStickParity)
    f.parity = (lcr_ & kLcrEvenParity) ? Parity::space : Parity::mark;
  else
    f.parity = (lcr_ & kLcrEvenParity) ? Parity::even : Parity::odd;
  if (f == format_) return;
  format_ = f;
  if (backend_) backend_->format_changed(format_);
}

std::uint8_t Uart8250::in(std::uint16_t port) {
  std::uint8_t value = 0xFF;
  switch (port - base_) {
    case kData:
      if (lcr_ & kLcrDlab) return static_cast<std::uint8_t>(divisor_ & 0xFF);
      value = rbr_;
      lsr_ = static_cast<std::uint8_t>(lsr_ & ~kDr);
      break;
    case kIer:
      if (lcr_ & kLcrDlab) return static_cast<std::uint8_t>(divisor_ >> 8);
      return ier_;
    case kIir:
      value = cause();
      if (value == kIirThre) thre_pending_ = false;
      break;
    case kLcr: return lcr_;
    case kMcr: return mcr_;
    case kLsr:
      value = lsr_;
      lsr_ = static_cast<std::uint8_t>(lsr_ & ~kErrorBits);
      break;
    case kMsr:
      value = msr_;
      msr_ = static_cast<std::uint8_t>(msr_ & kMsrInputs);
      break;
    case kScratch: return scratch_;
  }
  update_irq();
  return value;
}

void Uart8250::out(std::uint16_t port, std::uint8_t value) {
  switch (port - base_) {
    case kData:
      if (lcr_ & kLcrDlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
        return;
      }
      thr_ = value;
      lsr_ = static_cast<std::uint8_t>(lsr_ & ~(kThre | kTemt));
      thre_pending_ = false;
      if (!tsr_busy_ && !transfer_scheduled_) {
        // The holding register moves to the idle shift register at the next bit clock.
        transfer_scheduled_ = true;
        events_.schedule(clock_.now() + format_.bit_time(), [this] {
          transfer_scheduled_ = false;
          start_transmit();
        });
      }
      break;
    case kIer:
      if (lcr_ & kLcrDlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
        return;
      }
      ier_ = value & kIerWritable;
      if ((ier_ & kIerThre) && (lsr_ & kThre)) thre_pending_ = true;
      break;
    case kLcr:
      lcr_ = value;
      update_format();
      break;
    case kMcr: {
      std::uint8_t old = mcr_;
      mcr_ = value & kMcrWritable;
      constexpr std::uint8_t outputs = kMcrDtr | kMcrRts;
      if (backend_ && (old & outputs) != (mcr_ & outputs)) backend_->modem_changed(mcr_ & kMcrDtr, mcr_ & kMcrRts);
      if (((old ^ mcr_) & kMcrLoop) || (mcr_ & kMcrLoop)) set_modem_inputs(inputs_);
      break;
    }
    case kScratch: scratch_ = value; return;
    default: return;  // IIR, LSR and MSR are read only
  }
  update_irq();
}

void Uart8250::start_transmit() {
  tsr_ = thr_;
  tsr_busy_ = true;
  lsr_ = static_cast<std::uint8_t>(lsr_ | kThre);
  thre_pending_ = true;
  events_.schedule(clock_.now() + format_.byte_time(), [this] { transmit_done(); });
  update_irq();
}

void Uart8250::transmit_done() {
  tsr_busy_ = false;
  std::uint8_t byte = tsr_;
  if (monitor_) monitor_->on_byte(com_, LineMonitor::Direction::tx, byte, clock_.now(), format_.byte_time());
  if (mcr_ & kMcrLoop)
    receive(byte, false);
  else if (backend_)
    backend_->transmit(byte);
  if (!(lsr_ & kThre))
    start_transmit();  // the holding register was written meanwhile: back to back
  else
    lsr_ = static_cast<std::uint8_t>(lsr_ | kTemt);
  update_irq();
}

void Uart8250::receive(std::uint8_t byte, bool framing_error) {
  incoming_.push_back(Incoming{byte, framing_error});
  if (delivery_scheduled_) return;
  delivery_scheduled_ = true;
  // Keeps bytes a byte time apart: with 1000 us a byte and the last delivery at 5000, one arriving
  // at 5300 is delivered at 6000, one at 7000 at once.
  Micros at = std::max(clock_.now(), last_delivery_ + format_.byte_time());
  events_.schedule(at, [this] { deliver_next(); });
}

void Uart8250::deliver_next() {
  delivery_scheduled_ = false;
  if (incoming_.empty()) return;
  Incoming in = incoming_.front();
  incoming_.pop_front();
  if (lsr_ & kDr) lsr_ = static_cast<std::uint8_t>(lsr_ | kOe);  // the unread byte is lost
  rbr_ = in.byte;
  lsr_ = static_cast<std::uint8_t>(lsr_ | kDr | (in.framing_error ? kFe : 0));
  last_delivery_ = clock_.now();
  if (monitor_) monitor_->on_byte(com_, LineMonitor::Direction::rx, in.byte, clock_.now(), format_.byte_time());
  if (!incoming_.empty()) {
    delivery_scheduled_ = true;
    events_.schedule(clock_.now() + format_.byte_time(), [this] { deliver_next(); });
  }
  update_irq();
}

void Uart8250::set_modem_inputs(const ModemInputs& inputs) {
  inputs_ = inputs;
  ModemInputs eff = inputs;
  if (mcr_ & kMcrLoop) {  // loopback: the modem outputs come back as inputs
    eff.cts = mcr_ & kMcrRts;
    eff.dsr = mcr_ & kMcrDtr;
    eff.ri = mcr_ & kMcrOut1;
    eff.dcd = mcr_ & kMcrOut2;
  }
  std::uint8_t now = static_cast<std::uint8_t>((eff.cts ? kMsrCts : 0) | (eff.dsr ? kMsrDsr : 0) |
                                               (eff.ri ? kMsrRi : 0) | (eff.dcd ? kMsrDcd : 0));
  // Deltas add up until the MSR is read. CTS rising from an MSR of 0 gives 0x11; if it falls again
  // before a read, 0x01 remains, so the pulse still shows.
  std::uint8_t changed = static_cast<std::uint8_t>(now ^ (msr_ & kMsrInputs));
  std::uint8_t delta = msr_ & kMsrDeltas;
  if (changed & kMsrCts) delta |= kMsrDeltaCts;
  if (changed & kMsrDsr) delta |= kMsrDeltaDsr;
  if ((changed & kMsrRi) && !(now & kMsrRi)) delta |= kMsrTrailingRi;
  if (changed & kMsrDcd) delta |= kMsrDeltaDcd;
  msr_ = static_cast<std::uint8_t>(now | delta);
  update_irq();
}

}  // namespace pc
