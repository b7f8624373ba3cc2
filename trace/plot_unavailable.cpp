// The Windows build's plot: it has no PLplot yet, so a picture is never drawn and the service
// report's page says why where its plot would be.
#include "trace/plot.h"

namespace trace {

std::optional<std::string> draw_live(const PlotData&, const std::string&, std::string* error) {
  *error = "this build of the program draws no plots";
  return std::nullopt;
}

}  // namespace trace
