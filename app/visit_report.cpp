#include "app/visit_report.h"

#include <fstream>

#include "pc/host/host_file.h"
#include "trace/report_page.h"
#include "trace/transcript_reader.h"

namespace app {

pc::Result<std::string> visit_report_page(const std::string& file, const trace::Visit& visit) {
  std::ifstream in(pc::host_path(file));
  if (!in) return pc::Failure{"cannot read " + file};
  trace::VisitDigest digest(visit);
  trace::Decoder decoder([&](const trace::Exchange& e) { digest.add(e); });
  trace::decode_transcript(in, decoder, [](std::size_t, const std::string&) {});
  if (in.bad()) return pc::Failure{"cannot read " + file + " to its end"};
  return trace::report_page(digest);
}

}  // namespace app
