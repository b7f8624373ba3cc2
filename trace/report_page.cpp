#include "trace/report_page.h"

#include "trace/plot.h"
#include "trace/report_html.h"

namespace trace {

void VisitDigest::add(const Exchange& e) {
  summary.add(e);
  if (e.live)
    plot.add(*e.live);
  else if (auto m = mark_of(e))
    plot.add(*m);
}

std::string report_page(const VisitDigest& visit) {
  const pc::Result<std::string> svg = draw_live(visit.plot, "visit.svg");
  return report_html(visit.summary.report(), svg ? *svg : "", svg.error());
}

}  // namespace trace
