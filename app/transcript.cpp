#include "app/transcript.h"

#include <cstdio>

namespace app {

void TranscriptWriter::on_byte(int com, Direction dir, std::uint8_t byte, pc::Micros at, pc::Micros byte_time) {
  bool continues = !bytes_.empty() && com == com_ && dir == dir_ && pc::continues_run(last_, at, byte_time);
  if (!continues) {
    flush();
    com_ = com;
    dir_ = dir;
    first_ = at;
  }
  bytes_.push_back(byte);
  last_ = at;
  byte_time_ = byte_time;
}

// The first time at which a byte no longer continues the run (pc::continues_run).
pc::Micros TranscriptWriter::run_end() const {
  return bytes_.empty() ? pc::Clock::kNever : last_ + 3 * byte_time_ + pc::Micros(1);
}

void TranscriptWriter::flush_ended(pc::Micros now) {
  if (now >= run_end()) flush();
}

void TranscriptWriter::flush() {
  if (bytes_.empty()) return;
  char head[64];
  std::snprintf(head, sizeof head, "%.3f COM%d %s", pc::to_ms(first_), com_, dir_ == Direction::tx ? "TX" : "RX");
  out_ << head;
  for (std::uint8_t b : bytes_) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", b);
    out_ << hex;
  }
  out_ << '\n';
  out_.flush();
  bytes_.clear();
}

}  // namespace app
