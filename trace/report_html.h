// The service report as one self-contained HTML page to print or send: no outside files,
// scripts or fonts; the plot of the visit inline as SVG; a print style for A4. Every text is
// escaped, the user's (the vehicle line) and every byte from the transcript alike.
#pragma once

#include <string>

#include "trace/report.h"

namespace trace {

// `text` with &, <, >, " and ' written as HTML entities, and control characters as U+FFFD.
std::string html_escaped(const std::string& text);

// The page. `svg` is the picture of the visit as an SVG document, or empty when there is none;
// `no_plot` then says why.
std::string report_html(const Report& r, const std::string& svg, const std::string& no_plot);

}  // namespace trace
