#include "trace/csv.h"

#include "trace/format.h"

namespace trace {

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

std::string csv_header() {
  std::string text = "time [s],utc";
  for (const LiveColumn& c : kLiveColumns) {
    std::string name = c.name;
    if (*c.unit) name += std::string(" [") + c.unit + "]";
    if (c.unrounded) name += " (unrounded)";
    text += ',' + csv_field(name);
  }
  return text;
}

std::string csv_row(const LiveSample& s, const WallStart& start) {
  std::string text = fixed(static_cast<double>(s.last.count()) / 1e6, 6);
  text += ',';
  if (start) text += utc_text(*start + std::chrono::duration_cast<std::chrono::system_clock::duration>(s.last));
  for (const LiveColumn& c : kLiveColumns) {
    text += ',';
    if (auto v = c.value(s)) text += fixed(*v, c.decimals);
  }
  return text;
}

CsvLog::CsvLog(std::ostream& out, const WallStart& start) : out_(out), start_(start) { line(csv_header()); }

void CsvLog::add(const LiveSample& s) { line(csv_row(s, start_)); }

void CsvLog::line(const std::string& text) {
  const std::string whole = text + '\n';
  out_.write(whole.data(), static_cast<std::streamsize>(whole.size()));
  out_.flush();
}

}  // namespace trace
