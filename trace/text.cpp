#include "trace/text.h"

#include <cstdio>

#include "trace/catalogue.h"
#include "trace/format.h"

namespace trace {

namespace {

using Kind = Exchange::Kind;
using Outcome = Exchange::Outcome;

std::string named(const std::string& what, std::uint8_t where, const std::string& name) {
  return what + " " + hex(where) + (name.empty() ? "" : " (" + name + ")");
}

// The cell a read or write went to, as far as the line shows it.
std::string cell_of(const Exchange& e) {
  if (!e.cell) return "cell (none selected as far as the line shows)";
  return "cell " + hex(*e.cell) + (e.cell_confirmed ? "" : " (its selection went unconfirmed)");
}

std::string request(const Exchange& e) {
  switch (e.kind) {
    case Kind::probe: return "probe";
    case Kind::connect: return "connect";
    case Kind::hardware_version: return "hardware version";
    case Kind::cell_select: return named("select cell", *e.cell, cell_name(*e.cell));
    case Kind::cell_read: return cell_of(e) + " read";
    case Kind::cell_write: return cell_of(e) + " write " + hex(*e.value);
    case Kind::address_read: return "address " + hex(*e.address) + " read";
    case Kind::address_write: return "address " + hex(*e.address) + " write " + hex(*e.value);
    case Kind::disconnect: return "disconnect";
    case Kind::live_data: return "live data";
    case Kind::write_bracket:
      return *e.value == 1   ? "write bracket open"
             : *e.value == 0 ? "write bracket close"
                             : "write bracket " + hex(*e.value);
    case Kind::end_of_load: return "end of configuration load";
    case Kind::unknown_request: return "unknown request " + hex_bytes(e.request);
    case Kind::bad_request: return "request with a bad checksum " + hex_bytes(e.request);
    case Kind::unasked: return "unit, unasked";
  }
  return {};
}

std::string data(const Exchange& e) {
  std::string text;
  // The blank goes in once the text holds something, so no data gives an empty string.
  for (std::uint8_t b : e.data) text += (text.empty() ? "" : " ") + hex(b);
  return text;
}

std::string answer(const Exchange& e) {
  switch (e.outcome) {
    case Outcome::answered:
      switch (e.kind) {
        case Kind::probe: return "present";
        // An answered connect or version exchange must hold at least one data byte, and an
        // answered live-data one its decoded sample.
        case Kind::connect: return "customer code " + std::to_string(e.data[0]);
        case Kind::hardware_version: return "version " + std::to_string(e.data[0]);
        case Kind::live_data: return describe_live(*e.live);
        default: return data(e);
      }
    case Outcome::acknowledged: return "ack";
    case Outcome::refused: return "refused";
    case Outcome::no_answer: return "no answer (time-out)";
    case Outcome::bad_checksum: return "bad checksum: " + hex_bytes(e.answer);
    case Outcome::cut_short: return "cut short: " + hex_bytes(e.answer);
    case Outcome::unexpected:
      // With no request to compare it with, the run is shown as bare bytes after "unit, unasked:
      // ".
      if (e.kind == Kind::unasked) return hex_bytes(e.answer);
      return "unexpected answer: " + hex_bytes(e.answer);
  }
  return {};
}

}  // namespace

std::string describe_live(const LiveSample& s) {
  std::string text;
  for (const LiveColumn& c : kLiveColumns) {
    if (!text.empty()) text += ", ";
    text += c.name;
    // A column that can come back empty must have a non-null `needs`, as it is appended to a
    // string here.
    if (auto v = c.value(s))
      text += " " + fixed(*v, c.decimals) + (*c.unit ? std::string(" ") + c.unit : "");
    else
      text += std::string(" unknown until ") + c.needs + " is read";
  }
  return text;
}

std::string describe(const Exchange& e) {
  // snprintf cuts a head too long for the array; "1234.567 COM1 " takes 14 of the 47 usable
  // characters.
  char head[48];
  std::snprintf(head, sizeof head, "%.3f COM%d ", pc::to_ms(e.at), e.com);
  std::string line = head + request(e);
  line += e.kind == Kind::unasked ? ": " : " -> ";
  line += answer(e);
  if (!e.meaning.empty()) line += " (" + e.meaning + ")";
  return line;
}

}  // namespace trace
