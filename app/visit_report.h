// The service report's page of a recorded visit, made from its transcript: what a run with
// --record leaves in its session folder as report.html when it ends.
#pragma once

#include <string>

#include "pc/result.h"
#include "trace/summary.h"

namespace app {

inline constexpr const char* kSessionReport = "report.html";

// Tells the plotting library where this host keeps its data files (its fonts), for the plots
// drawn after: Debian's on Linux, the distribution's own on Windows; and where its scratch
// files go: the host's temporary folder.
void find_plot_library_data();

// The page of the transcript `file` (a regular file), with the visit's start and vehicle line;
// fails when it cannot be read to its end.
pc::Result<std::string> visit_report_page(const std::string& file, const trace::Visit& visit);

}  // namespace app
