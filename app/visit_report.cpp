#include "app/visit_report.h"

#include <fstream>

#include "pc/host/host_file.h"
#include "pc/host/user_folders.h"
#include "trace/plot.h"
#include "trace/report_page.h"
#include "trace/transcript_reader.h"

namespace app {

void find_plot_library_data() {
  // PLplot opens its fonts by the C library's narrow calls.
  trace::set_plot_library_data(pc::narrow_name(pc::host::shared_data_file(trace::plot_library_data_name())));
  trace::set_plot_scratch_file(&pc::scratch_file);
}

pc::Result<std::string> visit_report_page(const std::string& file, const trace::Visit& visit) {
  find_plot_library_data();
  std::ifstream in(pc::host_path(file));
  if (!in) return pc::Failure{"cannot read " + file};
  trace::VisitDigest digest(visit);
  trace::Decoder decoder([&](const trace::Exchange& e) { digest.add(e); });
  trace::decode_transcript(in, decoder, [](std::size_t, const std::string&) {});
  if (in.bad()) return pc::Failure{"cannot read " + file + " to its end"};
  return trace::report_page(digest);
}

}  // namespace app
