// The service report's page of a recorded visit, made from its transcript: what a run with
// --record leaves in its session folder as report.html when it ends.
#pragma once

#include <optional>
#include <string>

#include "trace/summary.h"

namespace app {

inline constexpr const char* kSessionReport = "report.html";

// Tells the plotting library where this host keeps its data files (its fonts), for the plots
// drawn after: Debian's on Linux, the distribution's own on Windows.
void find_plot_library_data();

// The page of the transcript `file` (a regular file), with the visit's start and vehicle line;
// empty with *error when it cannot be read to its end.
std::optional<std::string> visit_report_page(const std::string& file, const trace::Visit& visit, std::string* error);

}  // namespace app
