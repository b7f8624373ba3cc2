#include "pc/uart8250.h"

#include <algorithm>

namespace pc {

namespace {
constexpr std::uint8_t kErrorBits = Uart8250::kOe | Uart8250::kPe | Uart8250::kFe | Uart8250::kBi;
constexpr std::uint8_t kDlab = 0x80;
constexpr std::uint8_t kOut2 = 0x08;
constexpr std::uint8_t kLoop = 0x10;
}  // namespace

Uart8250::Uart8250(int com, std::uint16_t base, int irq, Clock& clock, EventQueue& events, Pic8259& pic)
    : com_(com), base_(base), irq_(irq), clock_(clock), events_(events), pic_(pic) {
  update_format();
}

void Uart8250::attach(LineBackend& backend) {
  backend_ = &backend;
  backend.attach(*this, clock_, events_);
  backend.format_changed(format_);
  backend.modem_changed(mcr_ & 0x01, mcr_ & 0x02);
}

std::uint8_t Uart8250::cause() const {
  if ((ier_ & 0x04) && (lsr_ & kErrorBits)) return 0x06;
  if ((ier_ & 0x01) && (lsr_ & kDr)) return 0x04;
  if ((ier_ & 0x02) && thre_pending_) return 0x02;
  if ((ier_ & 0x08) && (msr_ & 0x0F)) return 0x00;
  return 0x01;
}

std::uint8_t Uart8250::peek_iir() const { return cause(); }

void Uart8250::update_irq() {
  bool gate = (mcr_ & kOut2) && !(mcr_ & kLoop);
  pic_.set_line(irq_, gate && cause() != 0x01);
}

void Uart8250::update_format() {
  if (lcr_ & kDlab) return;  // the divisor is being written; the format settles when DLAB clears
  LineFormat f;
  f.divisor = divisor_;
  f.data_bits = (lcr_ & 0x03) + 5;
  f.stop_bits = (lcr_ & 0x04) ? 2 : 1;
  if (!(lcr_ & 0x08))
    f.parity = Parity::none;
  else if (lcr_ & 0x20)
    f.parity = (lcr_ & 0x10) ? Parity::space : Parity::mark;
  else
    f.parity = (lcr_ & 0x10) ? Parity::even : Parity::odd;
  if (f == format_) return;
  format_ = f;
  if (backend_) backend_->format_changed(format_);
}

std::uint8_t Uart8250::in(std::uint16_t port) {
  std::uint8_t value = 0xFF;
  switch (port - base_) {
    case kData:
      if (lcr_ & kDlab) return static_cast<std::uint8_t>(divisor_ & 0xFF);
      value = rbr_;
      lsr_ = static_cast<std::uint8_t>(lsr_ & ~kDr);
      break;
    case kIer:
      if (lcr_ & kDlab) return static_cast<std::uint8_t>(divisor_ >> 8);
      return ier_;
    case kIir:
      value = cause();
      if (value == 0x02) thre_pending_ = false;
      break;
    case kLcr:
      return lcr_;
    case kMcr:
      return mcr_;
    case kLsr:
      value = lsr_;
      lsr_ = static_cast<std::uint8_t>(lsr_ & ~kErrorBits);
      break;
    case kMsr:
      value = msr_;
      msr_ = static_cast<std::uint8_t>(msr_ & 0xF0);
      break;
    case kScratch:
      return scratch_;
  }
  update_irq();
  return value;
}

void Uart8250::out(std::uint16_t port, std::uint8_t value) {
  switch (port - base_) {
    case kData:
      if (lcr_ & kDlab) {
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
      if (lcr_ & kDlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
        return;
      }
      ier_ = value & 0x0F;
      if ((ier_ & 0x02) && (lsr_ & kThre)) thre_pending_ = true;
      break;
    case kLcr:
      lcr_ = value;
      update_format();
      break;
    case kMcr: {
      std::uint8_t old = mcr_;
      mcr_ = value & 0x1F;
      if (backend_ && (old & 0x03) != (mcr_ & 0x03)) backend_->modem_changed(mcr_ & 0x01, mcr_ & 0x02);
      if (((old ^ mcr_) & kLoop) || (mcr_ & kLoop)) set_modem_inputs(inputs_);
      break;
    }
    case kScratch:
      scratch_ = value;
      return;
    default:
      return;  // IIR, LSR and MSR are read only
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
  if (mcr_ & kLoop)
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
  if (mcr_ & kLoop) {  // loopback: the modem outputs come back as inputs
    eff.cts = mcr_ & 0x02;
    eff.dsr = mcr_ & 0x01;
    eff.ri = mcr_ & 0x04;
    eff.dcd = mcr_ & 0x08;
  }
  std::uint8_t now = static_cast<std::uint8_t>((eff.cts ? 0x10 : 0) | (eff.dsr ? 0x20 : 0) | (eff.ri ? 0x40 : 0) |
                                               (eff.dcd ? 0x80 : 0));
  std::uint8_t changed = static_cast<std::uint8_t>(now ^ (msr_ & 0xF0));
  std::uint8_t delta = msr_ & 0x0F;
  if (changed & 0x10) delta |= 0x01;
  if (changed & 0x20) delta |= 0x02;
  if ((changed & 0x40) && !(now & 0x40)) delta |= 0x04;  // trailing edge of ring
  if (changed & 0x80) delta |= 0x08;
  msr_ = static_cast<std::uint8_t>(now | delta);
  update_irq();
}

}  // namespace pc
