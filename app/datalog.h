// --datalog: the live values of a run as CSV while it runs. Watches both serial lines as the
// transcript does, decodes them as they go, and writes a row for every live-data block as soon
// as its last byte is in, whole and flushed, so that a crash or a pulled cable loses at most the
// block on the line.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

#include "pc/line.h"
#include "trace/csv.h"
#include "trace/decoder.h"

namespace app {

class DatalogMonitor : public pc::LineMonitor {
 public:
  // Writes the CSV header at once. `start` is the wall-clock time of machine time 0.
  DatalogMonitor(std::ostream& out, std::chrono::system_clock::time_point start);

  void on_byte(int com, Direction dir, std::uint8_t byte, pc::Micros at, pc::Micros byte_time) override;

 private:
  trace::CsvLog log_;
  trace::Decoder decoder_;
  // The last byte on the lines, to tell where a run begins.
  bool any_ = false;
  int com_ = 0;
  Direction dir_ = Direction::tx;
  pc::Micros last_{0};
};

}  // namespace app
