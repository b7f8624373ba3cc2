#include "trace/report_html.h"

namespace trace {

namespace {

// The page's style: the screen's, and A4 paper's when printed.
constexpr const char* kStyle = R"(body { font-family: sans-serif; font-size: 11pt; margin: 2em; color: #1e1e1e; }
h1 { font-size: 16pt; margin-bottom: 0.2em; }
h2 { font-size: 13pt; border-bottom: 1px solid #999; margin-top: 1.2em; }
h3 { font-size: 11pt; margin: 0.9em 0 0.2em 0; }
ul { margin: 0; padding-left: 1.4em; }
li { margin: 0.1em 0; }
table.head td { padding: 0.1em 1em 0.1em 0; }
td.blank { border-bottom: 1px solid #1e1e1e; min-width: 20em; }
figure { margin: 1em 0; }
figure svg { width: 100%; height: auto; }
@page { size: A4; margin: 15mm; }
@media print {
  body { margin: 0; font-size: 9.5pt; }
  h2 { break-after: avoid; }
  figure { break-inside: avoid; }
  figure svg { max-height: 250mm; }
})";

// The SVG element of an SVG document, without the XML declaration and doctype before it.
std::string inline_svg(const std::string& svg) {
  const std::size_t at = svg.find("<svg");
  return at == std::string::npos ? std::string() : svg.substr(at);
}

void section(std::string& h, const ReportSection& s) {
  h += "<h3>" + html_escaped(s.heading) + "</h3>\n<ul>\n";
  if (s.lines.empty()) h += "<li>" + html_escaped(s.none) + "</li>\n";
  for (const std::string& l : s.lines) h += "<li>" + html_escaped(l) + "</li>\n";
  h += "</ul>\n";
}

}  // namespace

std::string html_escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
          out += "&#xFFFD;";
        else
          out += c;
    }
  }
  return out;
}

std::string report_html(const Report& r, const std::string& svg, const std::string& no_plot) {
  std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Service report";
  if (!r.vehicle.empty()) h += " - " + html_escaped(r.vehicle);
  h += "</title>\n<style>\n" + std::string(kStyle) + "\n</style>\n</head>\n<body>\n<h1>Service report</h1>\n";
  h += "<table class=\"head\">\n<tr><td>visit</td><td>" + html_escaped(r.when) + "</td></tr>\n";
  h += "<tr><td>vehicle</td>" +
       (r.vehicle.empty() ? std::string("<td class=\"blank\"></td>") : "<td>" + html_escaped(r.vehicle) + "</td>") +
       "</tr>\n";
  for (const PortReport& p : r.ports)
    h += "<tr><td>unit on COM" + std::to_string(p.com) + "</td><td>" + html_escaped(p.unit) + "</td></tr>\n";
  h += "</table>\n";
  if (r.ports.empty()) h += "<p>no exchange on the line</p>\n";
  for (const PortReport& p : r.ports) {
    h += "<h2>COM" + std::to_string(p.com) + "</h2>\n";
    for (const ReportSection& s : p.sections) section(h, s);
  }
  h += "<h2>The visit over time</h2>\n";
  const std::string picture = inline_svg(svg);
  h += picture.empty() ? "<p>" + html_escaped(no_plot) + "</p>\n" : "<figure>\n" + picture + "\n</figure>\n";
  return h + "</body>\n</html>\n";
}

}  // namespace trace
