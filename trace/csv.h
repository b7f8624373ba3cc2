// The live values as CSV: the time in seconds, then a column per value of the live-data block
// with its unit in the header ("time [s],lambda [V],...,engine speed [rpm],..."). A value that
// cannot be known yet (its type not read) is an empty field.
#pragma once

#include <ostream>
#include <string>

#include "trace/live.h"

namespace trace {

std::string csv_header();                  // without a line end
std::string csv_row(const LiveSample& s);  // without a line end

// A CSV file written as the blocks come: the header at once, then every row whole with one
// write and flushed, so that the file ends on a complete row whenever the writer stops.
class CsvLog {
 public:
  explicit CsvLog(std::ostream& out);
  void add(const LiveSample& s);

 private:
  void line(const std::string& text);
  std::ostream& out_;
};

}  // namespace trace
