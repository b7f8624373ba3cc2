// The live values as CSV (RFC 4180): the time in seconds, the wall-clock time in UTC, then a
// column per value of the live-data block with its unit in the header ("time [s],utc,lambda
// [V],...,engine speed [rpm] (unrounded),..."). Both times are one instant, the block's last
// byte: when the values were all in. A value that cannot be known yet (its type not read) is an
// empty field; so is the wall-clock time of a transcript read back, which does not hold when the
// run began.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "trace/live.h"

namespace trace {

// The wall-clock time at which the machine was switched on (machine time 0).
using WallStart = std::optional<std::chrono::system_clock::time_point>;

// A field as RFC 4180 writes it: in double quotes, with its quotes doubled, when it holds a
// comma, a quote or a line end; as it is otherwise.
std::string csv_field(const std::string& text);

std::string csv_header();  // without a line end
// Without a line end. The time is the machine time of the block's last byte, and the utc field
// the start plus that: in real time when the block came, in simulated time when it would have.
std::string csv_row(const LiveSample& s, const WallStart& start);

// A CSV file written as the blocks come: the header at once, then every row whole with one
// write and flushed, so that the file ends on a complete row whenever the writer stops.
class CsvLog {
 public:
  CsvLog(std::ostream& out, const WallStart& start);
  void add(const LiveSample& s);

 private:
  void line(const std::string& text);
  std::ostream& out_;
  WallStart start_;
};

}  // namespace trace
