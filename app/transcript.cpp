#include "app/transcript.h"

#include <cstdio>

namespace pc {

void TranscriptWriter::on_byte(int com, Direction dir, std::uint8_t byte, Micros at, Micros byte_time) {
  // Bytes are stamped when they complete; back to back they are one byte time apart, so the
  // idle time between two of them is the gap less one byte time.
  bool continues = !bytes_.empty() && com == com_ && dir == dir_ && at - last_ - byte_time <= 2 * byte_time;
  if (!continues) {
    flush();
    com_ = com;
    dir_ = dir;
    first_ = at;
  }
  bytes_.push_back(byte);
  last_ = at;
}

void TranscriptWriter::flush() {
  if (bytes_.empty()) return;
  char head[64];
  std::snprintf(head, sizeof head, "%.3f COM%d %s", to_ms(first_), com_, dir_ == Direction::tx ? "TX" : "RX");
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

}  // namespace pc
