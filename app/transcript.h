// The transcript of a run: every byte on both serial lines, a line per run of bytes in one
// direction on one port, "12.345 COM1 TX 07 A6 AD" (machine time in ms of the run's first byte,
// TX from the PC, RX from the unit). A run ends when the port or the direction changes or when
// the line stays idle for more than two byte times (pc::continues_run); a writer told the time
// writes a run out as soon as it has ended so (flush_ended), so that a reader, or a program
// that kills this one, sees each exchange once it is over.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "pc/clock.h"
#include "pc/line.h"

namespace app {

class TranscriptWriter : public pc::LineMonitor {
 public:
  explicit TranscriptWriter(std::ostream& out) : out_(out) {}
  ~TranscriptWriter() override { flush(); }

  void on_byte(int com, Direction dir, std::uint8_t byte, pc::Micros at, pc::Micros byte_time) override;
  // Writes the run in progress.
  void flush();
  // When the run in progress ends if no byte comes, Clock::kNever when none is in progress.
  [[nodiscard]] pc::Micros run_end() const;
  // Writes the run in progress once it has ended by `now`.
  void flush_ended(pc::Micros now);

 private:
  std::ostream& out_;
  int com_ = 0;
  Direction dir_ = Direction::tx;
  pc::Micros first_{0}, last_{0}, byte_time_{0};
  std::vector<std::uint8_t> bytes_;
};

}  // namespace app
