#include "pc/pic8259.h"

namespace pc {

namespace {
constexpr std::uint8_t kIcw1 = 0x10;        // a command-port write with this bit starts an initialisation
constexpr std::uint8_t kIcw1Level = 0x08;   // LTIM: level-triggered requests
constexpr std::uint8_t kIcw1Single = 0x02;  // no cascade, so no ICW3
constexpr std::uint8_t kIcw1Icw4 = 0x01;    // an ICW4 follows
// Operation command words on the command port, told apart by bits 3 and 4 (ICW1 has bit 4).
constexpr std::uint8_t kOcwSelect = 0x18;
constexpr std::uint8_t kOcw3 = 0x08;              // bits 3-4 of an OCW3; an OCW2 has both clear
constexpr std::uint8_t kOcw3ReadRegister = 0x02;  // RR: the read register is chosen by RIS
constexpr std::uint8_t kOcw3ReadIsr = 0x01;       // RIS: port 0x20 reads the ISR, not the IRR
// OCW2: the command in bits 5-7, the level of a specific command in bits 0-2.
constexpr std::uint8_t kOcw2Command = 0xE0;
constexpr std::uint8_t kOcw2NonSpecificEoi = 0x20;  // the highest-priority level in service ends
constexpr std::uint8_t kOcw2SpecificEoi = 0x60;     // the level named in bits 0-2 ends
constexpr std::uint8_t kOcw2Level = 0x07;
}  // namespace

std::uint8_t Pic8259::in(std::uint16_t port) {
  if (port == kMaskPort) return imr_;
  return read_isr_ ? isr_ : requests();
}

void Pic8259::out(std::uint16_t port, std::uint8_t value) {
  write(port, value);
  update_pending();
}

void Pic8259::write(std::uint16_t port, std::uint8_t value) {
  if (port == kMaskPort) {
    if (init_words_left_ > 0) {  // ICW2 to ICW4: the PC's base vector and mode are kept
      --init_words_left_;
      return;
    }
    imr_ = value;
    return;
  }
  if (value & kIcw1) {
    isr_ = 0;
    imr_ = 0;
    read_isr_ = false;
    edges_ = 0;  // the edge sense is reset: a line already high must rise again
    level_triggered_ = value & kIcw1Level;
    // ICW2 always follows; ICW3 unless single; ICW4 when asked for.
    init_words_left_ = 1 + ((value & kIcw1Single) ? 0 : 1) + ((value & kIcw1Icw4) ? 1 : 0);
    return;
  }
  if ((value & kOcwSelect) == kOcw3) {
    if (value & kOcw3ReadRegister) read_isr_ = value & kOcw3ReadIsr;
    return;
  }
  // OCW2; rotation and the set-priority commands are not modelled (the tool never sends them).
  std::uint8_t code = value & kOcw2Command;
  if (code == kOcw2NonSpecificEoi) {
    for (int i = 0; i < 8; ++i)
      if (isr_ & (1u << i)) {
        isr_ = static_cast<std::uint8_t>(isr_ & ~(1u << i));
        break;
      }
  } else if (code == kOcw2SpecificEoi) {
    isr_ = static_cast<std::uint8_t>(isr_ & ~(1u << (value & kOcw2Level)));
  }
}

void Pic8259::set_line(int irq, bool high) {
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << irq);
  if (high) {
    if (!(lines_ & bit)) edges_ = static_cast<std::uint8_t>(edges_ | bit);
    lines_ = static_cast<std::uint8_t>(lines_ | bit);
  } else {
    lines_ = static_cast<std::uint8_t>(lines_ & ~bit);
    edges_ = static_cast<std::uint8_t>(edges_ & ~bit);
  }
  update_pending();
}

bool Pic8259::pending(std::uint8_t* vector) const {
  if (pending_irq_ < 0) return false;
  *vector = static_cast<std::uint8_t>(kVectorBase + pending_irq_);
  return true;
}

void Pic8259::acknowledge(std::uint8_t vector) {
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << (vector - kVectorBase));
  isr_ = static_cast<std::uint8_t>(isr_ | bit);
  edges_ = static_cast<std::uint8_t>(edges_ & ~bit);
  update_pending();
}

}  // namespace pc
