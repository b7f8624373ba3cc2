// The master 8259 interrupt controller of the PC: command port 0x20, mask port 0x21, IRQ 0-7
// at vectors 0x08-0x0F.
//
// Requests are edge-triggered, as the PC's BIOS programs the chip (ICW1 0x11): a request is
// latched when its line rises, and stays latched while the line stays high, masked or not and
// whatever is in service, until the CPU takes it. A line that falls before that withdraws it
// (the real chip then gives a spurious IRQ 7 if the CPU was already acknowledging; nothing here
// comes that close). A line that is still high after the end of interrupt raises nothing new: a
// handler must leave its device with no cause pending, or that device is never heard again
// until its line falls and rises. An ICW1 with the level bit (LTIM) makes a line that stays high
// ask again after every end of interrupt; any ICW1 forgets the edges latched before it.
#pragma once

#include <bit>
#include <cstdint>

#include "pc/bus.h"

namespace pc {

class Pic8259 : public IoDevice {
 public:
  static constexpr std::uint16_t kCommandPort = 0x20;
  static constexpr std::uint16_t kMaskPort = 0x21;
  static constexpr std::uint8_t kVectorBase = 0x08;
  // What the BIOS leaves: timer, keyboard, cascade and floppy open; both serial IRQs masked.
  static constexpr std::uint8_t kBiosMask = 0xB8;

  std::uint8_t in(std::uint16_t port) override;
  void out(std::uint16_t port, std::uint8_t value) override;

  // The level of request line `irq` (0-7) as its device drives it now.
  void set_line(int irq, bool high);
  // The interrupt request register: the requests waiting to be taken.
  std::uint8_t requests() const { return level_triggered_ ? lines_ : static_cast<std::uint8_t>(lines_ & edges_); }

  // Whether a request may interrupt now (asked at every pump point, so kept up to date by
  // every change rather than worked out at each look).
  bool pending() const { return pending_irq_ >= 0; }
  // The vector the CPU would be given now, if any request may interrupt.
  bool pending(std::uint8_t* vector) const;
  // The CPU takes the interrupt: the line's in-service bit is set.
  void acknowledge(std::uint8_t vector);

  std::uint8_t mask() const { return imr_; }
  std::uint8_t in_service() const { return isr_; }

 private:
  void write(std::uint16_t port, std::uint8_t value);
  void update_pending() { pending_irq_ = highest_pending(); }
  int highest_pending() const {
    // IRQ 0 has the highest priority: the lowest unmasked request, unless a level of higher or
    // equal priority is in service.
    const unsigned asking = requests() & ~imr_ & 0xFFu;
    if (asking == 0) return -1;
    const int irq = std::countr_zero(asking);
    const unsigned up_to = (2u << irq) - 1;  // levels 0 to irq
    return (isr_ & up_to) ? -1 : irq;
  }

  std::uint8_t lines_ = 0;
  std::uint8_t edges_ = 0;  // lines that rose and have not been taken since
  bool level_triggered_ = false;
  std::uint8_t imr_ = kBiosMask;
  std::uint8_t isr_ = 0;
  bool read_isr_ = false;  // OCW3 selects ISR instead of IRR for reads of port 0x20
  // Initialisation words still expected on the mask port after an ICW1 (ICW2, ICW3, ICW4).
  int init_words_left_ = 0;
  int pending_irq_ = -1;  // highest_pending() as of the last change
};

}  // namespace pc
