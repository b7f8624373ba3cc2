// The service report's page with the plot of the visit drawn into it: what zedra-trace
// --report writes, and what a recorded run leaves in its session folder.
#pragma once

#include <string>

#include "trace/plot_data.h"
#include "trace/summary.h"

namespace trace {

// All that a visit's report is made of, fed exchange by exchange.
struct VisitDigest {
  explicit VisitDigest(Visit visit) : summary(std::move(visit)) {}
  void add(const Exchange& e);
  Summary summary;
  PlotData plot;
};

// The whole page; a visit without live data, or a plot that cannot be drawn, has a line that
// says so where the picture would be.
std::string report_page(const VisitDigest& visit);

}  // namespace trace
