// The picture of a run: the live values over time, a panel per quantity with its unit, and the
// exchanges that went wrong (time-outs, refusals, spoilt answers) marked on the time axis of
// every panel. Drawn with PLplot's cairo driver, as PNG or SVG by the file's extension.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pc/machine_time.h"
#include "trace/decoder.h"
#include "trace/live.h"

namespace trace {

struct Mark {
  enum class Kind { time_out, refusal, spoilt };  // spoilt: a bad checksum, cut short, unexpected
  pc::Micros at{0};
  Kind kind = Kind::time_out;
};

// The mark an exchange leaves on the time axis, if it went wrong.
std::optional<Mark> mark_of(const Exchange& e);

// A point of a series: seconds of the run, and the value.
struct PlotPoint {
  double seconds;
  double value;
};

// The lines a live value is drawn as: its known values, broken where it is not known and where
// blocks are more than a second apart. A code (zone, lambda code) holds its value until the next
// block, so its lines are steps: between two points either the time or the value changes, never
// both. Other values go straight from one block's value to the next.
std::vector<std::vector<PlotPoint>> series_lines(const LiveColumn& column, const std::vector<LiveSample>& samples);

// The picture, as the bytes of a .png or an .svg file by `file`'s extension, drawn in memory.
// The time axis runs from the first live block to the last block or mark. Empty with *error
// when there is no live block, the file is neither kind, or the plotting library lacks its
// cairo driver.
std::optional<std::string> draw_live(const std::vector<LiveSample>& samples, const std::vector<Mark>& marks,
                                     const std::string& file, std::string* error);

}  // namespace trace
