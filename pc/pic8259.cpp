#include "pc/pic8259.h"

namespace pc {

std::uint8_t Pic8259::in(std::uint16_t port) {
  if (port == kMaskPort) return imr_;
  return read_isr_ ? isr_ : lines_;
}

void Pic8259::out(std::uint16_t port, std::uint8_t value) {
  if (port == kMaskPort) {
    if (init_words_left_ > 0) {  // ICW2 to ICW4: the PC's base vector and mode are kept
      --init_words_left_;
      return;
    }
    imr_ = value;
    return;
  }
  if (value & 0x10) {  // ICW1: re-initialisation
    isr_ = 0;
    imr_ = 0;
    read_isr_ = false;
    // ICW2 always follows; ICW3 unless single (bit 1); ICW4 when asked for (bit 0).
    init_words_left_ = 1 + ((value & 0x02) ? 0 : 1) + ((value & 0x01) ? 1 : 0);
    return;
  }
  if ((value & 0x18) == 0x08) {  // OCW3
    if (value & 0x02) read_isr_ = value & 0x01;
    return;
  }
  // OCW2
  std::uint8_t code = value & 0xE0;
  if (code == 0x20) {  // non-specific EOI: the highest-priority in-service level ends
    for (int i = 0; i < 8; ++i)
      if (isr_ & (1u << i)) {
        isr_ = static_cast<std::uint8_t>(isr_ & ~(1u << i));
        break;
      }
  } else if (code == 0x60) {  // specific EOI
    isr_ = static_cast<std::uint8_t>(isr_ & ~(1u << (value & 7)));
  }
}

void Pic8259::set_line(int irq, bool high) {
  if (high)
    lines_ = static_cast<std::uint8_t>(lines_ | (1u << irq));
  else
    lines_ = static_cast<std::uint8_t>(lines_ & ~(1u << irq));
}

int Pic8259::highest_pending() const {
  for (int i = 0; i < 8; ++i) {
    std::uint8_t bit = static_cast<std::uint8_t>(1u << i);
    if (isr_ & bit) return -1;  // a level of higher or equal priority is in service
    if ((lines_ & bit) && !(imr_ & bit)) return i;
  }
  return -1;
}

bool Pic8259::pending(std::uint8_t* vector) const {
  int irq = highest_pending();
  if (irq < 0) return false;
  *vector = static_cast<std::uint8_t>(kVectorBase + irq);
  return true;
}

void Pic8259::acknowledge(std::uint8_t vector) {
  isr_ = static_cast<std::uint8_t>(isr_ | (1u << (vector - kVectorBase)));
}

}  // namespace pc
