// The service report of a visit, laid out apart from how it is written: a head (when, the
// vehicle) and a block a port, each a list of sections with a heading and lines. Written as
// text (zedra-trace --summary) or as one self-contained HTML page to print or send.
#pragma once

#include <string>
#include <vector>

namespace trace {

struct ReportSection {
  std::string heading;
  std::vector<std::string> lines;  // an empty section shows `none`
  std::string none;
};

struct PortReport {
  int com = 0;
  std::string unit;  // "customer code 42, hardware version 3"
  std::vector<ReportSection> sections;
};

struct Report {
  std::string when;               // "2027-01-05 10:14:03 CET", or a line that says it was not recorded
  std::string vehicle;            // as the user gave it; empty: a line left blank to fill in by hand
  std::vector<PortReport> ports;  // none: nothing on the line
};

// The report as text, a line end after every line.
std::string report_text(const Report& r);

}  // namespace trace
