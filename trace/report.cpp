#include "trace/report.h"

namespace trace {

namespace {

// The vehicle line left to be filled in by hand.
constexpr const char* kBlankVehicle = "________________________________";

}  // namespace

std::string report_text(const Report& r) {
  std::string t =
      "service report\nvisit: " + r.when + "\nvehicle: " + (r.vehicle.empty() ? kBlankVehicle : r.vehicle) + "\n";
  if (r.ports.empty()) return t + "\nno exchange on the line\n";
  for (const PortReport& p : r.ports) {
    t += "\nCOM" + std::to_string(p.com) + "\nunit: " + p.unit + "\n";
    for (const ReportSection& s : p.sections) {
      t += s.heading + ":\n";
      if (s.lines.empty()) t += "  " + s.none + "\n";
      for (const std::string& l : s.lines) t += "  " + l + "\n";
    }
  }
  return t;
}

}  // namespace trace
