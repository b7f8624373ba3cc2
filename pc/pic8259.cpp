#include "pc/pic8259.h"

namespace pc {

namespace {
constexpr std::uint8_t kIcw1 = 0x10;        // a command-port write with this bit starts an initialisation
constexpr std::uint8_t kIcw1Level = 0x08;   // LTIM: level-triggered requests
constexpr std::uint8_t kIcw1Single = 0x02;  // no cascade, so no ICW3
constexpr std::uint8_t kIcw1Icw4 = 0x01;    // an ICW4 follows
}  // namespace

std::uint8_t Pic8259::in(std::uint16_t port) {
  if (port == kMaskPort) return imr_;
  return read_isr_ ? isr_ : requests();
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
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << irq);
  if (high) {
    if (!(lines_ & bit)) edges_ = static_cast<std::uint8_t>(edges_ | bit);
    lines_ = static_cast<std::uint8_t>(lines_ | bit);
  } else {
    lines_ = static_cast<std::uint8_t>(lines_ & ~bit);
    edges_ = static_cast<std::uint8_t>(edges_ & ~bit);
  }
}

std::uint8_t Pic8259::requests() const { return level_triggered_ ? lines_ : static_cast<std::uint8_t>(lines_ & edges_); }

int Pic8259::highest_pending() const {
  for (int i = 0; i < 8; ++i) {
    std::uint8_t bit = static_cast<std::uint8_t>(1u << i);
    if (isr_ & bit) return -1;  // a level of higher or equal priority is in service
    if ((requests() & bit) && !(imr_ & bit)) return i;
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
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << (vector - kVectorBase));
  isr_ = static_cast<std::uint8_t>(isr_ | bit);
  edges_ = static_cast<std::uint8_t>(edges_ & ~bit);
}

}  // namespace pc
