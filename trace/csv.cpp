/*
 * Writes live samples as CSV text, with header and rows both driven by kLiveColumns so that fields
 * stay aligned; CsvLog sends each line to the stream.
 */
#include "trace/csv.h"

#include "trace/format.h"

namespace trace {

std::string csv_header() {
  std::string text = "time [s]";
  for (const LiveColumn& c : kLiveColumns) {
    text += ',';
    text += c.name;
    if (*c.unit) text += std::string(" [") + c.unit + "]";
  }
  return text;
}

std::string csv_row(const LiveSample& s) {
  // The time is held in microseconds, so 1500000 becomes "1.500000" with no digit lost.
  std::string text = fixed(static_cast<double>(s.at.count()) / 1e6, 6);
  for (const LiveColumn& c : kLiveColumns) {
    text += ',';
    if (auto v = c.value(s)) text += fixed(*v, c.decimals);
  }
  return text;
}

CsvLog::CsvLog(std::ostream& out) : out_(out) { line(csv_header()); }

void CsvLog::add(const LiveSample& s) { line(csv_row(s)); }

void CsvLog::line(const std::string& text) {
  const std::string whole = text + '\n';
  out_.write(whole.data(), static_cast<std::streamsize>(whole.size()));
  out_.flush();
}

}  // namespace trace
