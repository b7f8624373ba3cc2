// The picture of a run: the live values over time, a panel per quantity with its unit, and the
// exchanges that went wrong (time-outs, refusals, spoilt answers) marked on the time axis of
// every panel. Drawn with PLplot, as PNG by its cairo driver or as SVG by its own svg driver
// (which needs no cairo), by the file's extension.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pc/machine_time.h"
#include "trace/decoder.h"
#include "trace/live.h"
#include "trace/plot_data.h"

namespace trace {

// The picture, as the bytes of a .png or an .svg file by `file`'s extension, drawn in memory.
// The time axis runs from the first live block to the last block or mark. A picture drawn from
// thinned data says so under its key. Empty with *error when there is no live block, the file
// is neither kind, or the plotting library lacks the driver.
std::optional<std::string> draw_live(const PlotData& data, const std::string& file, std::string* error);

}  // namespace trace
