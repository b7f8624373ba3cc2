// The simulated unit on the cable of a virtual PC's serial port, on the machine's clock and
// event queue: every byte the PC sends reaches the unit as it completes on the line, and the
// unit's answer goes out kTurnaround after the request's last byte, one byte time apart. A
// babbling unit (babble-after) sends 0x82 every kBabbleGap without end, from the end of its
// last answer (or from the next byte the PC sends, when it was made to babble at once), until
// a setting makes it well.
//
// The unit only understands 4800 baud 8N1. While the PC's port is programmed otherwise, the
// unit's receiver takes the bytes for noise (the frame in progress is lost and nothing is
// answered), and a byte the unit sends arrives at the PC with a framing error.
#pragma once

#include <cstdint>
#include <memory>

#include "pc/clock.h"
#include "pc/line.h"
#include "unit/protocol.h"
#include "unit/unit.h"

namespace unit {

class SimulatedLine : public pc::LineBackend {
 public:
  // The unit must outlive the line. Answer bytes still due when the line goes away (another
  // backend plugged in) are never sent.
  explicit SimulatedLine(Unit& unit) : unit_(unit) {}

  void attach(pc::LinePort& port, pc::Clock& clock, pc::EventQueue& events) override;
  void format_changed(const pc::LineFormat& format) override { pc_format_ = format; }
  void transmit(std::uint8_t byte) override;

  // From the start of one babbled byte to the start of the next: four byte times.
  static constexpr pc::Micros kBabbleGap = 4 * kByteTime;

 private:
  void send(std::uint8_t byte);
  // The next babbled byte, kBabbleGap after `after`.
  void babble(pc::Micros after);

  Unit& unit_;
  pc::LinePort* port_ = nullptr;
  pc::Clock* clock_ = nullptr;
  pc::EventQueue* events_ = nullptr;
  pc::LineFormat pc_format_{};
  pc::Micros busy_until_{0};                               // the end of the last answer byte scheduled
  bool babbling_ = false;                                  // a babbled byte is scheduled
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // expires with the line
};

}  // namespace unit
