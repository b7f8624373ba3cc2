// The picture of a run: the live values over time, a panel per quantity with its unit, and the
// exchanges that went wrong (time-outs, refusals, spoilt answers) marked on the time axis of
// every panel. Drawn with PLplot by the file's extension: as PNG by its memory driver into
// pixels of our own, written with the tree's PNG writer, or as SVG by its svg driver. Neither
// needs more than the library itself, on Linux and on Windows alike.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "pc/machine_time.h"
#include "pc/result.h"
#include "trace/decoder.h"
#include "trace/live.h"
#include "trace/plot_data.h"

namespace trace {

// The name of the folder of the plotting library's own data files (its stroked fonts, its
// colour maps), by its version: "plplot5.15.0", which Debian installs below /usr/share and the
// Windows build stages in its data folder.
std::string plot_library_data_name();

// Where the plotting library finds its data files, for every picture drawn after: the host's
// copy of plot_library_data_name().
void set_plot_library_data(const std::string& folder);

// What opens the scratch file an SVG picture is drawn into and read back from: a file open for
// reading and writing that is gone once closed, or null with errno set. std::tmpfile unless
// told; the host's own where its C library makes that file where a user may not write.
using ScratchFile = std::FILE* (*)();
void set_plot_scratch_file(ScratchFile open);

// The picture, as the bytes of a .png or an .svg file by `file`'s extension, drawn in memory.
// The time axis runs from the first live block to the last block or mark. A picture drawn from
// thinned data says so under its key. Fails when there is no live block, the file
// is neither kind, the plotting library lacks the driver, or its font is not in the folder
// set_plot_library_data() gave.
pc::Result<std::string> draw_live(const PlotData& data, const std::string& file);

}  // namespace trace
